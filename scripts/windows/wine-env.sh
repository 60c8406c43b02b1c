# Sourced by the scripts that run Windows programs under Wine: finds Debian's 64-bit Wine
# (wine64, wineserver) and sets the environment for a throwaway 64-bit prefix. The caller sets
# WINEPREFIX.
wine="$(command -v wine64 || true)"
if [ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ]; then wine=/usr/lib/wine/wine64; fi
wineserver="$(command -v wineserver || true)"
if [ -z "$wineserver" ] && [ -x /usr/lib/wine/wineserver64 ]; then wineserver=/usr/lib/wine/wineserver64; fi
if [ -z "$wine" ] || [ -z "$wineserver" ]; then
    echo "wine64 is not installed (scripts/setup.sh installs it)" >&2
    exit 1
fi

export WINEARCH=win64
export WINEDEBUG=-all
# No .NET or HTML engine: their installers would ask for downloads.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Wine sees the Linux file system as drive Z:.
# shellcheck disable=SC1003 # a backslash in single quotes, not an escape
to_windows () { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }
