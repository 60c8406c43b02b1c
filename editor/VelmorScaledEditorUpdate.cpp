// The scaled editor's part of the update check: starting it, the dialog over the window, and the
// right-click menu that switches the check on or off.
#include "VelmorScaledEditor.h"

#include "plugin/StoredValues.h"

const juce::Identifier VelmorScaledEditor::updateCheckOffProperty ("updateCheckOff");
const juce::Identifier VelmorScaledEditor::updateDismissedProperty ("updateDismissed");
const juce::Identifier VelmorScaledEditor::handlesRightClickProperty ("velmorHandlesRightClick");

namespace
{
constexpr const char* productTitle = "VELMOR ZOZI";

VelmorScaledEditor::UpdateCheckServices& services()
{
    static VelmorScaledEditor::UpdateCheckServices current;
    return current;
}
void switchUpdateCheck (juce::ValueTree settings)
{
    settings.setProperty (VelmorScaledEditor::updateCheckOffProperty, !VelmorScaledEditor::isUpdateCheckOff (settings), nullptr);
}
} // namespace

bool VelmorScaledEditor::isUpdateCheckOff (const juce::ValueTree& settings)
{
    // Written as a bool, but a state from an old project or another machine may hold any text
    // there: numbers are read without the framework's overflow on digits beyond the int range.
    return StoredValues::toInt (settings.getProperty (updateCheckOffProperty, false), 0) != 0;
}

void VelmorScaledEditor::setUpdateCheckServices (UpdateCheckServices newServices)
{
    services() = std::move (newServices);
}

std::unique_ptr<UpdateChecker> VelmorScaledEditor::makeUpdateChecker()
{
    if (services().makeChecker)
        if (auto checker = services().makeChecker())
            return checker;

    return std::make_unique<UpdateChecker>();
}

velmor::PageLauncher VelmorScaledEditor::updatePageLauncher() { return services().openPage; }

bool VelmorScaledEditor::shouldOfferUpdate (const UpdateInfo& result, const juce::String& dismissedVersion, bool closedForNow)
{
    // A skipped version is compared as written: the feed names versions one way only.
    return result.available && result.version.isNotEmpty() && !closedForNow && result.version != dismissedVersion;
}

juce::String VelmorScaledEditor::updateCheckMenuText()
{
    return juce::String::fromUTF8 ("Check for updates（更新を確認する）");
}

juce::PopupMenu VelmorScaledEditor::makeUpdateCheckMenu (bool checkIsOn)
{
    juce::PopupMenu menu;
    menu.addItem (updateCheckMenuItem, updateCheckMenuText(), true, checkIsOn);
    return menu;
}

void VelmorScaledEditor::startUpdateCheck()
{
    // The switch is read once: turning it on or off takes effect when the next editor opens.
    if (!isUpdateCheckOff (getSettingsTree()))
        updateChecker->start();
}

juce::ValueTree VelmorScaledEditor::liveSettingsTree (const juce::ValueTree& captured)
{
    // Restoring the plug-in state puts a new tree in place of the one a dialog or menu was made
    // with; a setting written to the old one would be lost with it.
    auto live = getSettingsTree();
    return live.isValid() ? live : captured;
}

void VelmorScaledEditor::refreshUpdateDialog()
{
    const auto settings = getSettingsTree();
    if (!settings.isValid())
        return;

    const auto result = updateChecker->getResult();
    const auto dismissed = settings[updateDismissedProperty].toString();

    if (!shouldOfferUpdate (result, dismissed, dialogClosed))
        updateDialog.reset();
    else if (updateDialog == nullptr)
        showUpdateDialog (result);
}

void VelmorScaledEditor::showUpdateDialog (const UpdateInfo& result)
{
    updateDialog = std::make_unique<VelmorUpdateDialog>();
    updateDialog->setContent (productTitle, UpdateChecker::currentVersion, result.version, result.notes);

    // Only a web page is ever handed to the browser, whatever the feed names; the dialog stays.
    updateDialog->onUpdate = velmor::makeDownloadPageAction (result.url, openPage);

    updateDialog->onSkip = [this, captured = getSettingsTree(), version = result.version]
    {
        liveSettingsTree (captured).setProperty (updateDismissedProperty, version, nullptr);
        updateDialog.reset(); // deletes this callback: nothing may follow
    };

    updateDialog->onLater = [this]
    {
        dialogClosed = true;
        updateDialog.reset(); // deletes this callback: nothing may follow
    };

    // A menu opened from the dialog would open on the canvas, underneath it.
    updateDialog->getProperties().set (handlesRightClickProperty, true);

    // Over the canvas, not in it: the dialog lays itself out for the real window size.
    addAndMakeVisible (*updateDialog);
    updateDialog->setBounds (getLocalBounds());
    updateDialog->toFront (false);
}

void VelmorScaledEditor::showUpdateCheckMenu (const juce::MouseEvent& e)
{
    auto* clicked = e.originalComponent;
    for (auto* c = clicked; c != nullptr && c != this; c = c->getParentComponent())
        if ((bool) c->getProperties()[handlesRightClickProperty])
            return;

    const auto settings = getSettingsTree();
    auto menu = makeUpdateCheckMenu (!isUpdateCheckOff (settings));
    menu.setLookAndFeel (&getLookAndFeel());

    // Drawn inside the canvas, so the menu scales with the window.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (clicked)
                             .withTargetScreenArea (juce::Rectangle<int> (1, 1).withPosition (e.getScreenPosition()))
                             .withParentComponent (&canvas);

    menu.showMenuAsync (options, [editor = SafePointer<VelmorScaledEditor> (this), captured = settings] (int result)
                        {
        if (result == updateCheckMenuItem)
            switchUpdateCheck (editor != nullptr ? editor->liveSettingsTree (captured) : captured); });
}

void VelmorScaledEditor::releaseUpdateCheck()
{
    // The checker only lets go of its share: a running check ends on its own, or at unload.
    updateDialog.reset();
    updateChecker.reset();
}
