#include "UpdateEditorSupport.h"

#include "UpdateTestSupport.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

namespace
{
// Nothing in these tests may reach the maker's server: every editor, including those of tests
// that know nothing of updates, gets a checker in the test mode unless a test says otherwise.
class OfflineUpdateEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // The loopback server may write to a client that hung up already; that must fail the
        // write, not end the process. And it is reached directly, whatever proxy is configured.
        std::signal (SIGPIPE, SIG_IGN);
        for (const char* name : {"no_proxy", "NO_PROXY"})
        {
            const char* existing = std::getenv (name);
            const std::string list = existing != nullptr && *existing != 0 ? std::string (existing) + ",127.0.0.1" : "127.0.0.1";
            setenv (name, list.c_str(), 1);
        }
        useOfflineUpdateServices();
    }

    void TearDown() override { VelmorScaledEditor::setUpdateCheckServices ({}); }
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment (new OfflineUpdateEnvironment);

UpdateRegistry& unusedRegistry()
{
    // Port 9 (discard) on the loopback interface: never asked, since the test mode fetches nothing.
    static UpdateRegistry registry ("http://127.0.0.1:9/latest.json");
    return registry;
}
} // namespace

void useOfflineUpdateServices()
{
    VelmorScaledEditor::UpdateCheckServices services;
    services.makeChecker = []
    { return std::make_unique<UpdateChecker> (unusedRegistry(), UpdateTest::environment ({{UpdateChecker::testVersionVariable, UpdateChecker::currentVersion}})); };
    services.openPage = [] (const juce::URL&)
    {
        ADD_FAILURE() << "an editor test tried to open a web page";
        return false;
    };
    VelmorScaledEditor::setUpdateCheckServices (std::move (services));
}

ScopedUpdateServices::ScopedUpdateServices (UpdateRegistry& registry, std::map<std::string, juce::String> variables)
{
    VelmorScaledEditor::UpdateCheckServices services;
    services.makeChecker = [&registry, variables]
    { return std::make_unique<UpdateChecker> (registry, UpdateTest::environment (variables)); };
    services.openPage = [this] (const juce::URL& url)
    {
        openedPages.add (url.toString (true));
        return true;
    };
    VelmorScaledEditor::setUpdateCheckServices (std::move (services));
}

ScopedUpdateServices::~ScopedUpdateServices() { useOfflineUpdateServices(); }

UpdateTestEditor::UpdateTestEditor (juce::AudioProcessor& processor, const juce::File& settingsFolder, std::function<juce::ValueTree()> source)
    : VelmorScaledEditor (processor, settingsFolder)
    , settingsSource (std::move (source))
{
    setLookAndFeel (&look);
    panel.getProperties().set (handlesRightClickProperty, true);
    panel.addAndMakeVisible (panelInner);
    addAndMakeVisible (knob);
    addAndMakeVisible (panel);
    finishSetup (0.85);
}

UpdateTestEditor::~UpdateTestEditor() { setLookAndFeel (nullptr); }

void UpdateTestEditor::layoutCanvas()
{
    knob.setBounds (60, 120, 180, 180);
    panel.setBounds (420, 100, 440, 300);
    panelInner.setBounds (20, 40, 200, 120);
}

void UpdateTestEditor::paintCanvas (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF0C0F16));
    g.setColour (juce::Colour (0xFF161B26));
    g.fillRoundedRectangle (juce::Rectangle<float> (10.0f, 80.0f, 880.0f, 390.0f), 6.0f);
    g.setColour (juce::Colour (0xFF4A90E2));
    g.fillRect (panel.getBounds());
    g.setColour (juce::Colour (0xFF9AA6B8));
    g.setFont (22.0f);
    g.drawText ("VELMOR ZOZI", 20, 20, 400, 40, juce::Justification::centredLeft);
}
