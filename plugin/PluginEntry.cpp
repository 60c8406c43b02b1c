// The plug-in's entry points, on top of every library: the wrappers ask for the processor here,
// and the processor asks for its editor here, so the processor's library never depends on the
// editor's.
#include "editor/VelmorVerbAudioProcessorEditor.h"
#include "plugin/VelmorVerbAudioProcessor.h"

juce::AudioProcessorEditor* VelmorVerbAudioProcessor::createEditor()
{
    return new VelmorVerbAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelmorVerbAudioProcessor();
}
