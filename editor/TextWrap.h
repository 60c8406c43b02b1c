#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Line breaking for the editor's mixed Japanese and English texts (tooltips, the update notes).
    A line may break at spaces and between Japanese characters, never inside a word or a number,
    never between a number and its unit ("60 dB", "0 %", "100％"), never before closing
    punctuation, small kana and the like ("。", "、", "）", "」", "％", "ッ", "ー") and never after
    an opening bracket ("（", "「"): the usual Japanese rules. The text itself is never changed:
    the lines, joined, give it back exactly. */
namespace TextWrap
{
/** True when a line may end after the character at `index` and the next one start at
    `index + 1` (spaces themselves: see `wrap`). */
bool canBreakAfter (const juce::String& text, int index);

/** Splits `text` into lines at its own line breaks (which end their line and are not part of
    it) and wherever a line would grow wider than `maxWidth`, at the best place the rules allow.
    `measure` gives the width of a piece of text. Spaces where a line breaks stay at the end of
    the line they follow and are not counted in its width. A piece with no allowed break wider
    than a whole line is broken between characters, still never before closing punctuation
    where that can be helped. */
juce::StringArray wrap (const juce::String& text, float maxWidth, const std::function<float (const juce::String&)>& measure);

/** `wrap`'s lines joined with line breaks: the text as a box that does not wrap by itself
    shows it. */
juce::String withLineBreaks (const juce::String& text, float maxWidth, const std::function<float (const juce::String&)>& measure);
} // namespace TextWrap
