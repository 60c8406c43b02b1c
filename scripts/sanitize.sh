#!/usr/bin/env bash
# Builds the whole project (plug-in bundles, tools and every test suite) with one sanitizer and
# runs every suite, the end-to-end tests included, under a virtual X display with a window
# manager. Ends non-zero if any test fails or the sanitizer reports anything, in any process the
# tests start (the bundles loaded into the hosts, the render tool).
#
#   scripts/sanitize.sh thread     # ThreadSanitizer: data races, lock order
#   scripts/sanitize.sh address    # AddressSanitizer with UndefinedBehaviorSanitizer
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

kind="${1:-}"
if [ "$kind" != thread ] && [ "$kind" != address ]; then
    echo "usage: scripts/sanitize.sh thread|address" >&2
    exit 2
fi

bash "$root/scripts/setup.sh"

dir="$root/build/sanitize-$kind"
configure "$dir" RelWithDebInfo -DVELMOR_SANITIZER="$kind" -DVELMOR_BENCH=OFF
cmake --build "$dir" --parallel "$jobs"

# Each process writes its reports to a file of its own, so reports from a plug-in inside a host,
# or from a test that fails for another reason, are all counted.
reports="$dir/reports"
rm -rf "$reports"
mkdir -p "$reports"
export TSAN_OPTIONS="log_path=$reports/tsan second_deadlock_stack=1 history_size=4 suppressions=$root/tests/sanitizers/thread.supp ${TSAN_OPTIONS:-}"
export ASAN_OPTIONS="log_path=$reports/asan detect_leaks=0 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="log_path=$reports/ubsan print_stacktrace=1 ${UBSAN_OPTIONS:-}"

status=0
(cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash "$root/scripts/with-window-manager.sh" ctest --output-on-failure --parallel "$jobs") || status=$?

count=$(find "$reports" -type f | wc -l)
if [ "$count" -gt 0 ]; then
    echo "sanitize: $count process(es) reported, in $reports:" >&2
    for report in "$reports"/*; do
        echo "==== $report" >&2
        head -n 60 "$report" >&2
    done
    exit 1
fi
if [ "$status" -ne 0 ]; then
    echo "sanitize: tests failed (no sanitizer reports)" >&2
    exit "$status"
fi
echo "sanitize: $kind: every suite passed with no reports"
