/*
 * Maps a reader's name to a newly made check of that reader, and any other name to null.
 */
#include "ReaderChecks.h"

std::unique_ptr<ReaderCheck> makeReaderCheck (const juce::String& name)
{
    if (name == "state")
        return makeStateCheck();
    if (name == "presets")
        return makePresetFileCheck();
    if (name == "window")
        return makeWindowFileCheck();
    if (name == "feed")
        return makeFeedCheck();
    return nullptr;
}
