#!/usr/bin/env bash
# Builds every test suite and runs them under a virtual X display. The sanitizer build of the
# unit tests runs first, then the LV2 check and the Windows build with its Wine check, then the
# release (scripts/package.sh) and its checks, then the main build's suites; the run ends with
# how long each step took, the slowest build steps of each tree (so a change that slows the
# build is seen the day it lands), and CTest's verdict.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

run_start=$(date +%s)
step_start=$run_start
timings=()
timed () # <what>: records the time since the last mark
{
    local now
    now=$(date +%s)
    timings+=("$(printf '%6d s  %s' $((now - step_start)) "$1")")
    step_start=$now
}

bash "$root/scripts/setup.sh"
timed "setup"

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
timed "sanitizer tree: build"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 run_ctest "$asan"
timed "sanitizer tree: tests"

tests="$root/build/tests"
configure "$tests" RelWithDebInfo -DVELMOR_BENCH=ON
cmake --build "$tests" --parallel "$jobs"
timed "test tree: build"

# The other two targets before the main suites: the LV2 bundle just built, in Debian's LV2
# tools and jalv, and typed into in jalv.gtk3's window; the Windows VST3, cross-built and checked
# under Wine.
bash "$root/scripts/lv2-check.sh" "$(dirname "$(artefact "$tests" lv2_bundle)")"
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$root/scripts/with-window-manager.sh" \
    bash "$root/scripts/lv2-typing-check.sh" "$(dirname "$(artefact "$tests" lv2_bundle)")"
timed "LV2 checks"
bash "$root/scripts/build-windows.sh"
timed "Windows build and Wine checks"

# The release as users get it: the Release bundles packaged (the Windows tree is the one just
# built), then installed, upgraded and removed in throwaway places.
bash "$root/scripts/package.sh"
timed "release: Linux Release build and packaging"
bash "$root/scripts/check-release.sh" "$tests"
timed "release: the installer, the packages and the feed checked"

status=0
run_ctest "$tests" 2>&1 | tee "$tests/ctest.log" || status=$?
timed "test tree: tests"

echo
bash "$root/scripts/slowest-steps.sh" "$asan" "$tests" "$root/build/windows/cross" "$root/build/release"
echo "time by step:"
printf '%s\n' "${timings[@]}"
printf '%6d s  in all\n' $(($(date +%s) - run_start))
echo
# CTest's verdict once more, last: from its summary line on.
sed -n '/tests passed, /,$p' "$tests/ctest.log"
exit "$status"
