# Sourced by the LV2 checks: their report lines, a private JACK server on the dummy backend (no
# sound card, no real-time rights needed) and the clean-up of everything they started.
#
#   jack_work=<folder>; source scripts/jack-server.sh <server name>
#   start_jack_server <seconds>   # lives that long; non-zero if it is not up within 10 s
#   ... & pids+=($!)              # every program started in the background, stopped at exit
#   report <1|0> <text>           # one line per check; $failures counts the failed ones
#
# The folder $jack_work is removed at exit.

failures=0
report () # <ok: 0 or 1> <text>
{
    if [ "$1" = 1 ]; then echo "ok    $2"; else echo "FAIL  $2"; failures=$((failures + 1)); fi
}

export JACK_DEFAULT_SERVER="$1"
export JACK_NO_AUDIO_RESERVATION=1
export JACK_NO_START_SERVER=1

# Every JACK program runs under timeout with a KILL after the TERM: a JACK client whose server
# has gone can sit in its shutdown forever and would hold the whole test run. At exit they stop
# in the reverse order of their start, the server last.
pids=()
cleanup ()
{
    for (( i=${#pids[@]}-1; i>=0; i-- )); do
        kill "${pids[$i]}" 2>/dev/null || true
        wait "${pids[$i]}" 2>/dev/null || true
    done
    rm -rf "$jack_work"
}
trap cleanup EXIT

start_jack_server () # <seconds to live>
{
    timeout -k 3 "$1" jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 512 >"$jack_work/jackd.log" 2>&1 &
    pids+=($!)
    timeout -k 3 10 jack_wait -w -t 10 >/dev/null 2>&1
}
