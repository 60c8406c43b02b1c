#!/usr/bin/env bash
# Checks the release in dist/ the way users meet it:
#   - the checksums, and one version in every file name, package field and bundle;
#   - the update feed, read by the plug-in's own parser: it offers this version to an older
#     build and nothing to this one;
#   - the Debian package: its fields and files, lintian, the VST3 loaded in the host check and
#     the LV2 found by lilv in a throwaway root; installed, installed again, upgraded and
#     removed by dpkg in a throwaway root;
#   - the archive: install.sh into a throwaway HOME (twice), the bundles found there, and
#     uninstall.sh leaving the HOME as it found it, the user's presets kept;
#   - the Windows installer under Wine in a new prefix: installed, checked in the Windows host
#     check, installed again, upgraded, refused as a downgrade, uninstalled, the presets kept.
#
#   scripts/check-release.sh <tree with velmor-vst3check and velmor-feed-check> [<dist folder>]
#
# The Windows host check comes from the cross build (build/windows/cross).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

tools="$(cd "$1" && pwd)"
dist="$(cd "${2:-$root/dist}" && pwd)"
vst3check="$(artefact "$tools" vst3check)"
feedcheck="$(artefact "$tools" feedcheck)"
windows_check="$(artefact "$root/build/windows/cross" vst3check)"
version="$(artefact "$tools" version)"
store_page="$(artefact "$tools" store_page)"
lv2_uri="https://orvik.example/plugins/velmor-zozi"
# The version an upgrade brings: the next patch release.
next_version="$(echo "$version" | awk -F. '{ print $1 "." $2 "." $3 + 1 }')"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
checks=0
ok () { checks=$((checks + 1)); echo "ok: $*"; }
fail () { echo "FAILED: $*" >&2; exit 1; }
expect_line () # <file> <exact line> <what>
{
    grep -qxF -- "$2" "$1" || { cat "$1" >&2; fail "$3: no line '$2'"; }
}

# A user's own files, the presets and the window size; they must come out of every install,
# upgrade and removal unchanged.
user_files="$work/user-files"
mkdir -p "$user_files"
printf '<?xml version="1.0" encoding="UTF-8"?>\n<UserPresets><Preset name="My Hall" type="1" decay="2.4"/></UserPresets>\n' \
    >"$user_files/UserPresets.xml"
