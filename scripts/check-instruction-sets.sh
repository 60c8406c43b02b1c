#!/usr/bin/env bash
# Checks that built code runs on any x86-64 processor: AVX instructions (VEX-encoded, the "v"
# mnemonics on xmm or ymm registers) appear only in the functions that the engine calls after
# asking the processor for AVX2 (their names hold "Avx2" or "ModulationOct"). A stray one
# elsewhere would end a host on an SSE2-only machine with an illegal instruction.
#
#   scripts/check-instruction-sets.sh <objdump program> <module, library or object>...
#
# The files need their symbols: give a module that is not stripped (the Linux build's), or, for
# a stripped one (the Windows build's), the objects and libraries it was linked from.
set -euo pipefail

objdump="$1"
shift
module="$1"
[ $# -eq 1 ] || module="$# files"

report="$(for file in "$@"; do "$objdump" -d --no-show-raw-insn -C "$file"; done | awk '
    /^[0-9a-f]+ <.*>:$/ { name = $0; sub(/^[0-9a-f]+ </, "", name); sub(/>:$/, "", name); next }
    # A section name where a function name should be: the file has no symbols to go by.
    /^Disassembly of section/ { name = "(no symbol)" }
    $2 ~ /^v[a-z0-9]+$/ && ($0 ~ /%[xy]mm/ || $2 == "vzeroupper") {
        if (name ~ /Avx2|ModulationOct/) { allowed[name] = 1 } else { stray[name] = $2 }
    }
    END {
        for (n in allowed) print "avx2: " n
        for (n in stray) print "STRAY: " n " (" stray[n] ")"
    }')"

allowed=$(grep -c '^avx2: ' <<<"$report" || true)
stray=$(grep '^STRAY: ' <<<"$report" || true)
if [ -n "$stray" ]; then
    echo "FAIL  $(basename "$module"): AVX instructions outside the AVX2 code:" >&2
    echo "$stray" >&2
    exit 1
fi
if [ "$allowed" -eq 0 ]; then
    echo "FAIL  $(basename "$module"): no AVX2 code at all (the fast path was not built)" >&2
    exit 1
fi
echo "ok    $(basename "$module"): AVX instructions only in the $allowed functions of the AVX2 path"
