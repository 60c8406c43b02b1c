#!/usr/bin/env bash
# The Windows installer as a user meets it, under Wine in a new prefix (scripts/check-release.sh
# runs this inside a virtual X display):
#   silent install -> the bundle in Common Files\VST3 and one Apps & Features entry with its name,
#   publisher, version, size, page and uninstall commands -> the Windows host check loads the
#   installed bundle and renders through it -> the user's presets written -> the same installer
#   again, then a newer one: each replaces the bundle, keeps one entry and the presets -> the
#   older one over the newer refuses (silent: exit code 2) and changes nothing -> the entry's
#   quiet uninstall command removes bundle, program folder and entry, and keeps the presets.
#
#   installer-check-in-display.sh <setup.exe> <its version> <newer setup.exe> <newer version>
#                                 <velmor-vst3check.exe> <folder of user files>
#
# WINEPREFIX must be set (a folder that does not exist yet, or one to be thrown away).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/wine-env.sh"
setup="$1"
version="$2"
newer="$3"
newer_version="$4"
check="$5"
user_files="$6"

fail () { echo "FAILED: Windows installer: $*" >&2; exit 1; }
ok () { echo "ok: Windows installer: $*"; }

rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$wine" wineboot --init >"$WINEPREFIX/wineboot.log" 2>&1
"$wineserver" -w

drive_c="$WINEPREFIX/drive_c"
vst3="$drive_c/Program Files/Common Files/VST3/VELMOR ZOZI.vst3"
module="$vst3/Contents/x86_64-win/VELMOR ZOZI.vst3"
program_folder="$drive_c/Program Files/Orvik"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
appdata="$("$wine" cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')"
presets_folder="$("$wine" winepath -u "$appdata" 2>/dev/null)/Orvik/VELMOR ZOZI"

run_setup () # <setup.exe> [<expected exit code>]
{
    local status=0
    "$wine" "$(to_windows "$1")" /S || status=$?
    "$wineserver" -w
    [ "$status" = "${2:-0}" ] || fail "$(basename "$1") /S exited with $status, not ${2:-0}"
}

# Every entry of Apps & Features named VELMOR ZOZI, as "<value name>=<data>" lines of ours.
entry_value () # <value name>
{
    "$wine" reg query "$uninstall_key\\VELMOR ZOZI" /v "$1" 2>/dev/null | tr -d '\r' \
        | awk -v name="$1" '$1 == name { $1 = $2 = ""; sub(/^ +/, ""); print }'
}
count_entries ()
{
    "$wine" reg export "$uninstall_key" "$(to_windows "$WINEPREFIX/uninstall.reg")" /y >/dev/null 2>&1
    iconv -f UTF-16LE -t UTF-8 "$WINEPREFIX/uninstall.reg" | tr -d '\r' | grep -cxF '"DisplayName"="VELMOR ZOZI"' || true
}
check_entry () # <version>
{
    local value expected
    [ "$(count_entries)" = 1 ] || fail "$(count_entries) Apps & Features entries, not one"
    for pair in "DisplayName=VELMOR ZOZI" "Publisher=Orvik" "DisplayVersion=$1" \
        "UninstallString=\"C:\\Program Files\\Orvik\\VELMOR ZOZI\\uninstall.exe\"" \
        "QuietUninstallString=\"C:\\Program Files\\Orvik\\VELMOR ZOZI\\uninstall.exe\" /S" \
        "InstallLocation=C:\\Program Files\\Common Files\\VST3"; do
        value="$(entry_value "${pair%%=*}")"
        expected="${pair#*=}"
        [ "$value" = "$expected" ] || fail "entry ${pair%%=*} is '$value', not '$expected'"
    done
    [ -n "$(entry_value URLInfoAbout)" ] || fail "the entry has no page"
    local size_kb
    size_kb=$(( $(entry_value EstimatedSize) ))
    [ "$size_kb" -gt 1000 ] || fail "the entry's size is $size_kb KB"
}

run_setup "$setup"
[ -f "$module" ] || fail "no module at $module"
check_entry "$version"
ok "installed $version silently into Common Files\\VST3, one Apps & Features entry"

"$wine" "$(to_windows "$check")" 'C:\Program Files\Common Files\VST3\VELMOR ZOZI.vst3' \
    2>"$WINEPREFIX/check-stderr.log" | tr -d '\r' >"$WINEPREFIX/check.log" \
    || { cat "$WINEPREFIX/check.log"; fail "the host check of the installed bundle failed"; }
grep -qxF "ok    version: $version" "$WINEPREFIX/check.log" || fail "the installed bundle is not $version"
grep -q "^ok    processed block peak" "$WINEPREFIX/check.log" && grep -qxF "all checks passed" "$WINEPREFIX/check.log" \
    || { cat "$WINEPREFIX/check.log"; fail "the host check did not render through the installed bundle"; }
ok "the Windows host check loads the installed bundle and renders through it"

mkdir -p "$presets_folder"
cp "$user_files"/* "$presets_folder/"
echo "stale file of an earlier version" >"$vst3/Contents/x86_64-win/stale.txt"
run_setup "$setup"
check_entry "$version"
[ -f "$module" ] && [ ! -e "$vst3/Contents/x86_64-win/stale.txt" ] || fail "installing again did not replace the bundle"
diff -r "$user_files" "$presets_folder" >/dev/null || fail "installing again changed the presets"
ok "installed again: the bundle replaced in place, one entry, the presets kept"

run_setup "$newer"
check_entry "$newer_version"
diff -r "$user_files" "$presets_folder" >/dev/null || fail "the upgrade changed the presets"
ok "upgraded to $newer_version: one entry, the presets kept"

before="$(sha256sum "$module")"
run_setup "$setup" 2
check_entry "$newer_version"
[ "$(sha256sum "$module")" = "$before" ] || fail "the refused downgrade changed the bundle"
ok "$version over $newer_version silently: refused with exit code 2, nothing changed"

quiet="$(entry_value QuietUninstallString)"
uninstaller="${quiet#\"}"
uninstaller="${uninstaller%%\"*}"
status=0
"$wine" "$uninstaller" ${quiet##*\" } || status=$?
# The uninstaller finishes in a copy of itself (so that it can delete its own file): wait for it.
"$wineserver" -w
[ "$status" = 0 ] || fail "the quiet uninstall exited with $status"
[ ! -e "$vst3" ] || fail "the bundle is still there"
[ ! -e "$program_folder" ] || fail "the program folder is still there: $(find "$program_folder")"
[ "$(count_entries)" = 0 ] || fail "the Apps & Features entry is still there"
diff -r "$user_files" "$presets_folder" >/dev/null || fail "uninstalling removed or changed the presets"
ok "uninstalled quietly: bundle, program folder and entry gone, the presets kept"
