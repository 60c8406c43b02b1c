#!/usr/bin/env bash
# Runs the Windows build of the VST3 host check under Wine against the Windows bundle.
#
#   scripts/windows/wine-check.sh <Wine prefix folder> <velmor-vst3check.exe> <VELMOR ZOZI.vst3> [<snapshot.png>]
#
# The check also opens the plug-in's editor as a Windows DAW does, in a child window of its own
# window, saves what the screen shows of it as a PNG (by default "editor-snapshot.png" beside the
# Wine prefix, the pictures of the typed values beside it), and types into it: once with Windows'
# own input events (SendInput), once with X events from xdotool that pass the window manager
# (wine-check-in-display.sh answers the check's requests for them). The Wine prefix is made anew
# on every run, so files a previous run left in the plug-in's per-user folders cannot change the
# result. A virtual X display with a window manager stands in for the desktop.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
prefix="$1"
check="$2"
bundle="$3"
snapshot="${4:-$(dirname "$prefix")/editor-snapshot.png}"

export WINEPREFIX="$prefix"
source "$here/wine-env.sh"
# The editor's update check stays off the network: its test mode with the plug-in's own version
# offers nothing and fetches nothing (Wine hands the variable on to the Windows process).
export VELMOR_UPDATE_TEST="${VELMOR_UPDATE_TEST:?set it to the version of the plug-in}"

rm -rf "$prefix"
mkdir -p "$prefix"
trap '"$wineserver" -k 2>/dev/null || true' EXIT

start=$(date +%s)
status=0
# The check's own output, less Wine's carriage returns, is the result; Wine's chatter goes to a
# log. A window manager runs in the display, as on any desktop that runs Windows DAWs in Wine: it
# moves the X focus on clicks, which the clicks from outside go through.
timeout -k 10 600 xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash "$here/../with-window-manager.sh" \
    bash "$here/wine-check-in-display.sh" "$wine" "$check" "$bundle" "$snapshot" \
    | tr -d '\r' || status=$?
echo "wine check: $(( $(date +%s) - start )) s"
if [ "$status" -ne 0 ]; then
    echo "wine-check: failed with status $status; Wine's messages:" >&2
    tail -20 "$prefix/check-stderr.log" >&2 || true
fi
exit "$status"
