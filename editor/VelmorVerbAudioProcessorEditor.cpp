#include "VelmorVerbAudioProcessorEditor.h"

#include "EditorTexts.h"
#include "InterfaceTypeface.h"
#include "plugin/ParameterLayout.h"
#include "presets/UserPresetStore.h"

namespace
{
constexpr double defaultScale = 0.85;
constexpr juce::uint32 captionGrey = 0xFF7F8A9C;
} // namespace

VelmorVerbAudioProcessorEditor::VelmorVerbAudioProcessorEditor (VelmorVerbAudioProcessor& owner)
    : VelmorVerbAudioProcessorEditor (owner, UserPresetStore::getDefaultBaseFolder())
{
}

VelmorVerbAudioProcessorEditor::VelmorVerbAudioProcessorEditor (VelmorVerbAudioProcessor& owner, const juce::File& settingsBaseFolder)
    : VelmorScaledEditor (owner, settingsBaseFolder)
    , processor (owner)
{
    // The Japanese tooltips need a face with both scripts; fonts resolve through the default
    // look-and-feel, so both get the same choice.
    velmor::useInterfaceTypefaceEverywhere();
    velmor::useInterfaceTypeface (lookAndFeel);
    setLookAndFeel (&lookAndFeel);

    graph = std::make_unique<VerbGraph> (processor);
    meter = std::make_unique<VerbMeter> (processor);
    addAndMakeVisible (*graph);
    addAndMakeVisible (*meter);

    createPresetRow();
    createABRow();

    undoButton.onClick = [this]
    {
        processor.flushParameterState();
        undo();
    };
    redoButton.onClick = [this]
    {
        processor.flushParameterState();
        redo();
    };
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);

    createKnobs();

    finishSetup (defaultScale);

    createPresetPanel();
    applyScale();
}

VelmorVerbAudioProcessorEditor::~VelmorVerbAudioProcessorEditor()
{
    juce::PopupMenu::dismissAllActiveMenus();
    setLookAndFeel (nullptr);
}

void VelmorVerbAudioProcessorEditor::createKnobs()
{
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& spec = specOf (knobParam (i));
        knobs[i] = std::make_unique<LabeledKnob> (processor.parameters, spec.id, spec.caption, juce::Colour (styleOf (spec.section).colour));
        knobs[i]->setTooltip (tooltipOf (spec.param));
        knobs[i]->slider.setBackdrop (juce::Colour (panelColour)); // every knob sits inside a panel
        addAndMakeVisible (*knobs[i]);
    }

    // The meter's clock is the display frame: knobs that a host moves faster than that are
    // drawn once per frame, and the graph's changes on the next frame, in the same repaint as
    // the meter.
    graph->setRepaintsWaitForFrame (true);
    meter->onFrame = [this]
    {
        for (auto& knob : knobs)
            knob->frameTick();
        graph->frameTick();
    };

    const auto& type = specOf (Param::type);
    if (auto* parameter = processor.parameters.getParameter (type.id))
    {
        typeBox.addItemList (parameter->getAllValueStrings(), 1);
        typeAttachment = std::make_unique<juce::ComboBoxParameterAttachment> (*parameter, typeBox, processor.parameters.undoManager);
    }
    typeBox.setTitle (type.caption);
    addAndMakeVisible (typeBox);
    typeBox.setTooltip (tooltipOf (Param::type));

    typeLabel.setText (type.caption, juce::dontSendNotification);
    typeLabel.setColour (juce::Label::textColourId, juce::Colour (captionGrey));
    typeLabel.setFont (juce::Font (10.0f, juce::Font::bold));
    typeLabel.setJustificationType (juce::Justification::centredLeft);
    typeLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (typeLabel);

    setupSectionLabel (spaceLabel, styleOf (Section::space));
    setupSectionLabel (colorLabel, styleOf (Section::color));
    setupSectionLabel (mixLabel, styleOf (Section::mix));
    for (auto* label : {&spaceLabel, &colorLabel, &mixLabel})
        addAndMakeVisible (*label);
}

void VelmorVerbAudioProcessorEditor::setupSectionLabel (juce::Label& label, const SectionStyle& section)
{
    label.setText (section.caption, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, juce::Colour (section.colour));
    label.setFont (juce::Font (12.0f, juce::Font::bold));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setBorderSize ({0, 4, 0, 0});
    label.setInterceptsMouseClicks (false, false);
}

juce::ValueTree VelmorVerbAudioProcessorEditor::getSettingsTree()
{
    return processor.parameters.state;
}

juce::Component* VelmorVerbAudioProcessorEditor::getOverlayComponent()
{
    return presetPanel.get();
}

juce::String VelmorVerbAudioProcessorEditor::makerPage()
{
    return EditorTexts::makerPage();
}

void VelmorVerbAudioProcessorEditor::timerTick()
{
    const auto slot = processor.abCompare.activeSlot.load();
    if (slot != shownSlot)
    {
        shownSlot = slot;
        refreshABButtons();
    }

    const auto selection = readPresetSelection (processor.parameters.state);
    if (selection.program != shownSelection.program || selection.user != shownSelection.user)
        refreshPresetBox();

    if (copyFlash > 0)
    {
        --copyFlash;
        refreshABButtons();
    }

    undoButton.setEnabled (processor.undoManager.canUndo());
    redoButton.setEnabled (processor.undoManager.canRedo());
}

bool VelmorVerbAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // A key typed while the window's focus events were still settling belongs to the open field.
    if (passKeyToWaitingField (key))
        return true;

    const auto mods = key.getModifiers();
    if (!mods.isCommandDown())
        return false;

    // While a field edits, its own undo and redo keys stay with it even when it has nothing to
    // undo: they must never step the parameters behind the field's back.
    const auto code = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());
    if (isTextFieldEditing())
        return code == 'Z' || code == 'Y';

    // Whatever the key, the live values go into the tree first, so a later step cannot absorb them.
    processor.flushParameterState();

    if (code == 'Z')
    {
        if (mods.isShiftDown())
            redo();
        else
            undo();
        return true;
    }

    if (code == 'Y')
    {
        redo();
        return true;
    }

    return false;
}

void VelmorVerbAudioProcessorEditor::undo()
{
    processor.undo();
}

void VelmorVerbAudioProcessorEditor::redo()
{
    processor.redo();
}
