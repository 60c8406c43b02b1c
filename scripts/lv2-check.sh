#!/usr/bin/env bash
# Checks the built LV2 bundle with Debian's LV2 tools, one line per check:
#   - lilv (lv2ls, lv2info) finds exactly our plug-in under its URI, with its name, maker and ports;
#   - jalv runs it as a JACK client on a dummy JACK server that this script starts and stops, a
#     click track goes in, and what comes out is recorded and measured: reverb fills the silence
#     between the clicks, and no sample reaches full scale (where NaN and blow-ups would land).
#
#   scripts/lv2-check.sh <folder holding "VELMOR ZOZI.lv2">
#
# Needs lilv-utils, jalv and jackd2 (scripts/setup.sh installs them).
set -euo pipefail

lv2_dir="$(cd "$1" && pwd)"
uri="${VELMOR_LV2_URI:-https://orvik.example/plugins/velmor-zozi}"
homepage="${VELMOR_LV2_HOMEPAGE:-https://orvik.example/}"
email="${VELMOR_LV2_EMAIL:-mailto:plugins@orvik.example}"
work="$(mktemp -d "${TMPDIR:-/tmp}/velmor-lv2-check.XXXXXX")"

failures=0
report () # <ok: 0 or 1> <text>
{
    if [ "$1" = 1 ]; then echo "ok    $2"; else echo "FAIL  $2"; failures=$((failures + 1)); fi
}

# Only our build folder: a plug-in installed in ~/.lv2 must not stand in for the one just built.
export LV2_PATH="$lv2_dir"

listed="$(lv2ls)"
report "$([ "$listed" = "$uri" ] && echo 1 || echo 0)" "lv2ls: ${listed//$'\n'/, }"

info="$(lv2info "$uri" 2>&1 || true)"
field () { sed -n "s/^[[:space:]]*$1:[[:space:]]*//p" <<<"$info" | head -1; }
count_ports () { grep -A2 -E '^[[:space:]]+Port [0-9]+:' <<<"$info" | grep -c "$1" || true; }
name="$(field Name)"
report "$([ "$name" = "VELMOR ZOZI" ] && echo 1 || echo 0)" "lv2info name: $name"
author="$(field 'Author Name'), $(field 'Author Homepage'), $(field 'Author Email')"
report "$([ "$author" = "Orvik, $homepage, $email" ] && echo 1 || echo 0)" "lv2info maker: $author"
audio_in="$(grep -A1 -E '^[[:space:]]+Port [0-9]+:' <<<"$info" | grep -A0 'AudioPort' >/dev/null; \
    awk '/^\tPort [0-9]+:/{p=1; a=0; i=0; next} p && /AudioPort/{a=1} p && /InputPort/{i=1} p && /Symbol:/{if (a && i) print $2; p=0}' <<<"$info" | wc -l)"
audio_out="$(awk '/^\tPort [0-9]+:/{p=1; a=0; o=0; next} p && /AudioPort/{a=1} p && /OutputPort/{o=1} p && /Symbol:/{if (a && o) print $2; p=0}' <<<"$info" | wc -l)"
report "$([ "$audio_in" = 2 ] && [ "$audio_out" = 2 ] && echo 1 || echo 0)" "lv2info audio ports: $audio_in in, $audio_out out"

# A private JACK server on the dummy backend: no sound card, no real-time rights needed.
server="velmor-lv2-check-$$"
export JACK_DEFAULT_SERVER="$server"
export JACK_NO_AUDIO_RESERVATION=1
export JACK_NO_START_SERVER=1
pids=()
cleanup ()
{
    for (( i=${#pids[@]}-1; i>=0; i-- )); do
        kill "${pids[$i]}" 2>/dev/null || true
        wait "${pids[$i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

timeout 60 jackd -n "$server" --no-realtime -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
pids+=($!)
jack_ready=0
timeout 10 jack_wait -w -t 10 >/dev/null 2>&1 && jack_ready=1
report "$jack_ready" "dummy JACK server $server at 48000 Hz"

client="velmor-lv2"
timeout 50 jalv -n "$client" -x "$uri" < <(sleep 50) >"$work/jalv.log" 2>&1 &
pids+=($!)
ports=""
for _ in $(seq 1 50); do
    ports="$(jack_lsp "$client:" 2>/dev/null || true)"
    [ "$(grep -c . <<<"$ports")" -ge 4 ] && break
    sleep 0.2
done
inputs=($(jack_lsp -p "$client:" 2>/dev/null | awk '/^[^ \t]/{n=$0} /properties: input/{print n}' | grep -i 'in' || true))
outputs=($(jack_lsp -p "$client:" 2>/dev/null | awk '/^[^ \t]/{n=$0} /properties: output/{print n}' | grep -i 'out' || true))
report "$([ ${#inputs[@]} = 2 ] && [ ${#outputs[@]} = 2 ] && echo 1 || echo 0)" \
    "jalv runs it as JACK client $client: ${inputs[*]:-no inputs} -> ${outputs[*]:-no outputs}"

# Four clicks a second: 10 ms of 1 kHz, then silence that only reverb can fill.
timeout 40 jack_metro -n click -b 240 -f 1000 -D 10 -a 0.5 >"$work/metro.log" 2>&1 &
pids+=($!)
sleep 0.5
for port in "${inputs[@]}"; do jack_connect click:120_bpm "$port" 2>/dev/null || jack_connect "$(jack_lsp click: | head -1)" "$port"; done
sleep 1
recorded=0
if [ ${#outputs[@]} -gt 0 ]; then
    timeout 20 jack_rec -f "$work/out.wav" -d 3 -b 24 "${outputs[@]}" >"$work/rec.log" 2>&1 && recorded=1
fi

measure="$(python3 - "$work/out.wav" <<'EOF' 2>&1 || true
import struct, sys, wave
with wave.open(sys.argv[1]) as w:
    channels, width, frames = w.getnchannels(), w.getsampwidth(), w.getnframes()
    raw = w.readframes(frames)
assert width == 3, "expected 24-bit samples"
full = float(1 << 23)
values = [int.from_bytes(raw[i:i + 3], "little", signed=True) / full for i in range(0, len(raw), 3)]
peak = max(abs(v) for v in values)
silent = sum(1 for v in values if abs(v) < 1.0e-5) / len(values)
print(f"{channels} {frames} {peak:.4f} {silent:.3f}")
EOF
)"
read -r channels frames peak silent <<<"$measure" || true
ok=0
if [ "$recorded" = 1 ] && python3 -c "import sys; c,f,p,s = sys.argv[1:5]; sys.exit(0 if int(c) == 2 and int(f) > 48000 and 0.01 < float(p) < 0.99 and float(s) < 0.05 else 1)" \
    "${channels:-0}" "${frames:-0}" "${peak:-0}" "${silent:-1}" 2>/dev/null; then
    ok=1
fi
report "$ok" "jalv processed audio: ${channels:-?} channels, ${frames:-?} frames, peak ${peak:-?}, near-silent share ${silent:-?} (${measure:+measured})"

if [ "$failures" -ne 0 ]; then
    for log in jackd jalv metro rec; do
        [ -s "$work/$log.log" ] && { echo "--- $log"; tail -5 "$work/$log.log"; }
    done
    echo "LV2 check: $failures failed"
    exit 1
fi
echo "LV2 check: all passed"
