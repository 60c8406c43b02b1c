# Shared by the scripts: where things are built, and how.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${VELMOR_JOBS:-$(nproc)}"

# ccache keyed on paths relative to the checkout, so a fresh clone reuses earlier compiles.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

# A path that a configured build tree produces, as CMake recorded it in <build dir>/artefacts.sh
# (vst3_bundle, vst3_module, lv2_bundle, vst3check, render).
artefact () # <build dir> <name>
{
    local value
    value="$(source "$1/artefacts.sh" && printf '%s' "${!2:-}")"
    if [ -z "$value" ]; then
        echo "no $2 in $1/artefacts.sh" >&2
        return 1
    fi
    printf '%s\n' "$value"
}

configure () # <build dir> <build type> [cmake args...]
{
    local dir="$1" type="$2"
    shift 2
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
}

# For the benchmark scripts: the benchmark tree (Release, benchmarks on, no tests) with <target>
# built in it, in $bench_tree; and in $plugin the options that point a benchmark at another
# VST3 bundle (an earlier release, for the figures before a change), empty without one.
bench_build () # <target> [VST3 bundle]
{
    bench_tree="$root/build/bench"
    configure "$bench_tree" Release -DVELMOR_BENCH=ON -DVELMOR_TESTS=OFF
    cmake --build "$bench_tree" --parallel "$jobs" --target "$1" >/dev/null
    plugin=()
    if [ -n "${2:-}" ]; then plugin=(--plugin "$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"); fi
}
