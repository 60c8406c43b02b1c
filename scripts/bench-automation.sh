#!/usr/bin/env bash
# The open editor's cost while the host automates DECAY, against an empty window in its place:
# velmor_automation_bench in a virtual display with a window manager (xdotool picks the TONE tab).
#
#   scripts/bench-automation.sh [rounds] [seconds] [VST3 bundle]
#
# Defaults: 5 rounds of 10 s, the bundle built in build/bench; another bundle (an earlier
# release) gives the figures before a change. Builds build/bench (Release, no tests) first.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

rounds="${1:-5}"
seconds="${2:-10}"
bench_build velmor_automation_bench "${3:-}"

xvfb-run -a -s "-screen 0 1920x1080x24" bash "$root/scripts/with-window-manager.sh" \
    "$(artefact "$bench_tree" automationbench)" "${plugin[@]}" "$rounds" "$seconds"
