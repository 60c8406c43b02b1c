#pragma once

#include "GraphDrawing.h"
#include "measure/AnalysisResult.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// The TONE view: the balance of the reverb alone across the spectrum on top, the ring time of
// seven octave bands below it, and a readout that calls the lows muddy or clean. What it draws is
// worked out by the plain functions here, so it can be checked without a window; the two draw
// functions only paint what they give.
namespace ToneView
{
// Ring times of the three regions the readout talks about, and what they say about mud.
struct Summary
{
    float lows = 0.0f;  // mean of 125 and 250 Hz, seconds
    float mids = 0.0f;  // 1 kHz, seconds
    float highs = 0.0f; // mean of 4 and 8 kHz, seconds
    bool muddy = false; // the lows ring (almost) as long as the mids, loud enough and long enough to blur
    bool clean = false; // the lows are gone well before the mids
    float ringScale = 0.0f;
};

// Lows ringing as long as the mids only blur the low end when there is something to blur: both
// low bands must sit no more than 12 dB below the mids (LOW CUT high up leaves them far below),
// and the mids must ring 0.3 s or longer (shorter, nothing lingers into the next note).
constexpr float quietLowsDb = -12.0f;
constexpr float shortestLingeringSeconds = 0.3f;

// An invalid result counts as all times 0 and neither verdict; a result without the tone
// analysis has only the mids and no verdict either.
Summary summarise (const AnalysisResult&);

struct Layout
{
    bool drawn = false; // narrow graphs show only the frame
    juce::Rectangle<float> axisStrip;
    float plotLeft = 0.0f, plotWidth = 0.0f;
    juce::Rectangle<float> balance, ring; // both span the plot columns
};

Layout layoutFor (juce::Rectangle<float> graphArea);

float xOfHz (const Layout&, double hz);
float balanceY (const Layout&, float db);

// The ring plot: the caption row on top, bars standing on `bottom`, at most `barRange` high.
struct RingGeometry
{
    float labelHeight = 0.0f, bottom = 0.0f, barRange = 0.0f;
    float decayY = 0.0f; // the DECAY reference line
};

RingGeometry ringGeometry (const Layout&, const AnalysisResult&, const Summary&);

struct Bar
{
    float centreX = 0.0f;
    juce::Rectangle<float> body, cap;
    juce::Colour colour;
    juce::String value; // the time above the bar
    juce::String name;  // the band in the axis strip
};

std::array<Bar, AnalysisResult::numBands> barsFor (const Layout&, const AnalysisResult&, const Summary&);

// "-" for no time, one decimal below ten seconds, whole seconds from there on.
juce::String barValueText (float seconds);
// 125, 250, 500, 1k, 2k, 4k, 8k.
juce::String bandName (double hz);

// What the readout column shows under the three ring times.
struct Readout
{
    juce::String lows, mids, highs;
    juce::Colour lowsColour;
    int numVerdictBlocks = 0; // 0 without a valid result with the tone analysis
    std::array<GraphDrawing::TextBlock, 2> verdict;
};

Readout readoutFor (const AnalysisResult&);

void drawPicture (juce::Graphics&, juce::Rectangle<float> graphArea, const AnalysisResult&);
void drawReadout (juce::Graphics&, juce::Rectangle<float> readoutArea, const AnalysisResult&);
} // namespace ToneView
