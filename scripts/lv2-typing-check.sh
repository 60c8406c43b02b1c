#!/usr/bin/env bash
# Types into the LV2 bundle's editor in jalv.gtk3, a host outside the framework that embeds the
# editor through suil, as a person does: a click on the header, then a click into the DECAY value
# box (once a quick click, press and release back to back as touchpads send them, once a held
# one), then Ctrl+A, a number and Return, all as real X events from xdotool. jalv prints what the
# editor sends the plug-in (-d): the typed number must arrive as the new DECAY.
#
#   xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/with-window-manager.sh \
#       bash scripts/lv2-typing-check.sh <folder holding "VELMOR ZOZI.lv2">
#
# Needs jalv, jackd2 and xdotool (scripts/setup.sh installs them) and a window manager.
set -euo pipefail

lv2_dir="$(cd "$1" && pwd)"
uri="${VELMOR_LV2_URI:-https://orvik.example/plugins/velmor-zozi}"
work="$(mktemp -d "${TMPDIR:-/tmp}/velmor-lv2-typing.XXXXXX")"

# Only our build folder, a private home (the editor's window settings) and no update check.
export LV2_PATH="$lv2_dir"
export HOME="$work/home"
export VELMOR_UPDATE_TEST=1.0.0
mkdir -p "$HOME"

jack_work="$work"
source "$(dirname "${BASH_SOURCE[0]}")/jack-server.sh" "velmor-lv2-typing-$$"
start_jack_server 120 || { echo "FAIL  no dummy JACK server"; exit 1; }

# The editor's canvas is 900 x 480; the window opens at 0.85 of it. Canvas points of the header's
# product name (painted, not a control) and of the DECAY value box.
scale=0.85
canvas () { awk -v s="$scale" -v x="$1" -v y="$2" 'BEGIN { printf "%d %d", x * s + 0.5, y * s + 0.5 }'; }
read -r header_x header_y <<<"$(canvas 120 23)"
read -r box_x box_y <<<"$(canvas 247 460)"

type_decay () # <quick|held> <typed number of seconds>
{
    local click="$1" typed="$2" log="$work/jalv-$1.log"
    timeout -k 3 60 jalv.gtk3 -d "$uri" >"$log" 2>&1 &
    local jalv=$!
    pids+=("$jalv")

    # The plug-in's own X window: the innermost window of the editor's size in jalv's window.
    local window="" geometry=""
    for _ in $(seq 100); do
        window="$(xdotool search --name "VELMOR ZOZI" 2>/dev/null | head -1 || true)"
        [ -n "$window" ] && geometry="$(xwininfo -tree -id "$window" 2>/dev/null | awk '/ 765x40[0-9]\+/ { g = $0 } END { print g }')"
        [ -n "$geometry" ] && break
        sleep 0.1
    done
    if [ -z "$geometry" ]; then
        report 0 "jalv.gtk3 shows no editor ($click click)"
        kill "$jalv" 2>/dev/null || true
        return
    fi
    local x y
    read -r x y <<<"$(sed -E 's/.* \+(-?[0-9]+)\+(-?[0-9]+)$/\1 \2/' <<<"$geometry")"
    sleep 1 # past the editor's first ticks, in which it fits itself to the display

    xdotool mousemove $((x + header_x)) $((y + header_y)) sleep 0.1 mousedown 1 sleep 0.05 mouseup 1 sleep 0.3
    xdotool mousemove $((x + box_x)) $((y + box_y)) sleep 0.1
    if [ "$click" = quick ]; then
        xdotool mousedown 1 mouseup 1
    else
        xdotool mousedown 1 sleep 0.08 mouseup 1
    fi
    sleep 0.5
    xdotool key --delay 40 ctrl+a
    xdotool type --delay 40 "$typed"
    xdotool key Return
    sleep 1
    kill "$jalv" 2>/dev/null || true
    wait "$jalv" 2>/dev/null || true

    # jalv prints each message from the editor as Turtle: the property, then its value.
    local sent
    sent="$(grep -A1 'patch:property <[^>]*:decay>' "$log" | sed -n 's/.*patch:value "\([^"]*\)".*/\1/p' | tail -1 || true)"
    # The value goes through the parameter's normalised range: equal to within a millisecond.
    local arrived
    arrived="$(awk -v s="${sent:-nan}" -v t="$typed" 'BEGIN { d = s - t; print (s != "nan" && d < 0.001 && d > -0.001) ? 1 : 0 }')"
    report "$arrived" \
        "jalv.gtk3: typed $typed into DECAY after a $click click, the editor sent ${sent:-nothing}"
}

type_decay quick 3
type_decay held 5

if [ "$failures" -ne 0 ]; then
    echo "LV2 typing check: $failures failed"
    exit 1
fi
echo "LV2 typing check: all passed"
