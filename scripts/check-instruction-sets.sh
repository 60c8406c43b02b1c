#!/usr/bin/env bash
# Checks that a built module runs on any x86-64 processor: AVX instructions (VEX-encoded, the
# "v" mnemonics on xmm or ymm registers) appear only in the functions that the engine calls after
# asking the processor for AVX2 (their names hold "Avx2" or "ModulationOct"). A stray one
# elsewhere would end a host on an SSE2-only machine with an illegal instruction.
#
#   scripts/check-instruction-sets.sh <module (.so or Windows .vst3)> [objdump program]
set -euo pipefail

module="$1"
objdump="${2:-objdump}"

report="$("$objdump" -d --no-show-raw-insn -C "$module" | awk '
    /^[0-9a-f]+ <.*>:$/ { name = $0; sub(/^[0-9a-f]+ </, "", name); sub(/>:$/, "", name); next }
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
