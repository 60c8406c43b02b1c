#!/usr/bin/env bash
# The plug-in's cost through its VST3 bundle, as a host pays it: instructions per stereo frame of
# every case of velmor_bundle_bench, counted by callgrind inside the process calls only (they do
# not move with a shared machine's neighbours), the idle ratio (digital silence after the tail
# has died, against Hall playing), then times across fresh processes beside juce::Reverb.
#
#   scripts/bench-bundle.sh [processes] [seconds] [VST3 bundle]
#
# Defaults: 10 processes, 10 s of signal, the bundle built in build/bench; another bundle (an
# earlier release) gives the figures before a change.
# Builds build/bench (Release, benchmarks on, no tests) first.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

processes="${1:-10}"
seconds="${2:-10}"
bench_build velmor_bundle_bench "${3:-}"
bench="$(artefact "$bench_tree" bundlebench)"

out="$bench_tree/callgrind"
mkdir -p "$out"
echo "instructions per stereo frame (callgrind, inside the process calls; $seconds s of signal)"
declare -A per_frame
while read -r k name; do
    line="$(valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/case-$k.out" \
        "$bench" --case "$k" "${plugin[@]}" "$seconds" 2>/dev/null </dev/null)"
    frames="$(awk '{ print $4 }' <<<"$line")"
    total="$(sed -n 's/^totals: *//p' "$out/case-$k.out" | awk '{ print $1 }')"
    per_frame[$name]="$(awk -v t="$total" -v f="$frames" 'BEGIN { printf "%.0f", t / f }')"
    printf '  %-28s %6d\n' "$name" "${per_frame[$name]}"
done < <("$bench" --list)
awk -v idle="${per_frame[Hall, silence, tail dead]}" -v active="${per_frame[Hall, defaults]}" \
    'BEGIN { printf "idle ratio: silence with the tail dead costs %.3f of Hall playing\n", idle / active }'
echo
"$bench" --processes "$processes" "${plugin[@]}" "$seconds"
