#!/usr/bin/env bash
# Runs a command with a light window manager (openbox) in the current X display, and stops the
# window manager afterwards. The framework's top-level windows need one: without it, JUCE 7.0.5
# asks for the WM_STATE property, whose atom only a window manager creates, and Xlib ends the
# process with BadAtom; minimising a window also needs a window manager to act on it.
#
#   xvfb-run -a bash scripts/with-window-manager.sh <command> [args...]
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
    echo "with-window-manager: no X display (run it under xvfb-run)" >&2
    exit 1
fi
if ! command -v openbox >/dev/null; then
    echo "with-window-manager: openbox is not installed (scripts/setup.sh)" >&2
    exit 1
fi

state="$(mktemp -d)"
ready="$state/ready"
# openbox runs the start-up command once it manages the display.
openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml --startup "touch $ready" \
    >"$state/openbox.log" 2>&1 &
wm=$!
cleanup ()
{
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
    rm -rf "$state"
}
trap cleanup EXIT

for _ in $(seq 100); do
    if [ -e "$ready" ]; then break; fi
    if ! kill -0 "$wm" 2>/dev/null; then
        echo "with-window-manager: openbox did not start:" >&2
        cat "$state/openbox.log" >&2
        exit 1
    fi
    sleep 0.1
done
if [ ! -e "$ready" ]; then
    echo "with-window-manager: openbox was not ready after 10 s" >&2
    exit 1
fi

status=0
"$@" || status=$?
exit "$status"
