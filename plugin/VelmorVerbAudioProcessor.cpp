#include "VelmorVerbAudioProcessor.h"

#include "ParameterLayout.h"

#include <cmath>

namespace
{
// The engine's type index from the raw choice value: truncated toward zero, limited to 0..2.
int typeIndexFromRaw (float raw) noexcept
{
    if (std::isnan (raw))
        return 1;
    return (int) juce::jlimit (0.0f, 2.0f, std::trunc (raw));
}

float load (const std::atomic<float>* value) noexcept { return value->load (std::memory_order_relaxed); }
} // namespace

VelmorVerbAudioProcessor::VelmorVerbAudioProcessor()
    : juce::AudioProcessor (makeBuses()),
      parameters (*this, &undoManager, ParamIDs::params, createParameterLayout())
{
    auto rawValue = [this] (const juce::Identifier& id)
    {
        auto* value = parameters.getRawParameterValue (id.toString());
        jassert (value != nullptr);
        return value;
    };

    raw = { rawValue (ParamIDs::type),    rawValue (ParamIDs::size),     rawValue (ParamIDs::decay),
            rawValue (ParamIDs::predelay), rawValue (ParamIDs::lowcut),  rawValue (ParamIDs::lowdamp),
            rawValue (ParamIDs::highdamp), rawValue (ParamIDs::duck),    rawValue (ParamIDs::mix) };
}

VelmorVerbAudioProcessor::~VelmorVerbAudioProcessor() = default;

juce::AudioProcessor::BusesProperties VelmorVerbAudioProcessor::makeBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

const juce::String VelmorVerbAudioProcessor::getName() const { return "VELMOR ZOZI"; }

VerbSettings VelmorVerbAudioProcessor::makeEngineSettings() const
{
    constexpr float percent = 0.01f;

    VerbSettings s;
    s.type = typeIndexFromRaw (load (raw.type));
    s.size = load (raw.size) * percent;
    s.decay = load (raw.decay);
    s.predelay = load (raw.predelay);
    s.lowcut = load (raw.lowcut);
    s.lowdamp = load (raw.lowdamp) * percent;
    s.highdamp = load (raw.highdamp) * percent;
    s.duck = load (raw.duck) * percent;
    s.mix = load (raw.mix) * percent;
    return s;
}

void VelmorVerbAudioProcessor::prepareToPlay (double sampleRate, int)
{
    engine.setSettings (makeEngineSettings());
    engine.prepare (sampleRate, juce::jmax (1, getTotalNumOutputChannels()));
    setLatencySamples (0);
}

void VelmorVerbAudioProcessor::releaseResources() {}

void VelmorVerbAudioProcessor::reset()
{
    engine.setSettings (makeEngineSettings());
    engine.reset();
}

void VelmorVerbAudioProcessor::measureLevels (const juce::AudioBuffer<float>& bus, int first) noexcept
{
    const auto channels = bus.getNumChannels();
    const auto samples = bus.getNumSamples();

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto peak = (channels > 0 && samples > 0) ? bus.getMagnitude (juce::jmin (ch, channels - 1), 0, samples) : 0.0f;
        levels[(size_t) (first + ch)].store (peak, std::memory_order_relaxed);
    }
}

void VelmorVerbAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    for (auto ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, buffer.getNumSamples());

    auto mainBus = getBusBuffer (buffer, false, 0);

    measureLevels (mainBus, 0);
    engine.setSettings (makeEngineSettings());
    engine.process (mainBus);
    measureLevels (mainBus, 2);
}

double VelmorVerbAudioProcessor::getTailLengthSeconds() const { return engine.getTailLengthSeconds(); }

bool VelmorVerbAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == out;
}

float VelmorVerbAudioProcessor::getLevel (bool output, int channel) const
{
    const auto index = (output ? 2 : 0) + (channel >= 1 ? 1 : 0);
    return levels[(size_t) index].load (std::memory_order_relaxed);
}

void VelmorVerbAudioProcessor::flushParameterState() { parameters.copyState(); }

juce::AudioProcessorEditor* VelmorVerbAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

int VelmorVerbAudioProcessor::getNumPrograms() { return 1; }

int VelmorVerbAudioProcessor::getCurrentProgram() { return currentProgram.load(); }

void VelmorVerbAudioProcessor::setCurrentProgram (int) {}

const juce::String VelmorVerbAudioProcessor::getProgramName (int) { return {}; }

void VelmorVerbAudioProcessor::changeProgramName (int, const juce::String&) {}

void VelmorVerbAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void VelmorVerbAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedValueSetter<bool> restoring (restoringState, true);

    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->hasTagName (ParamIDs::params.toString()))
            parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelmorVerbAudioProcessor();
}
