#include "TextWrap.h"

namespace TextWrap
{
namespace
{
enum class Kind
{
    space,
    wide,    // Japanese and Chinese characters, kana, full-width forms: a line may break around them
    word,    // letters, digits and the narrow symbols of Latin text: words and numbers stay whole
    opening, // a line never ends after these
    closing  // a line never starts with these
};

bool isWideCode (juce::juce_wchar c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF)
           || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF)
           || (c >= 0x20000 && c <= 0x3FFFF);
}

bool isOpening (juce::juce_wchar c)
{
    static const juce::String openings = juce::String::fromUTF8 ("([{\xe2\x80\x98\xe2\x80\x9c"    // ( [ { ‘ “
                                                                 "（「『【〔〈《［｛〘〖｟｢");
    return openings.containsChar (c);
}

bool isClosing (juce::juce_wchar c)
{
    // Closing brackets and quotes, punctuation, the marks that follow a number, small kana, the
    // long-vowel and iteration marks: a line that starts with one of them looks broken.
    static const juce::String closings = juce::String::fromUTF8 (")]},.:;!?%\xe2\x80\x99\xe2\x80\x9d"  // ) ] } , . : ; ! ? % ’ ”
                                                                 "）」』】〕〉》］｝〙〗｠｣"
                                                                 "、。，．・：；？！％‰℃°′″｡､･"
                                                                 "ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
                                                                 "ーｰ々〻ゝゞヽヾ‐゠–〜～…‥");
    return closings.containsChar (c);
}

Kind kindOf (juce::juce_wchar c)
{
    if (c == ' ' || c == '\t' || c == 0x3000)
        return Kind::space;
    if (isClosing (c))
        return Kind::closing;
    if (isOpening (c))
        return Kind::opening;
    return isWideCode (c) ? Kind::wide : Kind::word;
}

bool canBreakBetween (juce::juce_wchar before, juce::juce_wchar after)
{
    const auto a = kindOf (before);
    const auto b = kindOf (after);

    if (b == Kind::closing || a == Kind::opening)
        return false;
    if (a == Kind::wide || b == Kind::wide)
        return true;
    if (b == Kind::opening)
        return isWideCode (after) || a == Kind::closing;
    if (a == Kind::closing)
        return isWideCode (before); // after "。" or "）" anything may follow; "1.0" stays whole
    return false;
}

/** One paragraph as code points: `juce::String` reaches a character by counting from the start. */
struct Chars
{
    explicit Chars (const juce::String& text)
    {
        for (auto c : text)
            codes.push_back (c);
    }

    int length() const { return (int) codes.size(); }
    juce::juce_wchar operator[] (int i) const { return codes[(size_t) i]; }
    juce::String range (int start, int end) const
    {
        return start >= end ? juce::String() : juce::String (juce::CharPointer_UTF32 (codes.data() + start), (size_t) (end - start));
    }

    std::vector<juce::juce_wchar> codes;
};

/** The units that follow a number after a space in the editor's texts and in release notes. */
bool isUnit (const juce::String& word)
{
    static const juce::StringArray units{"dB", "dBFS", "LUFS", "Hz", "kHz", "ms", "s", "sec", "min", "%", "px", "pt",
                                         "bpm", "ct", "st", "kB", "MB", "GB", juce::String::fromUTF8 ("％"),
                                         juce::String::fromUTF8 ("秒"), juce::String::fromUTF8 ("ミリ秒"),
                                         juce::String::fromUTF8 ("分"), juce::String::fromUTF8 ("倍")};
    return units.contains (word);
}

/** May a line break in the run of spaces between the characters at `before` and `after`? Not
    between a number and its unit ("60 dB", "0 %"), nor before closing punctuation or after an
    opening bracket. */
bool canBreakAtSpaces (const Chars& text, int before, int after)
{
    if (kindOf (text[after]) == Kind::closing)
        return false;
    if (kindOf (text[before]) == Kind::opening)
        return false;
    if (!juce::CharacterFunctions::isDigit (text[before]))
        return true;

    // The word after the spaces, up to the next space or a change between narrow and wide.
    auto end = after + 1;
    while (end < text.length() && kindOf (text[end]) != Kind::space && kindOf (text[end]) != Kind::closing
           && isWideCode (text[end]) == isWideCode (text[after]))
        ++end;
    return !isUnit (text.range (after, end));
}

/** Pieces of one paragraph that a line never breaks inside: [start, end) with its trailing
    spaces up to `spacesEnd`. */
struct Piece
{
    int start, end, spacesEnd;
};

