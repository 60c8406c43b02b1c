// What the main editor's buttons, preset box and keys do to the processor, and how the editor
// mirrors the processor on its ticks.
#include "MainEditorSupport.h"

namespace
{
const juce::Colour light{0xFF9AA6B8};
const juce::Colour dark{0xFF161B26};

juce::Colour buttonColour (const juce::Button& button)
{
    return button.findColour (juce::TextButton::buttonColourId);
}

TEST_F (MainEditorTest, SwitchingToBLightsBAndTurnsTheCopyButtonAround)
{
    auto& e = *editor;
    EXPECT_EQ (buttonColour (e.aButton), light);
    EXPECT_EQ (buttonColour (e.bButton), dark);

    e.bButton.onClick();
    EXPECT_EQ (processor.abCompare.activeSlot.load(), 1);
    EXPECT_EQ (buttonColour (e.bButton), light);
    EXPECT_EQ (buttonColour (e.aButton), dark);
    EXPECT_EQ (e.copyButton.getButtonText(), "B>A");

    // Clicking the lit slot again changes nothing; undo switches back, and the tick shows it.
    e.bButton.onClick();
    EXPECT_EQ (processor.abCompare.activeSlot.load(), 1);
    processor.undoManager.undo();
    tick();
    EXPECT_EQ (processor.abCompare.activeSlot.load(), 0);
    EXPECT_EQ (buttonColour (e.aButton), light);
    EXPECT_EQ (e.copyButton.getButtonText(), "A>B");
}

TEST_F (MainEditorTest, CopyFlashFadesTheInactiveButtonOverNineTicks)
{
    auto& e = *editor;
    parameter ("decay").setValueNotifyingHost (0.9f);
    e.copyButton.onClick();
    EXPECT_EQ (e.getCopyFlash(), 9);

    // B (inactive) starts 80 % of the way to the light colour and falls back step by step.
    EXPECT_EQ (buttonColour (e.bButton), dark.interpolatedWith (light, 0.8f));
    for (int remaining = 8; remaining >= 0; --remaining)
    {
        tick();
        EXPECT_EQ (e.getCopyFlash(), remaining);
        EXPECT_EQ (buttonColour (e.bButton), dark.interpolatedWith (light, (float) remaining * 0.8f / 9.0f)) << remaining;
        EXPECT_EQ (buttonColour (e.aButton), light);
    }
    tick();
    EXPECT_EQ (buttonColour (e.bButton), dark);
    EXPECT_EQ (e.copyButton.getButtonText(), "A>B");

    // The copy reached slot B, with the value moved before the click.
    const auto inactive = processor.abCompare.getInactive();
    EXPECT_NEAR ((float) inactive.getChildWithProperty ("id", "decay").getProperty ("value"),
                 parameter ("decay").convertFrom0to1 (0.9f), 1.0e-3f);
}

TEST (MainEditorSteps, PresetStepsWrapAndStartFromTheEnds)
{
    struct Case
    {
        int items, selected, delta, expected;
    };
    const Case cases[] = {
        {12, 11, +1, 0},  // '>' on the last item: the first
        {12, 0, -1, 11},  // '<' on the first: the last
        {12, -1, -1, 11}, // '<' with nothing selected: the last
        {12, -1, +1, 1},  // '>' with nothing selected: the second
        {12, 4, +1, 5},
        {14, 13, +1, 0},
        {1, 0, +1, 0},
        {1, -1, -1, 0},
        {0, -1, +1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ (VelmorVerbAudioProcessorEditor::steppedIndex (c.items, c.selected, c.delta), c.expected)
            << c.items << " items, from " << c.selected << " by " << c.delta;
}

TEST_F (MainEditorTest, ArrowButtonsStepThroughProgramsAndUserPresets)
{
    ASSERT_TRUE (processor.presetStore.saveCurrent ("Mine"));
    editor = std::make_unique<VelmorVerbAudioProcessorEditor> (processor, scratch.folder);
    auto& fresh = *editor;
    ASSERT_EQ (fresh.presetBox.getNumItems(), 13); // twelve programs and the user preset

    // From the user preset, the last item, '>' wraps to the first program.
    processor.loadUserPreset ("Mine");
    tick();
    EXPECT_EQ (fresh.presetBox.getSelectedId(), 1000);
    fresh.nextButton.onClick();
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (fresh.presetBox.getSelectedId(), 1);
    EXPECT_EQ (readPresetSelection (processor.parameters.state).program, 0);

    // '<' from the first item goes to the user preset, and loads it.
    fresh.prevButton.onClick();
    EXPECT_EQ (readPresetSelection (processor.parameters.state).program, PresetSelection::userPreset);
    EXPECT_EQ (readPresetSelection (processor.parameters.state).user, "Mine");

    // '<' with nothing selected selects the last item.
    writePresetSelection ({PresetSelection::noSelection, {}}, processor.parameters.state, nullptr);
    tick();
    EXPECT_EQ (fresh.presetBox.getSelectedItemIndex(), -1);
    fresh.prevButton.onClick();
    EXPECT_EQ (fresh.presetBox.getSelectedId(), 1000);
}

TEST_F (MainEditorTest, UserPresetMissingFromTheListIsShownAsText)
{
    processor.markUserPreset ("Gone Since");
    tick();
    EXPECT_EQ (editor->presetBox.getSelectedId(), 0);
    EXPECT_EQ (editor->presetBox.getText(), "Gone Since");

    // A name equal to a program's name selects that item, as the box does for any text.
    processor.markUserPreset ("Big Hall");
    tick();
    EXPECT_EQ (editor->presetBox.getSelectedId(), 10);
}

TEST_F (MainEditorTest, ProgramChosenInTheBoxIsOneUndoStep)
{
    processor.undoManager.clearUndoHistory();
    const auto decayBefore = parameter ("decay").getValue();
    const auto typeBefore = parameter ("type").getValue();

    editor->presetBox.setSelectedId (5, juce::sendNotificationSync); // "Small Room"
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    EXPECT_NE (parameter ("type").getValue(), typeBefore);
    tick();
    EXPECT_TRUE (editor->undoButton.isEnabled());
    EXPECT_FALSE (editor->redoButton.isEnabled());

    editor->undoButton.onClick();
    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_FLOAT_EQ (parameter ("decay").getValue(), decayBefore);
    EXPECT_FLOAT_EQ (parameter ("type").getValue(), typeBefore);
    EXPECT_EQ (readPresetSelection (processor.parameters.state).program, 0);
    tick();
    EXPECT_EQ (editor->presetBox.getSelectedId(), 1);
    EXPECT_FALSE (editor->undoButton.isEnabled());
    EXPECT_TRUE (editor->redoButton.isEnabled());
}

TEST_F (MainEditorTest, InitButtonLoadsTheFirstProgram)
{
    processor.setCurrentProgram (7);
    editor->initButton.onClick();
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (editor->presetBox.getSelectedId(), 1);
}

TEST_F (MainEditorTest, CtrlYWithNothingToRedoOnlyFlushes)
{
    processor.undoManager.clearUndoHistory();
    tick();
    parameter ("mix").setValueNotifyingHost (0.7f); // the tree has not caught up yet
    const auto expected = parameter ("mix").convertFrom0to1 (0.7f);
    ASSERT_NE (storedValue ("mix"), expected);

    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('y', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FLOAT_EQ (storedValue ("mix"), expected);
    EXPECT_FLOAT_EQ (parameter ("mix").getValue(), 0.7f);
    EXPECT_FALSE (processor.undoManager.canRedo());
    tick();
    EXPECT_FALSE (editor->redoButton.isEnabled());

    // Ctrl+S is not ours, but the values are flushed all the same; a key without Ctrl is not ours.
    parameter ("mix").setValueNotifyingHost (0.2f);
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FLOAT_EQ (storedValue ("mix"), parameter ("mix").convertFrom0to1 (0.2f));
    parameter ("mix").setValueNotifyingHost (0.4f);
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('z', {}, 0)));
    EXPECT_FLOAT_EQ (storedValue ("mix"), parameter ("mix").convertFrom0to1 (0.2f));
}

TEST_F (MainEditorTest, CtrlZUndoesAndCtrlShiftZAndCtrlYRedo)
{
    processor.undoManager.clearUndoHistory();
    processor.setCurrentProgram (5);
    const auto command = juce::ModifierKeys::commandModifier;

    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('Z', command, 0)));
    EXPECT_EQ (readPresetSelection (processor.parameters.state).program, 0);
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('Z', command | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (readPresetSelection (processor.parameters.state).program, 5);
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('z', command, 0)));
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('Y', command | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (readPresetSelection (processor.parameters.state).program, 5);
}

TEST_F (MainEditorTest, PresetPanelCallbacksReachTheProcessor)
{
    auto* panel = editor->getPresetPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_FALSE (panel->isVisible());
    EXPECT_EQ (panel->getParentComponent(), editor.get());
    EXPECT_EQ (editor->getOverlayComponent(), panel);

    editor->presetsButton.onClick();
    EXPECT_TRUE (panel->isVisible());
    EXPECT_TRUE (panel->english);
    EXPECT_EQ (panel->getBounds(), editor->getLocalBounds());

    panel->onLoadFactory (6);
    EXPECT_EQ (processor.getCurrentProgram(), 6);
    EXPECT_EQ (editor->presetBox.getSelectedId(), 7);
    panel->onLoadFactory (99); // limited to the last program
    EXPECT_EQ (processor.getCurrentProgram(), 11);

    ASSERT_TRUE (processor.presetStore.saveCurrent ("Stored"));
    panel->onChanged();
    EXPECT_EQ (editor->presetBox.getNumItems(), 13);
    panel->onSaved ("Stored");
    EXPECT_EQ (readPresetSelection (processor.parameters.state).user, "Stored");

    processor.setCurrentProgram (2);
    panel->onLoadUser ("Stored");
    const auto selection = readPresetSelection (processor.parameters.state);
    EXPECT_EQ (selection.program, PresetSelection::userPreset);
    EXPECT_EQ (selection.user, "Stored");
    EXPECT_EQ (editor->presetBox.getSelectedId(), 1000);
}

TEST_F (MainEditorTest, KnobsFollowTheHostAndDriveTheParameters)
{
    parameter ("decay").setValueNotifyingHost (0.25f);
    EXPECT_DOUBLE_EQ (editor->getKnob (1).slider.getValue(), parameter ("decay").convertFrom0to1 (0.25f));

    editor->getKnob (7).slider.setValue (80.0, juce::sendNotificationSync);
    EXPECT_EQ (parameter ("mix").getCurrentValueAsText(), "80 %");
}
} // namespace
