#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** What the plug-in reads from outside, fed with one input at a time: the fuzz targets run these
    under libFuzzer, and the tests replay the stored corpora through the same code.

    A check runs the real reader on the input and then tests what must hold for any input (a
    restored state saves and restores to itself, a rewrite of the preset file keeps every preset
    that could be read, ...). Crashes and sanitizer reports end the process; a broken rule comes
    back as a description of what went wrong. */
class ReaderCheck
{
public:
    virtual ~ReaderCheck() = default;

    /** Empty when the reader behaved, otherwise what it did wrong with this input. */
    virtual juce::String run (const void* data, size_t size) = 0;
};

/** The check of one reader by the name that its fuzz target and its corpus folder carry too:
    "state" (the host's state blob), "presets" (the user preset file), "window" (the window
    settings file), "feed" (the update feed and its version texts); null for another name.

    The plug-in's checks need the framework initialised (a message manager); the program points
    `UserPresetStore`'s base folder away from the user's own folder before it makes them, so the
    processors they create read no presets. */
std::unique_ptr<ReaderCheck> makeReaderCheck (const juce::String& name);

std::unique_ptr<ReaderCheck> makeStateCheck();
std::unique_ptr<ReaderCheck> makePresetFileCheck();
std::unique_ptr<ReaderCheck> makeWindowFileCheck();
std::unique_ptr<ReaderCheck> makeFeedCheck();
