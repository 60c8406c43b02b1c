// The measured 1 kHz decay against DECAY: the engine is designed to fall 60 dB in DECAY at
// 1 kHz, and the measurement has to read that back.
#include "BuildPaths.h"
#include "measure/MeasureReverb.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

// Each of the eighteen cases (three types, three DECAY values, damping off and full) measures one
// record and must read DECAY back within 10 %.
TEST (MeasureAccuracy, OneKilohertzDecayReadsBackDecay)
{
    const char* typeNames[] = {"Room", "Hall", "Plate"};
    // The table lists every case, passing or not, so the error can be compared across types in one
    // place.
    std::ofstream table (std::string (BuildPaths::testOutputDir) + "/measure_accuracy.txt");
    table << "type   decay  damping | measured 1 kHz decay (s)  error\n";

    MeasureWorkspace workspace;
    MeasureOptions options;
    // Only the 1 kHz reference band is measured, which is all this test reads.
    options.full = false;

    for (int type = 0; type < 3; ++type)
    {
        for (float decay : {0.5f, 1.8f, 6.0f})
        {
            for (float damping : {0.0f, 1.0f})
            {
                VerbSettings s;
                s.type = type;
                s.decay = decay;
                s.lowdamp = damping;
                s.highdamp = damping;

                const auto result = measureReverb (workspace, s, options);
                const double measured = result.bandDecay[AnalysisResult::referenceBand];
                // The error is relative: DECAY 6.0 s measured as 6.3 s gives +0.05, printed as
                // +5.0 %.
                const double error = (measured - decay) / decay;

                char line[128];
                std::snprintf (line, sizeof (line), "%-6s %5.1f  %5.1f   | %8.3f                 %+6.1f %%\n",
                               typeNames[type], (double) decay, (double) damping, measured, 100.0 * error);
                table << line;
                std::printf ("%s", line);

                // The allowed miss scales with DECAY: 0.05 s at 0.5 s, 0.6 s at 6.0 s.
                EXPECT_NEAR (measured, decay, 0.1 * decay) << line;
            }
        }
    }
}
