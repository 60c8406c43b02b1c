// The main editor's layout, texts and picture, checked on the real editor of a real processor.
#include "EditorTestSupport.h"
#include "MainEditorLayoutTable.h"
#include "MainEditorSupport.h"
#include "plugin/ParameterLayout.h"
#include "update/DownloadPage.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
using Rect = juce::Rectangle<int>;

juce::Component* componentNamed (VelmorVerbAudioProcessorEditor& e, const juce::String& name)
{
    const std::pair<const char*, juce::Component*> controls[] = {
        {"undo", &e.undoButton},   {"redo", &e.redoButton},   {"brand", &e.brandButton},   {"prev", &e.prevButton},
        {"presetBox", &e.presetBox}, {"next", &e.nextButton}, {"presets", &e.presetsButton}, {"A", &e.aButton},
        {"B", &e.bButton},         {"copy", &e.copyButton},   {"init", &e.initButton},     {"graph", &e.getGraph()},
        {"meter", &e.getMeter()},  {"SPACE", &e.spaceLabel},  {"TYPE", &e.typeLabel},     {"type box", &e.typeBox},
        {"COLOR", &e.colorLabel},  {"MIX", &e.mixLabel},
    };
    for (const auto& [controlName, component] : controls)
        if (name == controlName)
            return component;

    // The knobs go by their parameter's id.
    for (size_t i = 0; i < numKnobs; ++i)
        if (name == specOf (knobParam (i)).id)
            return &e.getKnob ((int) i);
    return nullptr;
}

TEST_F (MainEditorTest, EveryControlSitsWhereTheLayoutTablePutsIt)
{
    auto& e = *editor;
    for (const auto& row : MainEditorLayoutTable::rows)
    {
        auto* component = componentNamed (e, row.name);
        ASSERT_NE (component, nullptr) << row.name;
        EXPECT_EQ (component->getParentComponent(), &e.getCanvas()) << row.name;
        EXPECT_EQ (component->getBounds(), row.bounds()) << row.name;
        EXPECT_TRUE (component->isVisible()) << row.name;
    }

    // Tooltips are drawn inside the canvas, so they scale with the editor.
    EXPECT_EQ (e.getTooltipWindow().getParentComponent(), &e.getCanvas());

    const auto layout = VelmorVerbAudioProcessorEditor::computeLayout();
    const Rect panels[] = {layout.space, layout.color, layout.mix};
    for (size_t i = 0; i < MainEditorLayoutTable::panels.size(); ++i)
        EXPECT_EQ (panels[i], MainEditorLayoutTable::panels[i].bounds()) << MainEditorLayoutTable::panels[i].name;
}

// What any layout must keep, whatever the numbers: a hand can reach every control, no control
// hides another, and each knob stands on the panel of its own section.
TEST_F (MainEditorTest, ControlsStayOnTheCanvasApartAndOnTheirOwnPanels)
{
    auto& e = *editor;
    const Rect canvas (0, 0, MainEditorLayoutTable::canvasWidth, MainEditorLayoutTable::canvasHeight);
    EXPECT_EQ (e.getCanvas().getLocalBounds(), canvas);

    std::vector<std::pair<juce::String, Rect>> placed;
    for (auto* child : e.getCanvas().getChildren())
        if (child->isVisible() && child != &e.getTooltipWindow())
            placed.emplace_back (child->getTitle().isNotEmpty() ? child->getTitle() : child->getName(), child->getBounds());
    ASSERT_GE (placed.size(), MainEditorLayoutTable::rows.size());

    for (size_t i = 0; i < placed.size(); ++i)
    {
        EXPECT_FALSE (placed[i].second.isEmpty()) << placed[i].first;
        EXPECT_TRUE (canvas.contains (placed[i].second)) << placed[i].first;
        for (size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE (placed[i].second.intersects (placed[j].second)) << placed[i].first << " and " << placed[j].first;
    }

    const auto layout = VelmorVerbAudioProcessorEditor::computeLayout();
    const Rect panels[] = {layout.space, layout.color, layout.mix};
    for (size_t i = 0; i < numKnobs; ++i)
    {
        const auto& spec = specOf (knobParam (i));
        EXPECT_TRUE (panels[(size_t) spec.section].contains (e.getKnob ((int) i).getBounds())) << spec.id;
    }
    EXPECT_TRUE (layout.space.contains (e.typeBox.getBounds()));
}

TEST (MainEditorPanelLayout, PanelsShareTheirInnerWidthAndNeverGoNegative)
{
    // COLOR: thirds of 274 are 91, 91 and what is left, 92.
    const auto color = VelmorVerbAudioProcessorEditor::layoutPanel ({396, 336, 290, 138}, 3);
    EXPECT_EQ (color.label, Rect (404, 342, 274, 22));
    EXPECT_EQ (color.knobs[0], Rect (404, 364, 91, 104));
    EXPECT_EQ (color.knobs[2], Rect (586, 364, 92, 104));

    // A panel smaller than its insets: everything empty at the inset corner, nothing negative.
    const auto tiny = VelmorVerbAudioProcessorEditor::layoutPanel ({10, 10, 12, 9}, 2);
    EXPECT_EQ (tiny.label, Rect (18, 16, 0, 0));
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_GE (tiny.knobs[(size_t) i].getWidth(), 0);
        EXPECT_GE (tiny.knobs[(size_t) i].getHeight(), 0);
    }

    // A low panel: the label takes what height there is, the knobs none.
    const auto low = VelmorVerbAudioProcessorEditor::layoutPanel ({0, 0, 100, 30}, 2);
    EXPECT_EQ (low.label, Rect (8, 6, 84, 18));
    EXPECT_EQ (low.knobs[0].getHeight(), 0);
}

