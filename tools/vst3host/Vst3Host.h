#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A DAW's plug-in window: a desktop window with the system's title bar around `content`
    (not owned), at `topLeft`. Its close button does nothing: the host closes it. */
class Vst3HostWindow : public juce::DocumentWindow
{
public:
    explicit Vst3HostWindow (juce::Component& content, juce::Point<int> topLeft = {20, 40})
        : juce::DocumentWindow ("VELMOR ZOZI", juce::Colours::black, juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&content, true);
        setTopLeftPosition (topLeft);
        setVisible (true);
    }

    void closeButtonPressed() override {}
};

/** Loading a VST3 bundle the way a DAW does, for the check tool, the renderer and the
    end-to-end tests. Call from the message thread. */
namespace Vst3Host
{

struct Loaded
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::PluginDescription description;
    juce::String error; // empty when `instance` is set
};

/** Scans `bundle` and instantiates its first plug-in. */
Loaded load (const juce::File& bundle, double sampleRate, int blockSize);

/** The file a host hands to the framework's VST3 loader: the bundle folder itself, except on
    Windows, where the framework opens the module inside the bundle (Contents/x86_64-win). */
juce::File moduleFileForHost (const juce::File& bundle);

/** What the module's factory tells a host about the maker. */
struct FactoryInfo
{
    bool read = false;
    juce::String vendor, url, email;
};

/** Reads the factory information straight from the module. */
FactoryInfo readFactoryInfo (const juce::File& bundle);

/** Applies `layout`, prepares and returns whether the plug-in took it. */
bool prepareWithLayout (juce::AudioPluginInstance& plugin, const juce::AudioProcessor::BusesLayout& layout, double sampleRate, int blockSize);

/** The host parameter with the given plug-in parameter id ("decay"), or nullptr. The VST3 wrapper
    publishes each id as a 31-bit hash of the text, which is what a host sees. */
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& id);

/** The plug-in's own parameters, without the bypass and program parameters a wrapper may add. */
int countPluginParameters (juce::AudioPluginInstance& plugin);

/** Processes `numBlocks` blocks of a click-and-noise test signal (deterministic) through the
    plug-in and returns the largest output magnitude, or a negative value if any output sample
    was NaN or infinite. */
float processTestSignal (juce::AudioPluginInstance& plugin, int numChannels, int blockSize, int numBlocks);

} // namespace Vst3Host
