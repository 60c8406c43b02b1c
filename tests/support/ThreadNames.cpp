/*
 * Reads the comm file of each entry under /proc/self/task; the error_code overload makes a missing
 * directory give an empty list instead of throwing.
 */
#include "ThreadNames.h"

#include <filesystem>
#include <fstream>

std::vector<std::string> threadNamesOfThisProcess()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task", error))
    {
        std::ifstream comm (task.path() / "comm");
        std::string name;
        if (std::getline (comm, name))
            names.push_back (name);
    }
    return names;
}
