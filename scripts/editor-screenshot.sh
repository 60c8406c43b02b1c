#!/usr/bin/env bash
# Opens the built plug-in's editor in a host window under a virtual display, as a DAW shows it,
# and saves the picture (by default docs/editor.png, the README's picture). The plug-in sees an
# empty home folder, so neither a stored window scale nor the user's presets change the picture.
#
#   bash scripts/editor-screenshot.sh [picture.png]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

build="$root/build/tests"
picture="$(realpath -m "${1:-$root/docs/editor.png}")"
configure "$build" RelWithDebInfo
cmake --build "$build" --parallel "$jobs" --target VelmorZozi_VST3 velmor-vst3check

# The editor's update check stays off the network and shows no dialog, unless the caller asks for
# one (VELMOR_UPDATE_TEST=1.0.1 shows the dialog offering 1.0.1).
export VELMOR_UPDATE_TEST="${VELMOR_UPDATE_TEST:-1.0.0}"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
HOME="$home" xvfb-run -a -s "-screen 0 1280x1024x24" bash "$root/scripts/with-window-manager.sh" \
    "$(artefact "$build" vst3check)" "$(artefact "$build" vst3_bundle)" --editor-snapshot "$picture" >/dev/null
echo "$picture"
