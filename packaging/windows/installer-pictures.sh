#!/usr/bin/env bash
# Pictures of the Windows installer's pages under Wine, in English and in Japanese (the system
# language picks the installer's): welcome, licence, folder, finish, then the uninstaller's
# confirmation. Each language runs in a new Wine prefix inside a virtual display with a window
# manager; the installer is clicked through with the Return key, as a user who takes every default.
#
#   packaging/windows/installer-pictures.sh <setup.exe> <folder for the PNGs>
#
# Needs ImageMagick's import for the pictures and the ja_JP.UTF-8 locale for the Japanese run.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
setup="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
out="$(mkdir -p "$2" && cd "$2" && pwd)"

if [ "${VELMOR_IN_DISPLAY:-}" != 1 ]; then
    for language in en:C.UTF-8 ja:ja_JP.UTF-8; do
        VELMOR_IN_DISPLAY=1 LANGUAGE_TAG="${language%%:*}" LC_ALL="${language#*:}" \
            xvfb-run -a -s "-screen 0 1024x768x24" \
            bash "$here/../../scripts/with-window-manager.sh" bash "$0" "$@"
    done
    exit 0
fi

export WINEPREFIX="$(mktemp -d)"
trap 'rm -rf "$WINEPREFIX"' EXIT
source "$here/../../scripts/windows/wine-env.sh"
"$wine" wineboot --init >/dev/null 2>&1
"$wineserver" -w

shoot () # <name>
{
    sleep 1.5
    import -window root "$out/installer-$LANGUAGE_TAG-$1.png"
    echo "picture: $out/installer-$LANGUAGE_TAG-$1.png"
}
next () { xdotool key Return; }

"$wine" "$(to_windows "$setup")" >/dev/null 2>&1 &
xdotool search --sync --onlyvisible --name "VELMOR ZOZI" >/dev/null
shoot 1-welcome; next
shoot 2-licence; next
shoot 3-folder; next
sleep 4 # the files go in
shoot 4-finish; next
wait

"$wine" 'C:\Program Files\Orvik\VELMOR ZOZI\uninstall.exe' >/dev/null 2>&1 &
xdotool search --sync --onlyvisible --name "VELMOR ZOZI" >/dev/null
shoot 5-uninstall
next
sleep 3
"$wineserver" -k || true
