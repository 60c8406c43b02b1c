#pragma once

#include <juce_core/juce_core.h>

/** The editor's fixed texts: the Japanese tooltips of the controls that are not parameters (the
    parameters' own are in their table), and the maker's page. */
namespace EditorTexts
{
juce::String aTooltip();
juce::String bTooltip();
juce::String copyTooltip();

/** "See the maker's other plug-ins", followed by a short list of them in parentheses. */
juce::String brandTooltip();

/** The maker's page of its plug-ins (fixed at build time). */
juce::String makerPage();
} // namespace EditorTexts
