#!/usr/bin/env bash
# Prints the ten slowest steps of the last build of each tree, and the build's total step time,
# from ninja's own log, so a change that slows the build shows the day it lands.
#
#   scripts/slowest-steps.sh <build dir>...
set -euo pipefail

for dir in "$@"; do
    log="$dir/.ninja_log"
    if [ ! -f "$log" ]; then
        echo "slowest steps: no ninja log in $dir"
        continue
    fi
    # Ninja appends one line per step as it ends, so within one run the end times only grow; a
    # smaller end time starts the next run. Only the last run is reported.
    awk -F '\t' -v tree="$dir" '
        /^#/ { next }
        {
            if (NR > 1 && $2 + 0 < lastEnd) { n = 0; total = 0; wall = 0 }
            lastEnd = $2 + 0
            seconds = ($2 - $1) / 1000
            out[n] = $4; took[n] = seconds; n++
            total += seconds
            if (lastEnd / 1000 > wall) wall = lastEnd / 1000
        }
        END {
            printf "slowest steps of %s: %d steps, %.0f s of step time in %.0f s\n", tree, n, total, wall
            for (i = 0; i < n; i++) order[i] = i
            for (k = 0; k < 10 && k < n; k++) {
                best = k
                for (i = k + 1; i < n; i++) if (took[order[i]] > took[order[best]]) best = i
                t = order[k]; order[k] = order[best]; order[best] = t
                printf "  %7.1f s  %s\n", took[order[k]], out[order[k]]
            }
        }' "$log"
done
