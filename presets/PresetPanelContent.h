#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** What the preset panel shows, apart from where: its texts in both languages, its colours and
    the grouping of the factory programs into categories. */
namespace PresetPanelContent
{
struct Texts
{
    juce::String title;
    juce::String saveCard;
    juce::String namePrompt;
    juce::String confirm;
    juce::String alertTitle;
    juce::String alertMessage;
    juce::String close; // screen-reader titles of the two "X" buttons
    juce::String cancel;
};

/** The panel's texts in English (`english` true) or Japanese. */
const Texts& texts (bool english);

/** The category of user presets; the same in both languages. */
inline constexpr const char* userCategory = "My Presets";

/** The factory categories in order of first appearance in the program table, then "My Presets". */
juce::StringArray categories();

/** Indices of the factory programs whose category is exactly `category`, in table order. */
std::vector<int> programsInCategory (const juce::String& category);

/** The accent of category `index` (the colours repeat after eleven). */
juce::Colour categoryColour (int index);

inline const juce::Colour userCardColour{0xff8fa0b8};
inline const juce::Colour presetCardBackground{0xff232a38};
inline const juce::Colour saveCardBackground{0xff1c2431};
inline const juce::Colour captionGrey{0xff7f8a9c};
inline const juce::Colour deleteRed{0xffe0565f};
inline const juce::Colour focusBlue{0xff4a90e2};

/** A card's background under the mouse: every channel a tenth of the way closer to white. */
juce::Colour hovered (juce::Colour background);
} // namespace PresetPanelContent