TEST_F (MainEditorTest, TooltipsAreTheJapaneseTextsOfTheirControls)
{
    auto& e = *editor;
    const auto u = [] (const char* text)
    { return juce::String::fromUTF8 (text); };

    const juce::String knobTexts[] = {
        u ("空間の大きさ。大きいほど反射の間隔が広く、ゆったり響きます"),
        u ("響きが 60 dB 小さくなるまでの長さ（秒）。短くすると、次の音へのかぶり（琥珀）が減ります"),
        u ("原音から響きが始まるまでの間。少し空けると、原音（歌の言葉）がはっきりします"),
        u ("響きに入れる低い音を削ります。こもり・低音のにごりを防ぎます（原音には効きません）"),
        u ("低い音の響きを、中域より早く消します。上げると低音のにごり（こもり）が減ります。0 %＝中域と同じ長さ（TONE タブで長さが見えます・原音には効きません）"),
        u ("高い音の響きを、中域より早く消します。上げると暗く柔らかく、下げると明るく抜けます。0 %＝中域と同じ長さ（原音には効きません）"),
        u ("原音が鳴っている間は響きを下げ、途切れたところで戻します。上げると、かぶり（琥珀）が減ります"),
        u ("原音と響きの混ぜ具合。0 %＝原音だけ（完全に元の音）／100 %＝響きだけ（センドで使うとき）"),
    };
    const char* captions[] = {"SIZE", "DECAY", "PRE-DELAY", "LOW CUT", "LOW DAMP", "HIGH DAMP", "DUCK", "MIX"};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (e.getKnob (i).label.getText(), captions[i]);
        EXPECT_EQ (e.getKnob (i).slider.getTooltip(), knobTexts[i]) << captions[i];
        EXPECT_EQ (e.getKnob (i).label.getTooltip(), knobTexts[i]) << captions[i];
    }

    struct Case
    {
        const char* name;
        juce::SettableTooltipClient* control;
        juce::String text;
    };
    // clang-format off
    const Case cases[] = {
        {"type",    &e.typeBox,       u ("響きの種類。Room＝小さな部屋（早い反射が多い）／Hall＝広いホール（長く広がる）／Plate＝鉄板（明るく密な響き。ボーカル・スネアの定番）")},
        {"A",       &e.aButton,       u ("A の設定に切り替える")},
        {"B",       &e.bButton,       u ("B の設定に切り替える")},
        {"copy",    &e.copyButton,    u ("いまの設定を反対側へ写す（反対側は上書きされます。UNDO で戻せます）")},
        {"prev",    &e.prevButton,    {}},
        {"next",    &e.nextButton,    {}},
        {"init",    &e.initButton,    {}},
        {"presets", &e.presetsButton, {}},
        {"undo",    &e.undoButton,    {}},
        {"redo",    &e.redoButton,    {}},
        {"box",     &e.presetBox,     {}},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ (c.control->getTooltip(), c.text) << c.name;

    // The brand button: the fixed sentence, then the list of plug-ins in full-width parentheses.
    const auto brand = e.brandButton.getTooltip();
    EXPECT_TRUE (brand.startsWith (u ("VELMOR のほかのプラグインを見る（"))) << brand;
    EXPECT_TRUE (brand.endsWith (u ("）")));
    EXPECT_GT (brand.length(), u ("VELMOR のほかのプラグインを見る（）").length());

    // The copy button keeps its tooltip when it reads "B>A".
    e.bButton.onClick();
    ASSERT_EQ (e.copyButton.getButtonText(), "B>A");
    EXPECT_EQ (e.copyButton.getTooltip(), cases[3].text);
}

