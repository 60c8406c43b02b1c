#!/usr/bin/env bash
# Builds the Release LV2 bundle, installs it into ~/.lv2 and checks it with Debian's LV2 tools
# (lv2ls, lv2info, and jalv on a dummy JACK server).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$root/scripts/setup.sh"

build="$root/build/release"
configure "$build" Release -DVELMOR_TESTS=OFF
start=$(date +%s)
cmake --build "$build" --parallel "$jobs" --target VelmorZozi_LV2
echo "build: $(( $(date +%s) - start )) s"

lv2_bundle="$(artefact "$build" lv2_bundle)"
dest="$HOME/.lv2"
mkdir -p "$dest"
rm -rf "$dest/VELMOR ZOZI.lv2.new"
cp -R "$lv2_bundle" "$dest/VELMOR ZOZI.lv2.new"
rm -rf "$dest/VELMOR ZOZI.lv2"
mv "$dest/VELMOR ZOZI.lv2.new" "$dest/VELMOR ZOZI.lv2"
echo "installed: $dest/VELMOR ZOZI.lv2"

bash "$root/scripts/lv2-check.sh" "$dest"
