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

// The maker's other plug-ins, named plainly by what they do.
constexpr const char* otherPlugIns = "イコライザー・コンプレッサー・ディレイ";
} // namespace

namespace EditorTexts
{
juce::String aTooltip() { return utf8 ("A の設定に切り替える"); }

juce::String bTooltip() { return utf8 ("B の設定に切り替える"); }

juce::String copyTooltip() { return utf8 ("いまの設定を反対側へ写す（反対側は上書きされます。UNDO で戻せます）"); }

juce::String brandTooltip()
{
    return utf8 ("VELMOR のほかのプラグインを見る") + utf8 ("（") + utf8 (otherPlugIns) + utf8 ("）");
}

juce::String makerPage() { return VELMOR_MAKER_PAGE; }
} // namespace EditorTexts
