/*
 * Supplies the panel's texts in both languages, the category accent colours and the hover tint. It
 * derives the category list and each category's program indices from the factory program table on
 * every call.
 */
#include "PresetPanelContent.h"

#include "plugin/FactoryPrograms.h"

#include <array>

namespace PresetPanelContent
{
namespace
{
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// clang-format off
const Texts& englishTexts()
{
    // The static local is built once, on the first call, and stays in use afterwards.
    static const Texts texts {
        "Presets",
        "+ Save Current",
        "Enter preset name",
        "Save",
        "Could not save presets",
        "Writing to the file failed. Please check the free disk space and the write permission for the folder.",
        "Close",
        "Cancel",
    };
    return texts;
}

const Texts& japaneseTexts()
{
    static const Texts texts {
        utf8 (u8"プリセット"),
        utf8 (u8"＋ 現在を保存"),
        utf8 (u8"プリセット名を入力"),
        utf8 (u8"保存"),
        utf8 (u8"プリセットを保存できませんでした"),
        utf8 (u8"ファイルに書き込めませんでした。保存先の空き容量と、フォルダへの書き込み権限を確認してください。"),
        utf8 (u8"閉じる"),
        utf8 (u8"キャンセル"),
    };
    return texts;
}

// Eleven accents, indexed by category position; `categoryColour` wraps larger or negative indices
// onto them.
constexpr std::array<juce::uint32, 11> categoryColours {
    0xff9aa6b8, 0xffe9608e, 0xffe0a13a, 0xffc069e0, 0xff8b7bf0, 0xff4fbf6b,
    0xff4a90e2, 0xffa9cf4a, 0xff45c0b0, 0xff33c1c9, 0xffe0565f,
};
// clang-format on
} // namespace

const Texts& texts (bool useEnglish)
{
    return useEnglish ? englishTexts() : japaneseTexts();
}

juce::StringArray categories()
{
    juce::StringArray names;
    // The first appearance of each name fixes its place. The user category is appended after the
    // factory names.
    for (const auto& program : getFactoryPrograms())
        names.addIfNotAlreadyThere (juce::String::fromUTF8 (program.category));

    names.add (userCategory);
    return names;
}

std::vector<int> programsInCategory (const juce::String& category)
{
    std::vector<int> indices;
    const auto& programs = getFactoryPrograms();
    for (size_t i = 0; i < programs.size(); ++i)
        if (juce::String::fromUTF8 (programs[i].category) == category)
            indices.push_back ((int) i);

    return indices;
}

juce::Colour categoryColour (int index)
{
    const auto n = (int) categoryColours.size();
    // The double modulo keeps negative indices in range. For example, -1 gives ((-1 % 11) + 11) %
    // 11 = 10.
    return juce::Colour (categoryColours[(size_t) (((index % n) + n) % n)]);
}

juce::Colour hovered (juce::Colour background)
{
    const auto lift = [] (juce::uint8 c)
    { return (juce::uint8) (255.0 - (255.0 - c) / 1.1); };
    return juce::Colour (lift (background.getRed()), lift (background.getGreen()), lift (background.getBlue()), background.getAlpha());
}
} // namespace PresetPanelContent
