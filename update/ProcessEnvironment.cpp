#include "ProcessEnvironment.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <vector>
#else
#include <cstdlib>
#endif

namespace velmor
{
#ifdef _WIN32
std::optional<juce::String> readEnvironmentVariable (const char* name)
{
    const juce::String nameText (name);
    const auto wideName = nameText.toWideCharPointer();

    // The first call asks for the size (with the terminating zero); the value may change between
    // the calls, so ask again until it fits.
    std::vector<wchar_t> buffer (256);
    for (;;)
    {
        SetLastError (ERROR_SUCCESS);
        const auto length = GetEnvironmentVariableW (wideName, buffer.data(), (DWORD) buffer.size());
        if (length == 0)
        {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND)
                return std::nullopt;
            return juce::String();
        }
        if (length < buffer.size())
            return juce::String (buffer.data(), (size_t) length);

        buffer.resize (length);
    }
}
#else
std::optional<juce::String> readEnvironmentVariable (const char* name)
{
    if (const char* value = std::getenv (name))
        return juce::String::fromUTF8 (value);

    return std::nullopt;
}
#endif
} // namespace velmor
