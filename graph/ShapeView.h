#pragma once

#include "measure/AnalysisResult.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The SHAPE view: the measured decay after one short click, a zoom on its start (pre-delay and
// early reflections) beside the whole reverb, with a dashed line falling 60 dB in DECAY seconds.
// The plain functions here work out what is drawn; the draw functions only paint it.
namespace ShapeView
{
// The start pane shows the pre-delay plus 120 ms, rounded up to 10 ms.
double earlyWindowSeconds (double predelayMs);

// 10 log10(power) against the loudest frame of the response, or -200 for no power.
float frameLevelDb (const AnalysisResult&, double power);

// The tail's first loudest frame (1 ms frames, so also its time in ms) and its level, the mean
// of the 21 frames around it.
struct TailPeak
{
    int frame = 0;
    float levelDb = -200.0f;
};

TailPeak tailPeak (const AnalysisResult&);

// Whether frame `i` of the early envelope is a local peak (rises into it, does not fall before it).
bool isEarlyPeak (const std::vector<float>& envelope, size_t i);

// "--" without a valid result, "none" without early reflections, else the first and last
// millisecond within 40 dB of the loudest frame ("3-87 ms").
juce::String earlySpanText (const AnalysisResult&);

// Spacing of the time grid of a pane showing `windowSeconds`.
double timeStepSeconds (double windowSeconds, bool startPane);
juce::String timeLabel (double seconds, double step, bool startPane);

struct Layout
{
    bool drawn = false;
    juce::Rectangle<float> axisStrip;
    float labelRowTop = 0.0f, labelRowHeight = 0.0f;
    juce::Rectangle<float> plot; // both panes with the gap between them
    juce::Rectangle<float> startPane, wholePane;
};

Layout layoutFor (juce::Rectangle<float> graphArea);

// Level axis of both panes: 0 dB at the top, -66 dB at the bottom.
float levelY (const Layout&, float db);

// The tail of a pane: one level per pixel column, the mean power of its frames.
struct Column
{
    float x = 0.0f;
    float levelDb = -200.0f;
};

std::vector<Column> tailColumns (const AnalysisResult&, juce::Rectangle<float> pane, double windowSeconds);

// The early reflections of a pane: a line from the bottom up to each column's loudest peak.
std::vector<Column> earlyLines (const AnalysisResult&, juce::Rectangle<float> pane, double windowSeconds);

// The dashed DECAY line from the tail's peak, and how it ends: at the -60 dB marker inside the
// whole pane, or at the right edge with captions saying so.
struct DecayLine
{
    juce::Line<float> line;
    bool endsInside = false;
    juce::Point<float> endMarker;
    juce::String caption, subCaption;
    juce::Rectangle<float> captionBox, subCaptionBox;
};

DecayLine decayLineFor (const Layout&, const AnalysisResult&);

// The PRE-DELAY bracket over the start pane and where its caption goes.
struct PreDelayBracket
{
    float left = 0.0f, right = 0.0f, y = 0.0f; // the line; the ticks stand at left and at `tickX`
    float tickX = 0.0f;
    juce::String caption;
    bool besideBracket = true;    // room enough to the right of the bracket
    juce::Rectangle<float> patch; // the panel-coloured patch behind a centred caption
    juce::Rectangle<float> textBox;
};

PreDelayBracket preDelayBracketFor (const Layout&, const AnalysisResult&, float captionWidth);

// What the readout column shows; decay and pre-delay are the live parameter values.
struct Readout
{
    juce::String decay, measured, preDelay, early;
};

Readout readoutFor (const AnalysisResult&, float decaySeconds, float predelayMs);

void drawPicture (juce::Graphics&, juce::Rectangle<float> graphArea, const AnalysisResult&);
void drawReadout (juce::Graphics&, juce::Rectangle<float> readoutArea, const AnalysisResult&, float decaySeconds,
                  float predelayMs);
} // namespace ShapeView
