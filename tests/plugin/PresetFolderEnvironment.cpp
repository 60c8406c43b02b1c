// Every processor this program creates reads and writes user presets in a temporary folder that
// is deleted at the end, never in the application-data folder of the person running the tests.
#include "PresetTestSupport.h"

namespace
{
class PresetFolderEnvironment : public testing::Environment
{
public:
    void SetUp() override { UserPresetStore::setBaseFolderOverride (sharedTestPresetFolder()); }
    void TearDown() override { sharedTestPresetFolder().deleteRecursively(); }
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment (new PresetFolderEnvironment);
} // namespace

const juce::File& sharedTestPresetFolder()
{
    static const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                         .getChildFile ("velmor-test-presets-" + juce::Uuid().toString());
    return folder;
}