std::vector<Piece> piecesOf (const Chars& text)
{
    std::vector<Piece> pieces;
    const auto length = text.length();
    int start = 0;
    int i = 0;
    while (i < length)
    {
        // Through the characters that a line may not break between.
        while (i + 1 < length && kindOf (text[i + 1]) != Kind::space && kindOf (text[i]) != Kind::space
               && !canBreakBetween (text[i], text[i + 1]))
            ++i;

        int end = kindOf (text[i]) == Kind::space ? i : i + 1;
        int spacesEnd = end;
        while (spacesEnd < length && kindOf (text[spacesEnd]) == Kind::space)
            ++spacesEnd;

        const auto atSpaces = spacesEnd > end;
        if (spacesEnd < length && atSpaces && end > start && !canBreakAtSpaces (text, end - 1, spacesEnd))
        {
            i = spacesEnd; // the piece goes on after the spaces
            continue;
        }

        pieces.push_back ({start, end, spacesEnd});
        start = i = spacesEnd;
    }
    return pieces;
}

/** Splits a piece too wide for any line between its characters. Closing punctuation is kept off
    the start of a line and opening brackets off its end: the break moves back, or, where it
    cannot, forward (the line then runs long). Returns the ends of the parts but the last. */
std::vector<int> splitWidePiece (const Chars& text, const Piece& piece, float maxWidth,
                                 const std::function<float (const juce::String&)>& measure)
{
    std::vector<int> ends;
    int lineStart = piece.start;
    float width = 0.0f;
    for (int i = piece.start; i < piece.end;)
    {
        const auto w = measure (text.range (i, i + 1));
        if (width + w <= maxWidth || i == lineStart)
        {
            width += w;
            ++i;
            continue;
        }

        // Neither a closing mark at the start of the next line nor an opening one at the end of this.
        const auto badBreak = [&text] (int at)
        { return kindOf (text[at]) == Kind::closing || kindOf (text[at - 1]) == Kind::opening; };
        auto at = i;
        while (at > lineStart + 1 && badBreak (at))
            --at;
        if (badBreak (at))
            for (at = i; at < piece.end && badBreak (at);)
                ++at;
        if (at >= piece.end)
            break;

        ends.push_back (at);
        lineStart = i = at;
        width = 0.0f;
    }
    return ends;
}

void wrapParagraph (const juce::String& paragraph, float maxWidth, const std::function<float (const juce::String&)>& measure,
                    juce::StringArray& lines)
{
    const Chars text (paragraph);
    if (text.length() == 0)
    {
        lines.add ({});
        return;
    }

    int lineStart = 0;
    float lineWidth = 0.0f;   // without the spaces at its end
    float spacesWidth = 0.0f; // the spaces at its end

    for (const auto& piece : piecesOf (text))
    {
        const auto width = measure (text.range (piece.start, piece.end));
        const auto empty = piece.start == lineStart;

        if (!empty && lineWidth + spacesWidth + width > maxWidth)
        {
            lines.add (text.range (lineStart, piece.start));
            lineStart = piece.start;
            lineWidth = 0.0f;
        }
        else if (!empty)
        {
            lineWidth += spacesWidth;
        }

        if (width > maxWidth)
        {
            for (auto end : splitWidePiece (text, piece, maxWidth, measure))
            {
                lines.add (text.range (lineStart, end));
                lineStart = end;
            }
            lineWidth = measure (text.range (lineStart, piece.end));
        }
        else
        {
            lineWidth += width;
        }

        spacesWidth = piece.spacesEnd > piece.end ? measure (text.range (piece.end, piece.spacesEnd)) : 0.0f;
    }

    lines.add (text.range (lineStart, text.length()));
}
} // namespace

bool canBreakAfter (const juce::String& text, int index)
{
    const Chars chars (text);
    if (index < 0 || index + 1 >= chars.length())
        return false;
    return canBreakBetween (chars[index], chars[index + 1]);
}

juce::StringArray wrap (const juce::String& text, float maxWidth, const std::function<float (const juce::String&)>& measure)
{
    juce::StringArray lines;
    auto start = text.getCharPointer();
    for (auto p = start;; ++p)
    {
        const auto c = *p;
        if (c == 0 || c == '\n' || c == '\r')
        {
            wrapParagraph (juce::String (start, p), maxWidth, measure, lines);
            if (c == 0)
                return lines;
            if (c == '\r' && *(p + 1) == '\n')
                ++p;
            start = p + 1;
        }
    }
}

juce::String withLineBreaks (const juce::String& text, float maxWidth, const std::function<float (const juce::String&)>& measure)
{
    return wrap (text, maxWidth, measure).joinIntoString ("\n");
}
} // namespace TextWrap
