// The preset row and the A/B row: what the buttons do and how they mirror the processor.
#include "VelmorVerbAudioProcessorEditor.h"

#include "EditorTexts.h"

namespace
{
// Factory programs get combo IDs equal to their index + 1, and user presets get 1000 + their
// position in the store, so the two ranges stay apart while there are fewer than 999 programs.
constexpr int firstUserPresetId = 1000;
// The copy flash lasts this many timerTick calls; each tick counts it down by one and recolours
// the buttons.
constexpr int copyFlashTicks = 9;
constexpr juce::uint32 activeSlotColour = 0xFF9AA6B8;
// This is the same value as the class's panelColour, the colour the inactive slot fades back to.
constexpr juce::uint32 panelColour = 0xFF161B26;
} // namespace

void VelmorVerbAudioProcessorEditor::createPresetRow()
{
    presetBox.setJustificationType (juce::Justification::centred);
    // A dash is shown when no item is selected.
    presetBox.setTextWhenNothingSelected (juce::String::fromUTF8 ("\u2014"));
    presetBox.setTitle ("Preset");
    rebuildPresetList();
    presetBox.onChange = [this]
    { presetBoxChanged(); };
    // Choosing the preset that is already selected reloads it instead of doing nothing.
    presetBox.onSameItemChosen = [this]
    { presetBoxChanged(); };
    addAndMakeVisible (presetBox);

    prevButton.onClick = [this]
    { stepPreset (-1); };
    nextButton.onClick = [this]
    { stepPreset (+1); };
    initButton.onClick = [this]
    {
        // This asks for program 0; with no programs the value is -1.
        processor.setCurrentProgram (juce::jmin (0, processor.getNumPrograms() - 1));
        refreshPresetBox();
    };
    brandButton.onClick = [this]
    { velmor::openDownloadPage (makerPage(), openPage); };
    brandButton.setTooltip (EditorTexts::brandTooltip());
    presetsButton.onClick = [this]
    { openPresetPanel(); };

    for (auto* button : std::initializer_list<juce::Button*>{&prevButton, &nextButton, &initButton, &brandButton, &presetsButton})
        addAndMakeVisible (*button);
}

void VelmorVerbAudioProcessorEditor::createABRow()
{
    aButton.onClick = [this]
    { selectSlot (0); };
    bButton.onClick = [this]
    { selectSlot (1); };
    copyButton.onClick = [this]
    { copyToInactive(); };

    aButton.setTooltip (EditorTexts::aTooltip());
    bButton.setTooltip (EditorTexts::bTooltip());
    copyButton.setTooltip (EditorTexts::copyTooltip());

    for (auto* button : {&aButton, &bButton, &copyButton})
        addAndMakeVisible (*button);

    // The colours are set before the first tick. shownSlot starts at -1, so the first timerTick
    // refreshes the buttons again.
    refreshABButtons();
}

void VelmorVerbAudioProcessorEditor::createPresetPanel()
{
    // The panel is made after finishSetup in the constructor. addChildComponent keeps it hidden
    // until openPresetPanel shows it.
    presetPanel = std::make_unique<PresetPanel> (processor.presetStore);
    presetPanel->onChanged = [this]
    { rebuildPresetList(); };
    presetPanel->onLoadFactory = [this] (int index)
    {
        // The index is clamped to 0..numPrograms-1, and to 0 when there are no programs.
        processor.setCurrentProgram (juce::jlimit (0, juce::jmax (0, processor.getNumPrograms() - 1), index));
        refreshPresetBox();
    };
    presetPanel->onLoadUser = [this] (const juce::String& name)
    {
        processor.loadUserPreset (name);
        refreshPresetBox();
    };
    presetPanel->onSaved = [this] (const juce::String& name)
    { processor.markUserPreset (name); };

    // Above the canvas, unscaled: the base gives it the editor's whole area.
    addChildComponent (*presetPanel);
}

void VelmorVerbAudioProcessorEditor::openPresetPanel()
{
    if (presetPanel == nullptr)
        return;

    // Another instance may have stored presets since this one last read the shared file.
    processor.presetStore.load();
    rebuildPresetList();

    // The language flag is copied on every opening, so the panel always follows the editor's
    // current setting.
    presetPanel->english = useEnglish;
    presetPanel->setBounds (getLocalBounds());
    presetPanel->show();
}

juce::Colour VelmorVerbAudioProcessorEditor::inactiveSlotColour (int flashTicks)
{
    // With 9 ticks to go the proportion is 0.8, close to the active colour; with 3 ticks it is
    // 0.27; at 0 it is the plain panel colour. Values outside 0..9 are clamped first.
    const auto proportion = (float) juce::jlimit (0, copyFlashTicks, flashTicks) * 0.8f / (float) copyFlashTicks;
    return juce::Colour (panelColour).interpolatedWith (juce::Colour (activeSlotColour), proportion);
}

