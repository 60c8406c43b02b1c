#!/bin/sh
# Installs VELMOR ZOZI from this folder: the VST3 bundle into ~/.vst3 and the LV2 bundle into
# ~/.lv2, where every Linux host looks; with --system, into /usr/local/lib/vst3 and
# /usr/local/lib/lv2 for every user (run it as root). A version already there is replaced.
# Your presets and window settings (~/.config/Orvik/VELMOR ZOZI) are not touched.
set -eu

here="$(cd "$(dirname "$0")" && pwd)"
case "${1:-}" in
    "") vst3_folder="$HOME/.vst3"; lv2_folder="$HOME/.lv2" ;;
    --system) vst3_folder=/usr/local/lib/vst3; lv2_folder=/usr/local/lib/lv2 ;;
    *) echo "usage: install.sh [--system]" >&2; exit 2 ;;
esac

install_bundle () # <bundle name> <folder>
{
    mkdir -p "$2"
    # Copied beside the old one, then swapped in: a copy that fails half-way leaves the old
    # bundle as it was.
    rm -rf "$2/$1.new"
    cp -R "$here/$1" "$2/$1.new"
    if [ -e "$2/$1" ]; then
        rm -rf "$2/$1"
        echo "replaced: $2/$1"
    else
        echo "installed: $2/$1"
    fi
    mv "$2/$1.new" "$2/$1"
}

install_bundle "VELMOR ZOZI.vst3" "$vst3_folder"
install_bundle "VELMOR ZOZI.lv2" "$lv2_folder"
echo "Let your host scan its plug-ins again to find VELMOR ZOZI."
