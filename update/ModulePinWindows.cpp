#include "ModulePin.h"

#ifdef _WIN32

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace velmor
{
bool pinModuleContainingThisCode() noexcept
{
    // FROM_ADDRESS finds the DLL that holds this function; PIN keeps it loaded until the process
    // ends, whatever FreeLibrary calls the host makes.
    HMODULE module = nullptr;
    return GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                               reinterpret_cast<LPCWSTR> (&pinModuleContainingThisCode), &module) != FALSE;
}
} // namespace velmor

#endif
