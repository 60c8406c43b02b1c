#!/usr/bin/env bash
# Builds the Release VST3 bundle, installs it into ~/.vst3 and proves it loads in a VST3 host.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$root/scripts/setup.sh"

build="$root/build/release"
configure "$build" Release -DVELMOR_TESTS=OFF
start=$(date +%s)
# The framework's own sources warn a lot under this compiler; the full output goes to a log.
log="$build/build.log"
if ! cmake --build "$build" --parallel "$jobs" --target VelmorZozi_VST3 velmor-vst3check >"$log" 2>&1; then
    # At most 40 lines; a log without such lines must not end the script before it says where
    # the log is.
    grep -m 40 -E "error|FAILED" "$log" >&2 || true
    echo "build failed; full output in $log" >&2
    exit 1
fi
echo "build: $(( $(date +%s) - start )) s (output in $log)"

bundle="$(artefact "$build" vst3_bundle)"
dest="$HOME/.vst3"
mkdir -p "$dest"
rm -rf "$dest/VELMOR ZOZI.vst3.new"
cp -R "$bundle" "$dest/VELMOR ZOZI.vst3.new"
rm -rf "$dest/VELMOR ZOZI.vst3"
mv "$dest/VELMOR ZOZI.vst3.new" "$dest/VELMOR ZOZI.vst3"
echo "installed: $dest/VELMOR ZOZI.vst3"

"$(artefact "$build" vst3check)" "$dest/VELMOR ZOZI.vst3"