TEST_F (MainEditorTest, ControlTextsAndTheTypeChoices)
{
    auto& e = *editor;
    EXPECT_EQ (e.brandButton.getButtonText(), "VELMOR");
    EXPECT_EQ (e.presetBox.getTextWhenNothingSelected(), juce::String::fromUTF8 ("\u2014"));
    EXPECT_EQ (e.typeLabel.getText(), "TYPE");
    EXPECT_EQ (e.spaceLabel.getText() + e.colorLabel.getText() + e.mixLabel.getText(), "SPACECOLORMIX");
    ASSERT_EQ (e.typeBox.getNumItems(), 3);
    EXPECT_EQ (e.typeBox.getItemText (2), "Plate");
    EXPECT_EQ (e.typeBox.getItemId (2), 3);

    // The type box drives the parameter and follows it.
    e.typeBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (parameter ("type").getCurrentValueAsText(), "Plate");
    parameter ("type").setValueNotifyingHost (0.0f);
    EXPECT_EQ (e.typeBox.getSelectedId(), 1);
}

TEST_F (MainEditorTest, BrandButtonOpensTheMakersPageOnly)
{
    juce::StringArray opened;
    editor->openPage = [&] (const juce::URL& url)
    {
        opened.add (url.toString (true));
        return true;
    };
    editor->brandButton.onClick();

    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0], VelmorVerbAudioProcessorEditor::makerPage());
    EXPECT_TRUE (opened[0].startsWith ("https://"));
    EXPECT_TRUE (velmor::isSafeDownloadPage (opened[0]));
}

// The value boxes sit on their panel without a frame: every pixel of the ring where a frame would
// be drawn (the box's own edge) is the panel's colour.
TEST_F (MainEditorTest, ValueBoxesHaveNoFrame)
{
    const auto image = EditorTest::render (editor->getCanvas());
    const juce::Colour panel (0xFF161B26);

    for (int k = 0; k < 8; ++k)
    {
        auto& knob = editor->getKnob (k);
        const juce::Label* box = nullptr;
        for (auto* child : knob.slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                box = label;
        ASSERT_NE (box, nullptr) << k;

        const auto area = editor->getCanvas().getLocalArea (box, box->getLocalBounds());
        ASSERT_EQ (area.getWidth(), 62) << k;
        ASSERT_EQ (area.getHeight(), 15) << k;

        int framePixels = 0;
        for (int x = area.getX(); x < area.getRight(); ++x)
            for (int y : {area.getY(), area.getBottom() - 1})
                framePixels += EditorTest::countPixels (image, panel, 3, {x, y, 1, 1}) == 0 ? 1 : 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x : {area.getX(), area.getRight() - 1})
                framePixels += EditorTest::countPixels (image, panel, 3, {x, y, 1, 1}) == 0 ? 1 : 0;
        EXPECT_EQ (framePixels, 0) << knob.getTitle();

        // The value itself is still there, in white.
        EXPECT_GT (EditorTest::countPixels (image, juce::Colours::white, 60, area), 10) << knob.getTitle();
    }

    EditorTest::savePicture (image.getClippedImage ({8, 336, 884, 138}), "value-boxes");
}

