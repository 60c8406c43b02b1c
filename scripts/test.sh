#!/usr/bin/env bash
# Builds every test suite and runs them under a virtual X display. The sanitizer build of the
# unit tests runs first, then the LV2 check and the Windows build with its Wine check; the last
# lines are CTest's summary of the main build.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$root/scripts/setup.sh"

run_ctest () # <build dir> [ctest args...]
{
    local dir="$1"
    shift
    # The editor's and the end-to-end tests open real windows: a window manager runs in the display.
    (cd "$dir" && xvfb-run -a -s "-screen 0 1280x1024x24" \
        bash "$root/scripts/with-window-manager.sh" ctest --output-on-failure --parallel "$jobs" "$@")
}

asan="$root/build/asan"
configure "$asan" RelWithDebInfo -DVELMOR_SANITIZE=ON -DVELMOR_HOST=OFF
cmake --build "$asan" --parallel "$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 run_ctest "$asan"

tests="$root/build/tests"
configure "$tests" RelWithDebInfo -DVELMOR_BENCH=ON
cmake --build "$tests" --parallel "$jobs"

# The other two targets before the final summary: the LV2 bundle just built, in Debian's LV2
# tools and jalv, and typed into in jalv.gtk3's window; the Windows VST3, cross-built and checked
# under Wine.
bash "$root/scripts/lv2-check.sh" "$(dirname "$(artefact "$tests" lv2_bundle)")"
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$root/scripts/with-window-manager.sh" \
    bash "$root/scripts/lv2-typing-check.sh" "$(dirname "$(artefact "$tests" lv2_bundle)")"
bash "$root/scripts/build-windows.sh"

run_ctest "$tests"