printf '<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n<VelmorWindow scale="1.25"/>\r\n' >"$user_files/Window.xml"
put_user_files () { mkdir -p "$1" && cp "$user_files"/* "$1/"; }
user_files_kept () { diff -r "$user_files" "$1" >/dev/null; }

setup_exe="VELMOR-ZOZI-$version-win64-setup.exe"
win_zip="VELMOR-ZOZI-$version-win64.zip"
deb="velmor-zozi_${version}_amd64.deb"
archive="VELMOR-ZOZI-$version-linux-x86_64.tar.gz"

check_sums_and_names ()
{
    local f
    for f in "$setup_exe" "$win_zip" "$deb" "$archive" latest.json SHA256SUMS; do
        [ -s "$dist/$f" ] || fail "dist/ has no $f"
    done
    (cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match"
    [ "$(wc -l <"$dist/SHA256SUMS")" = "$(find "$dist" -maxdepth 1 -type f ! -name SHA256SUMS | wc -l)" ] \
        || fail "SHA256SUMS does not list every file"
    for f in "$dist"/*; do
        case "$(basename "$f")" in
            SHA256SUMS | latest.json) ;;
            *"$version"*) ;;
            *) fail "$(basename "$f") does not name version $version" ;;
        esac
    done
    ok "the six artefacts, their checksums, version $version in every name"
}

check_feed ()
{
    "$feedcheck" "$dist/latest.json" 0.9.9 >"$work/feed-older"
    expect_line "$work/feed-older" "available: yes" "feed for 0.9.9"
    expect_line "$work/feed-older" "version: $version" "feed for 0.9.9"
    expect_line "$work/feed-older" "url: $store_page" "feed for 0.9.9"
    local notes
    notes="$(python3 "$root/packaging/release-notes.py" notes "$root/CHANGELOG.md" "$version")"
    [ "$(sed '1,/^notes:$/d' "$work/feed-older")" = "$notes" ] || fail "the feed's notes are not the CHANGELOG's"
    for current in "$version" "$(echo "$version" | awk -F. '{ print $1 + 1 ".0.0" }')"; do
        "$feedcheck" "$dist/latest.json" "$current" >"$work/feed-same"
        expect_line "$work/feed-same" "available: no" "feed for $current"
    done
    ok "latest.json offers $version with its page and notes to 0.9.9, nothing to $version and later"
}

check_host_loads () # <VST3 bundle> <what>
{
    "$vst3check" "$1" >"$work/vst3check.log" 2>&1 || { cat "$work/vst3check.log" >&2; fail "$2: the host check failed"; }
    expect_line "$work/vst3check.log" "ok    version: $version" "$2"
    grep -q "^ok    processed block peak" "$work/vst3check.log" || fail "$2: the host check did not render"
}

check_lv2_found () # <LV2 folder> <what>
{
    LV2_PATH="$1" lv2ls >"$work/lv2ls.log" 2>&1 || true
    expect_line "$work/lv2ls.log" "$lv2_uri" "$2: lv2ls"
    LV2_PATH="$1" lv2info "$lv2_uri" >"$work/lv2info.log" 2>&1 || fail "$2: lv2info"
    # The version as the bundle's description gives it to hosts.
    local ttl
    ttl="$(sed -n 's|^\tBundle: *file://||p' "$work/lv2info.log" | head -1 | sed 's/%20/ /g')dsp.ttl"
    grep -qF "doap:revision \"$version\"" "$ttl" || fail "$2: the LV2 description does not name version $version"
}

check_deb ()
{
    local package="$dist/$deb" field
    for field in "Package: velmor-zozi" "Version: $version" "Architecture: amd64" \
        "Maintainer: Orvik <plugins@orvik.example>" "Homepage: $(artefact "$tools" maker_page)" \
        "Section: sound"; do
        dpkg-deb -f "$package" "${field%%:*}" | grep -qxF "${field#*: }" || fail ".deb: not $field"
    done
    dpkg-deb -f "$package" Depends | grep -q "libc6 (>=" || fail ".deb: Depends has no libc6 from dpkg-shlibdeps"
    dpkg-deb -f "$package" Description | grep -q "reverb" || fail ".deb: no description"

    dpkg-deb -c "$package" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' >"$work/deb-files"
    for f in "./usr/lib/vst3/VELMOR ZOZI.vst3/Contents/x86_64-linux/VELMOR ZOZI.so" \
        "./usr/lib/lv2/VELMOR ZOZI.lv2/manifest.ttl" "./usr/lib/lv2/VELMOR ZOZI.lv2/dsp.ttl" \
        "./usr/lib/lv2/VELMOR ZOZI.lv2/libVELMOR ZOZI.so" \
        "./usr/share/doc/velmor-zozi/copyright" "./usr/share/doc/velmor-zozi/changelog.gz"; do
        expect_line "$work/deb-files" "$f" ".deb file list"
    done
    if grep -vE '^\./(usr/|usr/lib/|usr/share/|usr/share/doc/|usr/lib/vst3/.*|usr/lib/lv2/.*|usr/share/doc/velmor-zozi/.*)?$' "$work/deb-files"; then
        fail ".deb installs files outside /usr/lib/vst3, /usr/lib/lv2 and its doc folder"
    fi

    # Errors fail the release; every other tag, informational ones included, is shown.
    lintian --fail-on error --display-info --tag-display-limit 0 "$package" >"$work/lintian.log" 2>&1 \
        || { cat "$work/lintian.log" >&2; fail "lintian reports errors"; }
    grep -E '^[EWIPX]: ' "$work/lintian.log" >"$work/lintian-tags" || true
    echo "lintian: no errors, $(wc -l <"$work/lintian-tags") other tags"
    sed 's/^/    /' "$work/lintian-tags"

    local unpacked="$work/deb-unpacked"
    dpkg-deb -x "$package" "$unpacked"
    check_host_loads "$unpacked/usr/lib/vst3/VELMOR ZOZI.vst3" ".deb's VST3"
    check_lv2_found "$unpacked/usr/lib/lv2" ".deb's LV2"
    ok ".deb: fields, files, lintian without errors; its VST3 loads and renders, lilv finds its LV2"

    # dpkg itself, in a root of its own: install, the same again, an upgrade, removal.
    local system="$work/dpkg-root" newer="$work/velmor-zozi_newer.deb"
    mkdir -p "$system/var/lib/dpkg/info" "$system/var/lib/dpkg/updates" "$system/var/log"
    touch "$system/var/lib/dpkg/status"
    local home_presets="$system/home/user/.config/Orvik/VELMOR ZOZI"
    put_user_files "$home_presets"
    dpkg-deb -R "$package" "$work/deb-newer"
    sed -i "s/^Version: .*/Version: $next_version/" "$work/deb-newer/DEBIAN/control"
    dpkg-deb --root-owner-group -Zgzip --build "$work/deb-newer" "$newer" >/dev/null
    # The dependencies are not in that root: dpkg says so and goes on, as asked.
    dpkg_in_root ()
    {
        dpkg --root="$system" --force-depends --force-script-chrootless --log=/dev/null "$@" \
            >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; return 1; }
    }
    local so="$system/usr/lib/vst3/VELMOR ZOZI.vst3/Contents/x86_64-linux/VELMOR ZOZI.so"
    dpkg_in_root -i "$package" && [ -f "$so" ] || fail "dpkg -i"
    dpkg_in_root -i "$package" && [ -f "$so" ] || fail "dpkg -i again"
    dpkg_in_root -i "$newer" && [ -f "$so" ] || fail "dpkg -i of an upgrade"
    [ "$(dpkg-query --admindir="$system/var/lib/dpkg" -W -f='${Version}' velmor-zozi)" = "$next_version" ] \
        || fail "dpkg did not upgrade to $next_version"
    dpkg_in_root -r velmor-zozi || fail "dpkg -r"
    local left
    left="$(find "$system" \( -path "$system/var" -o -path "$system/home" \) -prune -o -type f -print)"
    [ -z "$left" ] || fail "dpkg -r left files behind: $left"
    user_files_kept "$home_presets" || fail "the user's presets did not survive dpkg"
    ok ".deb under dpkg in a throwaway root: installed, installed again, upgraded, removed without a trace"
}

