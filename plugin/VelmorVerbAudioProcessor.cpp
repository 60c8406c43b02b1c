#include "VelmorVerbAudioProcessor.h"

#include "FactoryPrograms.h"
#include "ParameterLayout.h"
#include "PeakScan.h"
#include "PresetSelection.h"
#include "SafeXml.h"
#include "StoredValues.h"
#include "engine/InputGuard.h"

#include <algorithm>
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

const juce::Identifier stateType{"VelmorState"};
const juce::Identifier currentProgramProperty{"currentProgram"};

bool isOnMessageThread()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && messageManager->isThisTheMessageThread();
}
} // namespace

VelmorVerbAudioProcessor::VelmorVerbAudioProcessor()
    : juce::AudioProcessor (makeBuses())
    , parameters (*this, &undoManager, ParamIDs::params, createParameterLayout())
    , presetStore (parameters)
    , abCompare (parameters)
{
    for (const auto& spec : parameterTable)
    {
        raw[(size_t) spec.param] = parameters.getRawParameterValue (spec.id);
        jassert (raw[(size_t) spec.param] != nullptr);
    }

    writePresetSelection ({0, {}}, parameters.state, nullptr);
    parameters.state.addListener (this);

    abCompare.onChange = [this]
    { updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true)); };
    abCompare.makeSlotsEqual();
}

VelmorVerbAudioProcessor::~VelmorVerbAudioProcessor()
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        destructionLock.emplace();

    cancelPendingUpdate();
    parameters.state.removeListener (this);
}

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
    for (const auto& spec : parameterTable)
    {
        const float value = load (raw[(size_t) spec.param]);
        if (spec.engineField == nullptr)
            s.type = typeIndexFromRaw (value);
        else
            s.*spec.engineField = spec.unit == Unit::percent ? value * percent : value;
    }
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

    // A mono bus shows its one channel on both sides of the meter.
    const auto scan = [&] (int ch)
    { return channels > 0 && samples > 0 ? PeakScan::peak (bus.getReadPointer (ch), samples, InputGuard::ceiling) : 0.0f; };
    const auto left = scan (0);
    const auto right = channels > 1 ? scan (1) : left;
    levels[(size_t) first].store (left, std::memory_order_relaxed);
    levels[(size_t) first + 1].store (right, std::memory_order_relaxed);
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

void VelmorVerbAudioProcessor::undo()
{
    const juce::ScopedLock lock (stateLock);
    undoManager.undo();
}

void VelmorVerbAudioProcessor::redo()
{
    const juce::ScopedLock lock (stateLock);
    undoManager.redo();
}

void VelmorVerbAudioProcessor::toggleAB()
{
    const juce::ScopedLock lock (stateLock);
    flushParameterState();

    if (parameters.undoManager == nullptr)
    {
        abCompare.swap();
        return;
    }

    parameters.undoManager->beginNewTransaction ("A/B");
    parameters.undoManager->perform (new velmor::ABCompare::ToggleAction (abCompare));
}

void VelmorVerbAudioProcessor::loadUserPreset (const juce::String& name)
{
    const juce::ScopedLock lock (stateLock);
    flushParameterState();

    // applyPreset opens the "Preset" transaction; the selection joins it, so one undo returns both.
    if (presetStore.applyPreset (name))
        writePresetSelection ({PresetSelection::userPreset, name}, parameters.state, &undoManager);
}

void VelmorVerbAudioProcessor::markUserPreset (const juce::String& name)
{
    const juce::ScopedLock lock (stateLock);
    writePresetSelection ({PresetSelection::userPreset, name}, parameters.state, nullptr);
}

int VelmorVerbAudioProcessor::getNumPrograms() { return numFactoryPrograms; }

int VelmorVerbAudioProcessor::getCurrentProgram() { return currentProgram.load(); }

const juce::String VelmorVerbAudioProcessor::getProgramName (int index)
{
    if (!juce::isPositiveAndBelow (index, numFactoryPrograms))
        return {};

    return getFactoryPrograms()[(size_t) index].name;
}

void VelmorVerbAudioProcessor::changeProgramName (int, const juce::String&) {}

