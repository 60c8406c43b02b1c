#include "BuildPaths.h"
#include "update/ModulePin.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <dlfcn.h>

namespace
{
bool isLoaded (const juce::File& module) { return dlopen (module.getFullPathName().toRawUTF8(), RTLD_LAZY | RTLD_NOLOAD) != nullptr; }

// Loads `module`, calls its probe, and lets go of it again; true if the probe answered.
bool loadCallAndClose (const juce::File& module, bool pin)
{
    void* handle = dlopen (module.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return false;

    auto* probe = reinterpret_cast<int (*) (int)> (dlsym (handle, "velmorPinProbe"));
    const auto answer = probe != nullptr ? probe (pin ? 1 : 0) : -1;
    dlclose (handle);
    return answer == (pin ? 1 : 2);
}
} // namespace

TEST (ModulePin, APinnedModuleStaysMappedAfterTheHostLetsGo)
{
    // Two copies under their own names, so that each is a module of its own for the loader.
    const auto folder = juce::File::createTempFile ("velmor-pin");
    ASSERT_TRUE (folder.createDirectory());
    const auto plain = folder.getChildFile ("plain.so");
    const auto pinned = folder.getChildFile ("pinned.so");
    ASSERT_TRUE (juce::File (BuildPaths::pinProbe).copyFileTo (plain));
    ASSERT_TRUE (juce::File (BuildPaths::pinProbe).copyFileTo (pinned));

    ASSERT_TRUE (loadCallAndClose (plain, false));
    EXPECT_FALSE (isLoaded (plain)); // without the pin the module goes away

    ASSERT_TRUE (loadCallAndClose (pinned, true));
    EXPECT_TRUE (isLoaded (pinned));
    EXPECT_TRUE (loadCallAndClose (pinned, false)); // and it still works

    folder.deleteRecursively();
}

TEST (ModulePin, TheProgramItselfCountsAsPinned)
{
    EXPECT_TRUE (velmor::pinModuleContainingThisCode());
}
