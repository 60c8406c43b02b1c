#include "EditorTexts.h"

#ifndef VELMOR_MAKER_PAGE
#define VELMOR_MAKER_PAGE "https://orvik.example/plugins/"
#endif

namespace
{
// The source is UTF-8; the framework's String takes plain char pointers as ASCII only.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

constexpr std::array<const char*, 8> knobTooltips{{
    "空間の大きさ。大きいほど反射の間隔が広く、ゆったり響きます",
    "響きが 60 dB 小さくなるまでの長さ（秒）。短くすると、次の音へのかぶり（琥珀）が減ります",
    "原音から響きが始まるまでの間。少し空けると、原音（歌の言葉）がはっきりします",
    "響きに入れる低い音を削ります。こもり・低音のにごりを防ぎます（原音には効きません）",
    "低い音の響きを、中域より早く消します。上げると低音のにごり（こもり）が減ります。0 %＝中域と同じ長さ（TONE タブで長さが見えます・原音には効きません）",
    "高い音の響きを、中域より早く消します。上げると暗く柔らかく、下げると明るく抜けます。0 %＝中域と同じ長さ（原音には効きません）",
    "原音が鳴っている間は響きを下げ、途切れたところで戻します。上げると、かぶり（琥珀）が減ります",
    "原音と響きの混ぜ具合。0 %＝原音だけ（完全に元の音）／100 %＝響きだけ（センドで使うとき）",
}};

// The maker's other plug-ins, named plainly by what they do.
constexpr const char* otherPlugIns = "イコライザー・コンプレッサー・ディレイ";
} // namespace

namespace EditorTexts
{
juce::String knobTooltip (int index)
{
    return juce::isPositiveAndBelow (index, (int) knobTooltips.size()) ? utf8 (knobTooltips[(size_t) index]) : juce::String();
}

juce::String typeTooltip()
{
    return utf8 ("響きの種類。Room＝小さな部屋（早い反射が多い）／Hall＝広いホール（長く広がる）／Plate＝鉄板（明るく密な響き。ボーカル・スネアの定番）");
}

juce::String aTooltip() { return utf8 ("A の設定に切り替える"); }

juce::String bTooltip() { return utf8 ("B の設定に切り替える"); }

juce::String copyTooltip() { return utf8 ("いまの設定を反対側へ写す（反対側は上書きされます。UNDO で戻せます）"); }

juce::String brandTooltip()
{
    return utf8 ("VELMOR のほかのプラグインを見る") + utf8 ("（") + utf8 (otherPlugIns) + utf8 ("）");
}

juce::String makerPage() { return VELMOR_MAKER_PAGE; }
} // namespace EditorTexts
