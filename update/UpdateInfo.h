#pragma once

#include <juce_core/juce_core.h>

/** A newer version named by the update feed: whether there is one, its version text, the page
    to open for the download and its change log. */
struct UpdateInfo
{
    bool available = false;
    juce::String version;
    juce::String url;
    juce::String notes;
};
