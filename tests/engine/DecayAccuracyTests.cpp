/*
 * Checks that the measured 1 kHz decay time of the wet impulse response stays within 8 % of the
 * DECAY setting, and within 5 % of the 48 kHz measurement at 44.1 and 96 kHz. A table of 54
 * settings (three types, three sizes, three decays, two damping values) is rendered through
 * impulseResponse and measured with bandDecaySeconds. Each row is written to decay_accuracy.txt
 * before its checks run, so a failing row still appears in the table.
 */
#include "BuildPaths.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

using namespace EngineTestSupport;

namespace
{
struct DecayCase
{
    int type;
    float size;
    float decay;
    float lowDamp;
    float highDamp;
};

std::vector<DecayCase> decayCases()
{
    std::vector<DecayCase> cases;

    for (int type = 0; type < 3; ++type)
        for (float size : {0.0f, 0.5f, 1.0f})
            for (float decay : {0.5f, 1.8f, 6.0f})
                for (float damp : {0.0f, 1.0f})
                    cases.push_back ({type, size, decay, damp, damp});

    return cases;
}

double measuredDecay (const DecayCase& c, double sampleRate)
{
    VerbSettings s;
    s.type = c.type;
    s.size = c.size;
    s.decay = c.decay;
    s.lowdamp = c.lowDamp;
    s.highdamp = c.highDamp;
    s.predelay = 0.0f;
    s.lowcut = 10.0f;
    // Example: decay 6.0 renders 3.6 s, while a 25 dB fall at 60 dB per 6 s takes 2.5 s.
    const double seconds = 0.5 * c.decay + 0.6; // the fit needs the first 25 dB of the fall
    return bandDecaySeconds (impulseResponse (s, sampleRate, seconds), sampleRate, 1000.0);
}

const char* typeName (int type) { return type == 0 ? "Room" : (type == 1 ? "Hall" : "Plate"); }
} // namespace

// The 1 kHz decay time of the wet impulse response, measured the way a listener's meter
// would (Schroeder integral, -5 to -25 dB), for a table of settings at three rates.
TEST (DecayAccuracy, MeasuredDecayFollowsDecayAndDoesNotDependOnTheSampleRate)
{
    const double rates[] = {44100.0, 48000.0, 96000.0};
    std::ofstream table (std::string (BuildPaths::testOutputDir) + "/decay_accuracy.txt");
    table << "type  size  decay  damp  | 44.1k   48k     96k   (measured 1 kHz decay, s)\n";

    for (const auto& c : decayCases())
    {
        double measured[3];

        for (int r = 0; r < 3; ++r)
            measured[r] = measuredDecay (c, rates[r]);

        char line[160];
        std::snprintf (line, sizeof (line), "%-5s %4.1f  %4.1f   %3.1f   | %6.3f  %6.3f  %6.3f\n", typeName (c.type),
                       (double) c.size, (double) c.decay, (double) c.lowDamp, measured[0], measured[1], measured[2]);
        table << line;

        for (int r = 0; r < 3; ++r)
        {
            EXPECT_NEAR (measured[r], (double) c.decay, 0.08 * (double) c.decay) << line;
            // Every rate is compared against index 1, the 48 kHz measurement.
            EXPECT_NEAR (measured[r], measured[1], 0.05 * measured[1]) << "rate dependence: " << line;
        }
    }
}