void VelmorVerbAudioProcessorEditor::refreshABButtons()
{
    // Only slot 1 counts as B; any other value shows A as active.
    const auto bActive = processor.abCompare.activeSlot.load() == 1;
    const auto inactive = inactiveSlotColour (copyFlash);

    aButton.setColour (juce::TextButton::buttonColourId, bActive ? inactive : juce::Colour (activeSlotColour));
    bButton.setColour (juce::TextButton::buttonColourId, bActive ? juce::Colour (activeSlotColour) : inactive);
    // The label names the direction of the copy: from the active slot to the inactive one.
    copyButton.setButtonText (bActive ? "B>A" : "A>B");
}

void VelmorVerbAudioProcessorEditor::selectSlot (int slot)
{
    // toggleAB runs only when the requested slot differs, so clicking the active slot just
    // refreshes the display.
    if (processor.abCompare.activeSlot.load() != slot)
        processor.toggleAB();

    refreshABButtons();
    // Switching slots can change the parameters, so the preset box is read again.
    refreshPresetBox();
}

void VelmorVerbAudioProcessorEditor::copyToInactive()
{
    // Live values are flushed into the state first, so the copy carries the latest changes.
    processor.flushParameterState();
    processor.abCompare.copyToInactive();
    copyFlash = copyFlashTicks;
    refreshABButtons();
}

void VelmorVerbAudioProcessorEditor::rebuildPresetList()
{
    // Clearing without notification keeps presetBoxChanged from firing and loading a preset during
    // the rebuild.
    presetBox.clear (juce::dontSendNotification);

    for (int i = 0; i < processor.getNumPrograms(); ++i)
        if (const auto name = processor.getProgramName (i); name.isNotEmpty())
            presetBox.addItem (name, i + 1);

    const auto names = processor.presetStore.getPresetNames();
    // The separator is added only when the store holds at least one user preset.
    if (!names.isEmpty())
    {
        presetBox.addSeparator();
        for (int j = 0; j < names.size(); ++j)
            if (names[j].isNotEmpty())
                presetBox.addItem (names[j], firstUserPresetId + j);
    }

    shownSelection = {-99, {}};
    refreshPresetBox();
}

void VelmorVerbAudioProcessorEditor::refreshPresetBox()
{
    // The selection is remembered here, so timerTick refreshes the box only when the state's
    // selection changes.
    shownSelection = readPresetSelection (processor.parameters.state);

    if (shownSelection.program >= 0)
    {
        presetBox.setSelectedId (shownSelection.program + 1, juce::dontSendNotification);
    }
    else if (shownSelection.program == PresetSelection::userPreset)
    {
        // A user preset whose name is not in the store is shown as plain text, with no item
        // selected.
        const auto position = processor.presetStore.getPresetNames().indexOf (shownSelection.user);
        if (position >= 0)
            presetBox.setSelectedId (firstUserPresetId + position, juce::dontSendNotification);
        else
            presetBox.setText (shownSelection.user, juce::dontSendNotification);
    }
    else
    {
        // ID 0 clears the selection, which shows the dash.
        presetBox.setSelectedId (0, juce::dontSendNotification);
    }
}

void VelmorVerbAudioProcessorEditor::presetBoxChanged()
{
    const auto id = presetBox.getSelectedId();

    if (id >= firstUserPresetId)
    {
        const auto names = processor.presetStore.getPresetNames();
        // The index is checked against the store's names as they are now, not as they were when
        // the list was built.
        if (juce::isPositiveAndBelow (id - firstUserPresetId, names.size()))
            processor.loadUserPreset (names[id - firstUserPresetId]);
    }
    else if (id >= 1)
    {
        processor.setCurrentProgram (id - 1);
    }

    // The box is refreshed afterwards so it shows what the processor actually applied.
    refreshPresetBox();
}

int VelmorVerbAudioProcessorEditor::steppedIndex (int numItems, int selectedIndex, int delta)
{
    if (numItems <= 0)
        return -1;

    // Adding numItems keeps the start non-negative for small negative deltas, and the double
    // modulo covers the rest. With 5 items, selected 4 and delta +1, the start is 10, giving index
    // 0 (a wrap to the first). With no selection, +1 gives index 1 and -1 gives index 4.
    const auto start = selectedIndex >= 0 ? numItems + selectedIndex + delta : numItems + delta;
    return ((start % numItems) + numItems) % numItems;
}

void VelmorVerbAudioProcessorEditor::stepPreset (int delta)
{
    const auto numItems = presetBox.getNumItems();
    if (numItems == 0)
        return;

    // Indices count items only, not separators. The selected index is -1 when nothing is selected
    // or only text is shown.
    const auto index = steppedIndex (numItems, presetBox.getSelectedItemIndex(), delta);
    // Synchronous notification makes onChange run presetBoxChanged at once, which loads the
    // preset.
    presetBox.setSelectedId (presetBox.getItemId (index), juce::sendNotificationSync);
}
