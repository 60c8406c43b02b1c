#pragma once

/** How many times slower than a plain build the sanitizer builds run the plug-in and its editor:
    waits and time bounds scale with it. */
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int sanitizerSlowdown = 5;
#else
constexpr int sanitizerSlowdown = 1;
#endif
