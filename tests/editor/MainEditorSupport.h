#pragma once

#include "ScaledEditorSupport.h"
#include "editor/VelmorVerbAudioProcessorEditor.h"
#include "presets/UserPresetStore.h"

#include <gtest/gtest.h>

/** Points new preset stores at `folder` while it lives. */
struct OwnPresetFolder
{
    explicit OwnPresetFolder (const juce::File& folder)
        : previous (UserPresetStore::getDefaultBaseFolder())
    {
        UserPresetStore::setBaseFolderOverride (folder);
    }
    ~OwnPresetFolder() { UserPresetStore::setBaseFolderOverride (previous); }
    const juce::File previous;
};

/** A real processor with the real editor on it, its window settings in a scratch folder. The
    editor is not on screen: tests drive its tick by hand. */
class MainEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay (48000.0, 512);
        editor = std::make_unique<VelmorVerbAudioProcessorEditor> (processor, scratch.folder);
    }

    void TearDown() override
    {
        editor.reset();
        processor.releaseResources();
    }

    juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameters.getParameter (id); }

    /** The value stored on the parameter tree (what an undo step records), not the live one. */
    float storedValue (const char* id)
    {
        return (float) processor.parameters.state.getChildWithProperty ("id", id).getProperty ("value");
    }

    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            editor->timerTick();
    }

    TemporaryFolder scratch;
    OwnPresetFolder ownPresets{scratch.folder};
    VelmorVerbAudioProcessor processor;
    std::unique_ptr<VelmorVerbAudioProcessorEditor> editor;
};
