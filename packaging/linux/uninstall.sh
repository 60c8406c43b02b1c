#!/bin/sh
# Removes what install.sh installed: the two bundles in ~/.vst3 and ~/.lv2 (with --system, in
# /usr/local/lib/vst3 and /usr/local/lib/lv2), and those folders when nothing else is left in
# them. Your presets and window settings (~/.config/Orvik/VELMOR ZOZI) stay.
set -eu

case "${1:-}" in
    "") vst3_folder="$HOME/.vst3"; lv2_folder="$HOME/.lv2" ;;
    --system) vst3_folder=/usr/local/lib/vst3; lv2_folder=/usr/local/lib/lv2 ;;
    *) echo "usage: uninstall.sh [--system]" >&2; exit 2 ;;
esac

remove_bundle () # <bundle name> <folder>
{
    if [ -e "$2/$1" ] || [ -e "$2/$1.new" ]; then
        rm -rf "$2/$1" "$2/$1.new"
        echo "removed: $2/$1"
    else
        echo "not installed: $2/$1"
    fi
    if rmdir "$2" 2>/dev/null; then echo "removed the empty folder $2"; fi
}

remove_bundle "VELMOR ZOZI.vst3" "$vst3_folder"
remove_bundle "VELMOR ZOZI.lv2" "$lv2_folder"
