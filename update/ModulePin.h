#pragma once

namespace velmor
{
/** Keeps the shared object (or DLL) that contains this code mapped until the process ends,
    whatever the host does with its own handle afterwards. Used when a background thread of ours
    is still running while the host unloads the plug-in: unmapping its code would crash the host.
    Returns false when the system refused. */
bool pinModuleContainingThisCode() noexcept;
} // namespace velmor
