#pragma once

/** Where this build put what the tests read, write and run. Each test program defines the ones
    it uses in a source file that CMake writes into its build folder (velmor_build_paths): kept
    out of the compile commands, whose absolute paths differ in every checkout, the rest of a
    program's objects are the same in every checkout and the compiler cache shares them. */
namespace BuildPaths
{
extern const char* const testOutputDir; // pictures, WAV files and tables a person may look at
extern const char* const vst3Bundle;    // the VST3 bundle just built
extern const char* const lv2Bundle;     // the LV2 bundle just built
extern const char* const renderTool;    // velmor-render
extern const char* const pinProbe;      // a module that pins itself
extern const char* const fuzzCorpus;    // the fuzzers' seed corpora
extern const char* const stateFixtures; // states saved by an earlier build
} // namespace BuildPaths
