#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "MeterSource.h"
#include "ParameterTable.h"
#include "engine/VerbEngine.h"
#include "presets/ABCompare.h"
#include "presets/UserPresetStore.h"

#include <array>
#include <atomic>
#include <optional>

struct FactoryProgram;

/** The plug-in instance the host talks to: parameters, engine, meter levels, factory programs,
    user presets and the A/B slots. */
class VelmorVerbAudioProcessor : public juce::AudioProcessor,
                                 public MeterSource,
                                 public juce::AsyncUpdater,
                                 public juce::ValueTree::Listener
{
    // Hosts may destroy the plug-in on a thread of their own while the plug-in's message thread
    // is in a timer or async callback that reads it (the parameter tree's flush, the pending
    // program's selection). The destructor takes the message thread's lock and this, the first
    // member, keeps it until every other member is gone.
    std::optional<juce::MessageManagerLock> destructionLock;

public:
    VelmorVerbAudioProcessor();
    ~VelmorVerbAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    void reset() override;
    double getTailLengthSeconds() const override;

    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The engine's settings record from the nine parameters' current values. */
    VerbSettings makeEngineSettings() const;

    float getLevel (bool output, int channel) const override;

    /** Writes every parameter's current value into the tree, so that an undo transaction started
        afterwards does not absorb earlier edits. */
    void flushParameterState();

    /** Switches between slot A and slot B as one undoable "A/B" step. */
    void toggleAB();

    /** Makes a stored user preset live; values and selection form one undoable "Preset" step. */
    void loadUserPreset (const juce::String& name);

    /** Records the user preset `name` as the current selection, without an undo step. */
    void markUserPreset (const juce::String& name);

    /** Follows the selection on the parameter tree: a factory program there becomes the host's
        current program, and the host hears of it unless a state restore is running. */
    void syncProgramFromState();

    /** Undoes or redoes one step of the parameter history, under the state lock. */
    void undo();
    void redo();

    /** Held by the host's state calls (save and restore) and by every writer of the parameter
        tree on the plug-in's own message thread. On Linux that thread runs beside the host's
        whenever the editor is closed, so a project saved while a program change lands would
        otherwise copy a tree in the middle of a write. Never taken on the audio thread. */
    juce::CriticalSection stateLock;

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters; // tree: written under stateLock, apart from the framework's own flushes (its lock)
    int graphView = 0; // message thread only

    /** The live engine's last eight seconds of playing; its entries are atomics, read without a lock. */
    const OverlapHistory& getOverlapHistory() const noexcept { return engine.getOverlapHistory(); }

private:
    static BusesProperties makeBuses();
    void measureLevels (const juce::AudioBuffer<float>& bus, int first) noexcept;
    void applyProgram (const FactoryProgram& program);
    void restoreCurrentFormat (const juce::ValueTree& root);
    void restoreBareParameters (const juce::XmlElement& xml);

    void handleAsyncUpdate() override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

    std::atomic<int> pendingProgram{-1};            // a program whose selection the message thread still has to write
    std::atomic<bool> writingPendingProgram{false}; // the message thread is writing that selection
    std::atomic<bool> restoringState{false};        // true while the host's state is being restored
    VerbEngine engine;

public:
    UserPresetStore presetStore; // message thread only

private:
    std::atomic<int> currentProgram{0}; // always a valid index: the host may ask on any thread

public:
    velmor::ABCompare abCompare; // message thread, apart from the state calls; its second slot has a lock of its own

private:
    // Input left/right, output left/right: written by the audio thread, read by the meter.
    std::array<std::atomic<float>, 4> levels{};

    // The nine values as the framework keeps them, indexed by Param; read by the audio thread.
    std::array<std::atomic<float>*, numParameters> raw{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmorVerbAudioProcessor)
};
