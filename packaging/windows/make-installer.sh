#!/usr/bin/env bash
# Builds the Windows installer around a built 64-bit VST3 bundle with Debian's NSIS.
#
#   packaging/windows/make-installer.sh <version> <VELMOR ZOZI.vst3> <maker page> <setup.exe>
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
version="$1"
bundle="$(cd "$2" && pwd)"
maker_page="$3"
out="$(cd "$(dirname "$4")" && pwd)/$(basename "$4")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The licence page shows the text as Windows' edit control reads it: lines end in CR LF.
sed 's/$/\r/' "$here/../../LICENSE" >"$work/LICENSE.txt"

makensis -V2 -INPUTCHARSET UTF8 \
    "-DVERSION=$version" "-DBUNDLE=$bundle" "-DLICENCE=$work/LICENSE.txt" \
    "-DMAKER_PAGE=$maker_page" "-DOUTFILE=$out" \
    "$here/installer.nsi" >"$work/makensis.log" 2>&1 || { cat "$work/makensis.log" >&2; exit 1; }
