#include "InterfaceTypeface.h"

namespace velmor
{
juce::StringArray interfaceTypefaceCandidates()
{
#if JUCE_WINDOWS
    // "Yu Gothic UI" ships with every Windows since 8.1; "Meiryo UI" covers Windows 7.
    return {"Yu Gothic UI", "Meiryo UI"};
#elif JUCE_MAC
    return {"Hiragino Sans", "Hiragino Kaku Gothic ProN"};
#else
    // Debian's fonts-migmix (scripts/setup.sh installs it) covers Latin and every Japanese text of
    // the editor, full-width signs included, and has a real bold face for the meter's numbers and
    // the section titles. The framework scans only single-face font files and draws no fake bold,
    // so the collections of Noto CJK are out of reach and the IPA faces (regular only) stay as
    // fallbacks; of those, the proportional one reads better in Latin captions.
    return {"MigMix 2P", "IPAPGothic", "IPAGothic", "IPAexGothic"};
#endif
}

juce::String chooseInterfaceTypeface (const juce::StringArray& candidates, const juce::StringArray& installedFamilies)
{
    for (auto& name : candidates)
        if (installedFamilies.contains (name))
            return name;

    return {};
}

const juce::String& interfaceTypefaceName()
{
    static const juce::String name = chooseInterfaceTypeface (interfaceTypefaceCandidates(), juce::Font::findAllTypefaceNames());
    return name;
}

void useInterfaceTypeface (juce::LookAndFeel& lookAndFeel)
{
    if (interfaceTypefaceName().isNotEmpty())
        lookAndFeel.setDefaultSansSerifTypefaceName (interfaceTypefaceName()); // clears the typeface cache only when it changes
}

void useInterfaceTypefaceEverywhere()
{
    useInterfaceTypeface (juce::LookAndFeel::getDefaultLookAndFeel());
}
} // namespace velmor
