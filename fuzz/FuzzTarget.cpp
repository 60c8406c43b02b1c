// The libFuzzer entry of one reader, chosen when the target is built (VELMOR_FUZZ_READER).
#include "ReaderChecks.h"

#include "presets/UserPresetStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>

namespace
{
// Made once and kept for the life of the process.
juce::ScopedJuceInitialiser_GUI* framework = nullptr;
ReaderCheck* check = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    framework = new juce::ScopedJuceInitialiser_GUI();
    UserPresetStore::setBaseFolderOverride (juce::File()); // no folder: the processors read no presets
    check = makeReaderCheck (VELMOR_FUZZ_READER).release();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto finding = check->run (data, size);
    if (finding.isNotEmpty())
    {
        std::fprintf (stderr, "\n%s reader: %s\n", VELMOR_FUZZ_READER, finding.toRawUTF8());
        std::abort();
    }
    return 0;
}