check_archive ()
{
    local unpacked="$work/archive" home="$work/home" name="VELMOR-ZOZI-$version-linux-x86_64"
    mkdir -p "$unpacked" "$home"
    tar -xzf "$dist/$archive" -C "$unpacked"
    [ -d "$unpacked/$name" ] || fail "the archive has no folder $name"
    local presets="$home/.config/Orvik/VELMOR ZOZI"
    put_user_files "$presets"
    (cd "$home" && find . | LC_ALL=C sort) >"$work/home-before"

    HOME="$home" sh "$unpacked/$name/install.sh" >"$work/install-1.log"
    expect_line "$work/install-1.log" "installed: $home/.vst3/VELMOR ZOZI.vst3" "install.sh"
    expect_line "$work/install-1.log" "installed: $home/.lv2/VELMOR ZOZI.lv2" "install.sh"
    HOME="$home" sh "$unpacked/$name/install.sh" >"$work/install-2.log"
    expect_line "$work/install-2.log" "replaced: $home/.vst3/VELMOR ZOZI.vst3" "install.sh again"
    expect_line "$work/install-2.log" "replaced: $home/.lv2/VELMOR ZOZI.lv2" "install.sh again"
    check_host_loads "$home/.vst3/VELMOR ZOZI.vst3" "the archive's VST3 in ~/.vst3"
    # lilv's own default search path, with ~ the throwaway home, as a host started there uses it.
    LV2_PATH="$home/.lv2:/usr/lib/lv2" HOME="$home" check_lv2_found "$home/.lv2" "the archive's LV2 in ~/.lv2"

    HOME="$home" sh "$unpacked/$name/uninstall.sh" >"$work/uninstall-1.log"
    expect_line "$work/uninstall-1.log" "removed: $home/.vst3/VELMOR ZOZI.vst3" "uninstall.sh"
    expect_line "$work/uninstall-1.log" "removed: $home/.lv2/VELMOR ZOZI.lv2" "uninstall.sh"
    HOME="$home" sh "$unpacked/$name/uninstall.sh" >"$work/uninstall-2.log"
    expect_line "$work/uninstall-2.log" "not installed: $home/.vst3/VELMOR ZOZI.vst3" "uninstall.sh again"
    (cd "$home" && find . | LC_ALL=C sort) >"$work/home-after"
    diff "$work/home-before" "$work/home-after" >&2 || fail "uninstall.sh left the home folder changed"
    user_files_kept "$presets" || fail "the user's presets did not survive uninstall.sh"
    ok "archive: install.sh (twice) into a throwaway HOME, both bundles found, uninstall.sh (twice) restores the HOME"
}

check_windows_installer ()
{
    export WINEPREFIX="$work/wine"
    source "$root/scripts/windows/wine-env.sh"
    local older="$work/$setup_exe" newer_version="$next_version"
    local newer="$work/VELMOR-ZOZI-$newer_version-win64-setup.exe"
    # An upgrade: the bundle of the zip, the one users copy by hand, in an installer of a later version.
    unzip -q "$dist/$win_zip" -d "$work/zip"
    [ -f "$work/zip/VELMOR ZOZI.vst3/Contents/x86_64-win/VELMOR ZOZI.vst3" ] || fail "the zip has no bundle"
    bash "$root/packaging/windows/make-installer.sh" "$newer_version" "$work/zip/VELMOR ZOZI.vst3" \
        "$(artefact "$tools" maker_page)" "$newer"
    cp "$dist/$setup_exe" "$older"
    VELMOR_UPDATE_TEST="$version" timeout -k 10 600 xvfb-run -a -s "-screen 0 1024x768x24" \
        bash "$root/scripts/windows/installer-check-in-display.sh" \
        "$older" "$version" "$newer" "$newer_version" "$windows_check" "$user_files" \
        | tr -d '\r' || fail "the Windows installer"
    checks=$((checks + 1))
}

start=$(date +%s)
check_sums_and_names
check_feed
check_deb
check_archive
check_windows_installer
echo "release checks: $checks passed in $(( $(date +%s) - start )) s"
