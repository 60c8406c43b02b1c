#!/usr/bin/env bash
# Checks that Windows binaries are 64-bit PE files that import only DLLs every Windows ships, and
# that a VST3 module exports the VST3 entry points only.
#
#   scripts/windows/check-imports.sh <binary>...
#
# A DLL from the compiler (libgcc_s_seh-1, libstdc++-6, libwinpthread-1) or from a library we
# built would be missing on a user's machine, and the host would fail to load the plug-in with
# nothing but "module not found".
set -euo pipefail

# System DLLs that the framework and the C runtime use.
allowed='^(kernel32|user32|gdi32|advapi32|shell32|shlwapi|ole32|oleaut32|comdlg32|comctl32|imm32|winmm|version|wininet|ws2_32|wsock32|rpcrt4|dxgi|opengl32|winspool\.drv|msvcrt|dwmapi|uxtheme|crypt32|bcrypt|setupapi|cfgmgr32|secur32|iphlpapi|api-ms-win-[a-z0-9-]+)(\.dll)?$'

failures=0
for binary in "$@"; do
    name="$(basename "$binary")"
    header="$(x86_64-w64-mingw32-objdump -f "$binary")"
    if ! grep -q 'file format pei-x86-64' <<<"$header"; then
        echo "FAIL  $name: not a PE32+ x86-64 file"
        failures=$((failures + 1))
        continue
    fi
    imports="$(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p' | sort -u)"
    bad="$(tr 'A-Z' 'a-z' <<<"$imports" | grep -Ev "$allowed" || true)"
    if [ -n "$bad" ] || [ -z "$imports" ]; then
        echo "FAIL  $name imports: $(tr '\n' ' ' <<<"${bad:-nothing}")"
        failures=$((failures + 1))
    else
        echo "ok    $name: PE32+ x86-64, $(du -k "$binary" | cut -f1) KiB, imports $(tr '\n' ' ' <<<"$imports")"
    fi
    # A VST3 module exports the VST3 entry points and nothing of another plug-in format.
    if [[ "$name" == *.vst3 ]]; then
        exports="$(x86_64-w64-mingw32-objdump -p "$binary" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')"
        if [ "$exports" = "ExitDll GetPluginFactory InitDll " ]; then
            echo "ok    $name exports: $exports"
        else
            echo "FAIL  $name exports: ${exports:-nothing} (expected ExitDll GetPluginFactory InitDll)"
            failures=$((failures + 1))
        fi
    fi
done
[ "$failures" -eq 0 ]
