#include "PresetFolderEnvironment.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <cstdlib>
#include <string>

int main (int argc, char** argv)
{
    // The loopback server writes to clients that may have hung up already (a body the checker
    // cuts short); that must fail the write, not end the process.
    std::signal (SIGPIPE, SIG_IGN);

    // The loopback server is reached directly, even on a machine whose environment names a proxy.
    for (const char* name : {"no_proxy", "NO_PROXY"})
    {
        const char* existing = std::getenv (name);
        const std::string list = existing != nullptr && *existing != 0 ? std::string (existing) + ",127.0.0.1" : "127.0.0.1";
        setenv (name, list.c_str(), 1);
    }

    testing::InitGoogleTest (&argc, argv);
    // Every processor this program creates keeps its user presets in a temporary folder.
    testing::AddGlobalTestEnvironment (new PresetFolderEnvironment);
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
