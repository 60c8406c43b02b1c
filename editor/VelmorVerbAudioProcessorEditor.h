#pragma once

#include "LabeledKnob.h"
#include "VelmorScaledEditor.h"
#include "VerbLookAndFeel.h"
#include "VerbMeter.h"
#include "graph/VerbGraph.h"
#include "plugin/PresetSelection.h"
#include "plugin/VelmorVerbAudioProcessor.h"
#include "presets/PresetComboBox.h"
#include "presets/PresetPanel.h"
#include "update/DownloadPage.h"

#include <array>
#include <memory>

/** The plug-in's editor: a header with the product name and version, the preset and A/B row,
    the reverb graph and level meter, and the SPACE, COLOR and MIX panels of controls, all on the
    fixed 900 x 480 canvas of the scaled base. Everything that must outlive the window lives in
    the processor; the editor mirrors it, polling on every tick. Message thread only. */
class VelmorVerbAudioProcessorEditor : public VelmorScaledEditor
{
public:
    /** The square-grid button that opens the preset browser. */
    class GridButton : public juce::Button
    {
    public:
        GridButton();
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    };

    explicit VelmorVerbAudioProcessorEditor (VelmorVerbAudioProcessor& processor);

    /** An editor whose window settings live under `settingsBaseFolder` (tests). */
    VelmorVerbAudioProcessorEditor (VelmorVerbAudioProcessor& processor, const juce::File& settingsBaseFolder);

    ~VelmorVerbAudioProcessorEditor() override;

    juce::ValueTree getSettingsTree() override;
    void layoutCanvas() override;
    void paintCanvas (juce::Graphics& g) override;
    juce::Component* getOverlayComponent() override;
    void timerTick() override;
    bool keyPressed (const juce::KeyPress& key) override;

    /** The flat colour of the SPACE, COLOR and MIX panels, under the knobs. */
    static constexpr juce::uint32 panelColour = 0xFF161B26;

    /** Where every control sits on the canvas, computed without a window. */
    struct Layout
    {
        juce::Rectangle<int> undo, redo, brand, prev, presetBox, next, presets, a, b, copy, init;
        juce::Rectangle<int> graph, meter, space, color, mix;
        juce::Rectangle<int> spaceLabel, typeLabel, typeBox, colorLabel, mixLabel;
        std::array<juce::Rectangle<int>, numKnobs> knobs; // in the order of knobParam
    };
    static Layout computeLayout();

    /** The caption and the knobs of a panel laid out in `panel`: the label on top, `numKnobs`
        knobs side by side below it, the last one taking what integer division leaves. */
    struct PanelLayout
    {
        juce::Rectangle<int> label;
        std::array<juce::Rectangle<int>, 3> knobs;
    };
    static PanelLayout layoutPanel (juce::Rectangle<int> panel, int numKnobs);

    /** The colour of the inactive A/B button while the copy flash has `flashTicks` ticks to go. */
    static juce::Colour inactiveSlotColour (int flashTicks);

    /** The index `stepPreset` moves to among `numItems` items from `selectedIndex` (-1: none). */
    static int steppedIndex (int numItems, int selectedIndex, int delta);

    /** The address of the maker's page of its plug-ins, opened by the brand button. */
    static juce::String makerPage();

    void stepPreset (int delta);
    void openPresetPanel();

    /** Opens web pages for the brand button; by default the system's web browser. */
    velmor::PageLauncher openPage;

    // The controls, for tests and for the host's accessibility.
    LabeledKnob& getKnob (int index) const { return *knobs[(size_t) index]; }
    VerbGraph& getGraph() const { return *graph; }
    VerbMeter& getMeter() const { return *meter; }
    PresetPanel* getPresetPanel() const { return presetPanel.get(); }

    int getCopyFlash() const noexcept { return copyFlash; }
    juce::TooltipWindow& getTooltipWindow() noexcept { return tooltipWindow; }

private:
    void createPresetRow();
    void createABRow();
    void createKnobs();
    void createPresetPanel();

    void refreshABButtons();
    void rebuildPresetList();
    void refreshPresetBox();
    void presetBoxChanged();
    void selectSlot (int slot);
    void copyToInactive();
    void undo();
    void redo();

    static void setupSectionLabel (juce::Label& label, const SectionStyle& section);
    static void drawSectionPanel (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour accent);

    // Members in construction order: the look-and-feel outlives every control that draws with it.
    VelmorVerbAudioProcessor& processor;
    VerbLookAndFeel lookAndFeel;
    juce::TooltipWindow tooltipWindow{this, 700};
    std::unique_ptr<VerbGraph> graph;
    std::unique_ptr<VerbMeter> meter;
    std::array<std::unique_ptr<LabeledKnob>, numKnobs> knobs;

public:
    juce::Label typeLabel;
    juce::ComboBox typeBox;

private:
    std::unique_ptr<juce::ComboBoxParameterAttachment> typeAttachment;

public:
    juce::TextButton prevButton{"<"}, nextButton{">"}, initButton{"INIT"};
    juce::TextButton brandButton{"VELMOR"};
    PresetComboBox presetBox;
    GridButton presetsButton;

private:
    std::unique_ptr<PresetPanel> presetPanel;

public:
    juce::TextButton aButton{"A"}, bButton{"B"}, copyButton{"A>B"};

private:
    int copyFlash = 0;
    int shownSlot = -1;
    PresetSelection shownSelection{-99, {}};

public:
    juce::TextButton undoButton{"UNDO"}, redoButton{"REDO"};

private:
    bool useEnglish = true; // the preset panel's messages
    juce::Rectangle<int> graphRect, spaceRect, colorRect, mixRect;

public:
    juce::Label spaceLabel, colorLabel, mixLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmorVerbAudioProcessorEditor)
};
