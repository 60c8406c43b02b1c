#!/usr/bin/env bash
# The part of the Wine check that runs inside the virtual X display, with its window manager
# running (scripts/windows/wine-check.sh starts both). It prepares the Wine prefix, runs the host
# check, and answers the check's requests for clicks and keys from outside with xdotool, so that
# they pass the X server and the window manager as a person's do before Wine sees them.
#
#   wine-check-in-display.sh <wine64> <check.exe> <VELMOR ZOZI.vst3> <snapshot.png>
#
# WINEPREFIX must be set. Prints the check's lines; exits with the check's status.
set -euo pipefail

wine="$1"
check="$2"
bundle="$3"
snapshot="$4"

# Wine sees the Linux file system as drive Z:.
# shellcheck disable=SC1003 # a backslash in single quotes, not an escape
to_windows () { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }

# The check prints "input: <n> <what> <arguments>" and waits for the file done-<n> in this folder,
# which holds "ok" once the events went out.
requests="$WINEPREFIX/input-requests"
mkdir -p "$requests"

answer () # <what> <arguments...>
{
    case "$1" in
        click) # quick|held <x> <y>
            xdotool mousemove "$3" "$4" sleep 0.1 || return 1
            if [ "$2" = quick ]; then
                xdotool mousedown 1 mouseup 1 # back to back, as a touchpad's tap
            else
                xdotool mousedown 1 sleep 0.08 mouseup 1
            fi ;;
        keys) xdotool key --delay 40 "$2" ;;
        type) xdotool type --delay 40 "$2" ;;
        *) return 1 ;;
    esac
}

answer_requests ()
{
    local line number what result
    while IFS= read -r line; do
        line="${line%$'\r'}"
        if [[ "$line" != "input: "* ]]; then
            printf '%s\n' "$line"
            continue
        fi
        read -r _ number what args <<<"$line"
        # shellcheck disable=SC2086 # the arguments are words of their own
        if answer "$what" $args; then result=ok; else result=failed; fi
        # Written whole, then named: the check never reads half a file.
        echo "$result" >"$requests/done-$number.part"
        mv "$requests/done-$number.part" "$requests/done-$number"
    done
}

"$wine" wineboot --init >"$WINEPREFIX/wineboot.log" 2>&1
status=0
"$wine" "$(to_windows "$check")" "$(to_windows "$bundle")" --editor-snapshot "$(to_windows "$snapshot")" \
    --input-from-outside "$(to_windows "$requests")" 2>"$WINEPREFIX/check-stderr.log" \
    | answer_requests || status=$?
exit "$status"
