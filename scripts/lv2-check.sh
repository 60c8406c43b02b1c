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

jack_work="$work"
source "$(dirname "${BASH_SOURCE[0]}")/jack-server.sh" "velmor-lv2-check-$$"

# Only our build folder: a plug-in installed in ~/.lv2 must not stand in for the one just built.
export LV2_PATH="$lv2_dir"

listed="$(lv2ls)"
report "$(grep -qFx "$uri" <<<"$listed" && echo 1 || echo 0)" "lv2ls lists $uri"

info="$(lv2info "$uri" 2>&1 || true)"
field () { sed -n "s/^[[:space:]]*$1:[[:space:]]*//p" <<<"$info" | head -1; }
name="$(field Name)"
report "$([ "$name" = "VELMOR ZOZI" ] && echo 1 || echo 0)" "lv2info name: $name"
maker="$(field Author), $(field 'Author Homepage'), $(field 'Author Email')"
report "$([ "$maker" = "Orvik, $homepage, $email" ] && echo 1 || echo 0)" "lv2info maker: $maker"
# Audio ports by direction: lv2info lists each port's types on the lines before its symbol.
audio_ports () # <InputPort|OutputPort>
{
    awk -v want="$1" '/^\tPort [0-9]+:/ { audio = 0; dir = 0 }
                      /#AudioPort/ { audio = 1 }
                      $0 ~ "#" want { dir = 1 }
                      /Symbol:/ { if (audio && dir) print $2 }' <<<"$info" | tr '\n' ' '
}
audio_in="$(audio_ports InputPort)"
audio_out="$(audio_ports OutputPort)"
report "$([ "$audio_in" = "audio_in_1 audio_in_2 " ] && [ "$audio_out" = "audio_out_1 audio_out_2 " ] && echo 1 || echo 0)" \
    "lv2info audio ports: in ${audio_in:-none}, out ${audio_out:-none}"

jack_ready=0
start_jack_server 60 && jack_ready=1
report "$jack_ready" "dummy JACK server $JACK_DEFAULT_SERVER at 48000 Hz"

client="velmor-lv2"
timeout -k 3 50 jalv -n "$client" -x "$uri" < <(sleep 50) >"$work/jalv.log" 2>&1 &
pids+=($!)
# jalv names its JACK ports after the plug-in's port symbols.
read -r -a inputs <<<"${audio_in//audio_in/$client:audio_in}"
read -r -a outputs <<<"${audio_out//audio_out/$client:audio_out}"
running=0
for _ in $(seq 1 100); do
    listed_ports="$(jack_lsp 2>/dev/null || true)"
    missing=0
    for port in "${inputs[@]}" "${outputs[@]}"; do grep -qFx "$port" <<<"$listed_ports" || missing=1; done
    if [ "$missing" = 0 ] && [ ${#inputs[@]} -gt 0 ]; then running=1; break; fi
    sleep 0.2
done
report "$running" "jalv runs it as JACK client $client: ${inputs[*]:-no inputs} -> ${outputs[*]:-no outputs}"

# Four clicks a second: 10 ms of 1 kHz, then silence that only reverb can fill.
timeout -k 3 40 jack_metro -n click -b 240 -f 1000 -D 10 -a 0.5 >"$work/metro.log" 2>&1 &
pids+=($!)
click_port=""
for _ in $(seq 1 50); do
    click_port="$(jack_lsp 2>/dev/null | grep '^click:' | head -1 || true)"
    [ -n "$click_port" ] && break
    sleep 0.1
done
for port in "${inputs[@]}"; do jack_connect "$click_port" "$port" >/dev/null 2>&1 || true; done
sleep 1
if [ "$running" = 1 ]; then
    timeout -k 3 20 jack_rec -f "$work/out.wav" -d 3 -b 24 "${outputs[@]}" >"$work/rec.log" 2>&1 || true
fi

# Reverb leaves no gap between the clicks (a dry or bypassed path would be silent 96 % of the
# time); NaN or a blown-up loop would reach full scale in the 24-bit file.
measure="$(python3 - "$work/out.wav" <<'EOF' 2>&1 || true
import sys, wave
try:
    with wave.open(sys.argv[1]) as w:
        channels, width, frames = w.getnchannels(), w.getsampwidth(), w.getnframes()
        raw = w.readframes(frames)
except Exception as error:
    print(f"0 no recording ({error})")
    sys.exit()
full = float(1 << (8 * width - 1))
values = [int.from_bytes(raw[i:i + width], "little", signed=True) / full for i in range(0, len(raw), width)]
peak = max((abs(v) for v in values), default=0.0)
silent = sum(1 for v in values if abs(v) < 1.0e-5) / max(1, len(values))
good = channels == 2 and frames >= 2 * 48000 and 0.01 < peak < 0.99 and silent < 0.05
print(f"{int(good)} {channels} channels, {frames} frames, peak {peak:.4f}, near-silent share {silent:.3f}")
EOF
)"
report "${measure%% *}" "jalv processed audio: ${measure#* }"

if [ "$failures" -ne 0 ]; then
    for log in jackd jalv metro rec; do
        [ -s "$work/$log.log" ] && { echo "--- $log"; tail -5 "$work/$log.log"; }
    done
    echo "LV2 check: $failures failed"
    exit 1
fi
echo "LV2 check: all passed"
