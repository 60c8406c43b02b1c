#!/usr/bin/env bash
# Coverage-guided fuzzing of everything the plug-in reads from outside: the host's state blob,
# the user preset file, the window settings file and the update feed.
#
#     scripts/fuzz.sh [SECONDS]
#
# Builds one libFuzzer target per reader with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# in build/fuzz and runs each for SECONDS (default 60), one after another on one core. Each
# starts from the seeds in fuzz/corpus and the inputs earlier runs kept in build/fuzz/corpus; a
# finding is written to build/fuzz/findings/<reader>/. Once it is fixed, its reproducer goes into
# fuzz/corpus/<reader>/, where the test build replays it (fuzz_replay_tests).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds="${1:-60}"
bash "$root/scripts/setup.sh" clang-14 libclang-rt-14-dev

build="$root/build/fuzz"
configure "$build" RelWithDebInfo -DCMAKE_C_COMPILER="$(command -v clang-14)" -DCMAKE_CXX_COMPILER="$(command -v clang++-14)" \
    -DVELMOR_SANITIZE=ON -DVELMOR_FUZZ=ON -DVELMOR_TESTS=OFF -DVELMOR_HOST=OFF
nice -n 10 cmake --build "$build" --target fuzz_targets --parallel "$jobs"

export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

# The checks write their files below the temporary folder; this one goes when the runs are done.
export TMPDIR="$build/tmp"
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"

failed=()
for reader in state presets window feed; do
    dictionary="$root/fuzz/xml.dict"
    if [ "$reader" = feed ]; then dictionary="$root/fuzz/json.dict"; fi
    mkdir -p "$build/corpus/$reader" "$build/findings/$reader"

    echo "fuzz: $reader for $seconds s"
    if ! nice -n 10 "$build/fuzz/fuzz_$reader" "$build/corpus/$reader" "$root/fuzz/corpus/$reader" \
        -max_total_time="$seconds" -timeout=10 -dict="$dictionary" -print_final_stats=1 \
        -artifact_prefix="$build/findings/$reader/" 2>"$build/fuzz-$reader.log"; then
        failed+=("$reader")
    fi
    # The last status line (executions, coverage, corpus) and the final figures.
    grep -E '^#[0-9]+' "$build/fuzz-$reader.log" | tail -1 || true
    grep -E 'stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$build/fuzz-$reader.log" || true
done

rm -rf "$TMPDIR"

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: findings in ${failed[*]}: see build/fuzz/fuzz-<reader>.log and build/fuzz/findings/" >&2
    exit 1
fi
echo "fuzz: no findings"
