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
    // Debian's fonts-ipafont-gothic (scripts/setup.sh installs it): the proportional face reads
    // better in Latin captions than the fixed-pitch one.
    return {"IPAPGothic", "IPAGothic", "Noto Sans CJK JP", "IPAexGothic"};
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
