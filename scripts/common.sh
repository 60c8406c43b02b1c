# Shared by build.sh and test.sh: where things are built, and how.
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