TEST_F (MainEditorTest, APartOfTheCanvasRepaintedAloneDrawsWhatTheWholeCanvasDraws)
{
    // A turning knob repaints a small part of its panel. Cells of odd sizes tile the canvas so
    // that some fall inside a panel, some across its rounded corners, its accent strip, its edges
    // and the title; each, painted alone over a colour the canvas never uses, must come out as in
    // a whole repaint, within the renderer's rounding of an antialiased edge cut by the clip (up
    // to 3 steps at the fractional scale 0.85, before and after painting inside a panel was made
    // cheaper; a pixel of the wrong colour is 10 or more steps off).
    auto& canvas = editor->getCanvas();
    const auto magenta = juce::Colour (0xFFFF00FF);
    constexpr int tolerance = 3;

    for (const float scale : {0.85f, 1.0f, 2.0f})
    {
        const auto paint = [&] (juce::Rectangle<int> clip)
        {
            juce::Image image (juce::Image::ARGB, juce::roundToInt (900 * scale), juce::roundToInt (480 * scale), true);
            juce::Graphics g (image);
            g.fillAll (magenta);
            g.reduceClipRegion (clip);
            g.addTransform (juce::AffineTransform::scale (scale));
            canvas.paint (g); // the canvas's own picture: the controls on it are tested on their own
            return image;
        };

        const auto whole = paint ({0, 0, juce::roundToInt (900 * scale), juce::roundToInt (480 * scale)});
        const int cellWidth = juce::roundToInt (37 * scale), cellHeight = juce::roundToInt (23 * scale);
        std::vector<juce::Rectangle<int>> cells;

        for (int top = 0; top < whole.getHeight(); top += cellHeight)
            for (int left = 0; left < whole.getWidth(); left += cellWidth)
                cells.push_back ({left, top, cellWidth, cellHeight});

        // And small cells just inside each panel's four corners, where its rounding and its accent lie.
        for (const Rect panel : {Rect (8, 336, 382, 138), Rect (396, 336, 290, 138), Rect (692, 336, 200, 138)})
            for (const int inset : {1, 2, 3, 5})
            {
                const auto inside = panel.reduced (inset);
                for (const auto corner : {inside.getTopLeft(), inside.getTopRight().translated (-16, 0),
                                          inside.getBottomLeft().translated (0, -10), inside.getBottomRight().translated (-16, -10)})
                    cells.push_back ((Rect (corner.x, corner.y, 16, 10).toFloat() * scale).getSmallestIntegerContainer());
            }

        int worst = 0;

        for (const auto& cell : cells)
        {
            const auto part = paint (cell);

            for (int y = cell.getY(); y < std::min (cell.getBottom(), whole.getHeight()); ++y)
                for (int x = cell.getX(); x < std::min (cell.getRight(), whole.getWidth()); ++x)
                {
                    const auto a = whole.getPixelAt (x, y), b = part.getPixelAt (x, y);
                    const int difference = std::max ({std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                                      std::abs (a.getBlue() - b.getBlue())});
                    if (difference > worst)
                        worst = difference;
                    if (difference > tolerance)
                    {
                        EditorTest::savePicture (part, "canvas-part-x" + juce::String (scale));
                        FAIL() << "scale " << scale << ", cell " << cell.toString() << ": pixel " << x << ", " << y << " is "
                               << b.toDisplayString (false) << " alone and " << a.toDisplayString (false) << " in the whole";
                    }
                }
        }

        EXPECT_GT (cells.size(), 400u);
        EXPECT_LE (worst, tolerance) << "scale " << scale;
    }
}

TEST_F (MainEditorTest, PictureShowsHeaderPanelsAndAccentStrips)
{
    const auto image = EditorTest::render (editor->getCanvas());
    EditorTest::savePicture (image, "main-editor-1x");
    ASSERT_EQ (image.getBounds(), Rect (0, 0, 900, 480));

    EXPECT_EQ (image.getPixelAt (3, 476).getARGB(), 0xFF0C0F16u);  // window background
    EXPECT_EQ (image.getPixelAt (12, 460).getARGB(), 0xFF161B26u); // inside SPACE, left of TYPE
    const auto strip = [&] (Rect panel)
    { return image.getPixelAt (panel.getCentreX(), panel.getY() + 1); };
    EXPECT_EQ (strip ({8, 336, 382, 138}).getARGB(), 0xFF4A90E2u);
    EXPECT_EQ (strip ({396, 336, 290, 138}).getARGB(), 0xFF4FBF6Bu);
    EXPECT_EQ (strip ({692, 336, 200, 138}).getARGB(), 0xFFE9608Eu);

    // The product name in white, the version in the caption grey.
    EXPECT_GT (EditorTest::countPixels (image, juce::Colours::white, 8, {16, 0, 190, 46}), 100);
    int versionPixels = 0;
    for (int y = 0; y < 46; ++y)
        for (int x = 206; x < 258; ++x)
            if (const auto p = image.getPixelAt (x, y); p.getBrightness() > 0.3f)
            {
                ++versionPixels;
                EXPECT_LE (p.getRed(), 0x7F + 4); // never brighter than the caption grey
            }
    EXPECT_GT (versionPixels, 30);

    // The grid button: four light squares on its dark face.
    EXPECT_GT (EditorTest::countPixels (image, juce::Colour (0xFF222A37), 4, {682, 8, 28, 30}), 200);
    for (auto [x, y] : {std::pair{692, 19}, std::pair{699, 19}, std::pair{692, 26}, std::pair{699, 26}})
        EXPECT_GT (image.getPixelAt (x, y).getBrightness(), 0.8f) << x << ", " << y;
    EXPECT_LT (image.getPixelAt (695, 22).getBrightness(), 0.3f); // the gap between the squares

    EditorTest::savePicture (EditorTest::render (*editor, 1.0f), "main-editor-window");
}
} // namespace