void VelmorVerbAudioProcessor::setCurrentProgram (int index)
{
    if (!juce::isPositiveAndBelow (index, numFactoryPrograms))
        return;

    currentProgram = index;
    const auto& program = getFactoryPrograms()[(size_t) index];

    if (isOnMessageThread())
    {
        const juce::ScopedLock lock (stateLock);

        // The flushes keep earlier edits out of this step and pull the nine new values into it,
        // so one undo returns the previous values and selection together.
        flushParameterState();
        undoManager.beginNewTransaction ("Preset");
        writePresetSelection ({index, {}}, parameters.state, &undoManager);
        applyProgram (program);
        flushParameterState();
        return;
    }

    // Hosts may change programs from their own threads; the tree belongs to the message thread.
    applyProgram (program);
    pendingProgram = index;
    triggerAsyncUpdate();
}

void VelmorVerbAudioProcessor::applyProgram (const FactoryProgram& program)
{
    for (const auto& spec : parameterTable)
    {
        if (auto* parameter = parameters.getParameter (spec.id))
        {
            const auto& range = parameter->getNormalisableRange();
            parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (program[spec.param])));
        }
    }
}

void VelmorVerbAudioProcessor::handleAsyncUpdate()
{
    const auto program = pendingProgram.exchange (-1);
    if (program >= 0)
    {
        // A host thread may already have asked for the next program meanwhile; that one stays.
        const juce::ScopedLock lock (stateLock);
        writingPendingProgram = true;
        writePresetSelection ({program, {}}, parameters.state, nullptr);
        writingPendingProgram = false;
    }
}

void VelmorVerbAudioProcessor::syncProgramFromState()
{
    // A selection beyond the table (from an edited or future state) is not a program the host
    // knows, so the last valid index stays.
    const auto selection = readPresetSelection (parameters.state);

    // A program change from a host thread whose selection is still waiting for the message
    // thread is older than the selection just written (a restored state, an undo, a program
    // or preset picked in the editor): writing it later would label these values with it.
    if (!writingPendingProgram)
        pendingProgram = -1;

    if (juce::isPositiveAndBelow (selection.program, numFactoryPrograms))
        currentProgram = selection.program;

    // A restored state is the host's own doing, and so is a program it picked on its own thread
    // whose selection is being written now: it hears of neither, and the notice would otherwise
    // reach it on the plug-in's message thread rather than its own.
    if (!restoringState && !writingPendingProgram)
        updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withProgramChanged (true).withNonParameterStateChanged (true));
}

void VelmorVerbAudioProcessor::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == parameters.state && (property == PresetIDs::presetProgram || property == PresetIDs::presetUser))
        syncProgramFromState();
}

void VelmorVerbAudioProcessor::valueTreeRedirected (juce::ValueTree& tree)
{
    if (tree == parameters.state)
        syncProgramFromState();
}

void VelmorVerbAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (stateLock);
    juce::ValueTree root (stateType);
    root.setProperty (currentProgramProperty, currentProgram.load(), nullptr);
    root.appendChild (parameters.copyState(), nullptr);
    abCompare.writeTo (root);

    if (auto xml = root.createXml())
        copyXmlToBinary (*xml, destData);
}

void VelmorVerbAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = SafeXml::fromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return;

    const juce::ScopedLock lock (stateLock);
    const auto wasRestoring = restoringState.exchange (true);

    if (xml->getTagName().equalsIgnoreCase (stateType.toString()))
        restoreCurrentFormat (SafeXml::toTree (*xml));
    else if (xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        restoreBareParameters (*xml);

    syncProgramFromState();
    restoringState = wasRestoring;
}

void VelmorVerbAudioProcessor::restoreCurrentFormat (const juce::ValueTree& root)
{
    const auto stored = root.getChildWithName (parameters.state.getType());
    if (stored.isValid())
    {
        auto tree = stored.createCopy();
        StoredValues::makeLegal (tree, parameters);
        parameters.replaceState (tree);
    }

    currentProgram = juce::jlimit (0, numFactoryPrograms - 1, StoredValues::toInt (root[currentProgramProperty], 0));

    if (!parameters.state.hasProperty (PresetIDs::presetProgram))
        writePresetSelection ({currentProgram.load(), {}}, parameters.state, nullptr);

    abCompare.restoreFrom (root);
}

void VelmorVerbAudioProcessor::restoreBareParameters (const juce::XmlElement& xml)
{
    // The tag may differ in case; the live tree keeps its own type so later saves find it.
    juce::ValueTree tree (parameters.state.getType());
    tree.copyPropertiesAndChildrenFrom (SafeXml::toTree (xml), nullptr);
    StoredValues::makeLegal (tree, parameters);
    parameters.replaceState (tree);

    currentProgram = 0;
    if (!parameters.state.hasProperty (PresetIDs::presetProgram))
        writePresetSelection ({0, {}}, parameters.state, nullptr);

    abCompare.makeSlotsEqual();
}
