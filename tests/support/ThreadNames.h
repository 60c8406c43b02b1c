#pragma once

#include <string>
#include <vector>

/** The names of this process's threads as the system shows them (in `top -H`, a profiler, a
    debugger): read from /proc, where Linux keeps each thread's name. Empty elsewhere. */
std::vector<std::string> threadNamesOfThisProcess();
