#include "ModulePin.h"

#ifndef _WIN32

#include <dlfcn.h>
#include <link.h>

namespace velmor
{
namespace
{
const void* addressInThisModule() noexcept { return reinterpret_cast<const void*> (&pinModuleContainingThisCode); }

// The loader lists the main program first, under an empty name; it is never unmapped, and
// dlopen cannot find it by its path.
bool isInMainProgram (const void* address) noexcept
{
    struct Search
    {
        const char* address;
        bool inMainProgram = false;
    } search{static_cast<const char*> (address)};

    dl_iterate_phdr (
        [] (dl_phdr_info* info, size_t, void* data) -> int
        {
            auto& s = *static_cast<Search*> (data);
            for (int i = 0; i < info->dlpi_phnum; ++i)
            {
                const auto& segment = info->dlpi_phdr[i];
                const auto* start = reinterpret_cast<const char*> (info->dlpi_addr + segment.p_vaddr);
                if (segment.p_type == PT_LOAD && s.address >= start && s.address < start + segment.p_memsz)
                {
                    s.inMainProgram = info->dlpi_name == nullptr || info->dlpi_name[0] == 0;
                    return 1;
                }
            }
            return 0;
        },
        &search);

    return search.inMainProgram;
}
} // namespace

bool pinModuleContainingThisCode() noexcept
{
    if (isInMainProgram (addressInThisModule()))
        return true;

    Dl_info info{};
    if (dladdr (addressInThisModule(), &info) == 0 || info.dli_fname == nullptr)
        return false;

    // RTLD_NOLOAD finds the object that is already loaded instead of loading another copy;
    // RTLD_NODELETE marks it so that no dlclose ever unmaps it. The handle stays open on purpose.
    return dlopen (info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}
} // namespace velmor

#endif
