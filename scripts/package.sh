#!/usr/bin/env bash
# Builds the release: the Release plug-ins (Linux VST3 and LV2; the Windows VST3 through the cross
# build) and, in dist/, what users download:
#
#   VELMOR-ZOZI-<version>-win64-setup.exe       the Windows installer (NSIS)
#   VELMOR-ZOZI-<version>-win64.zip             the Windows bundle, for copying by hand
#   velmor-zozi_<version>_amd64.deb             the Debian/Ubuntu package
#   VELMOR-ZOZI-<version>-linux-x86_64.tar.gz   both Linux bundles with install.sh/uninstall.sh
#   latest.json                                 the update feed that offers this version
#   RELEASE-NOTES-<version>.txt                 the version's notes, English and Japanese
#   SHA256SUMS                                  the checksums of all of the above
#
#   scripts/package.sh [--linux-tree <build dir>]
#
# The version is the CMake project's; the notes are its section of CHANGELOG.md. Every file gets
# the time of the last commit, archives list their members sorted, with no owner: two runs from
# one commit give the same .deb, .tar.gz and .zip. dist/ is made anew on each run.
# --linux-tree packages the Linux bundles of a tree already configured (the test run uses its
# own, so that it builds them once); by default build/release is configured and built here.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

linux="$root/build/release"
build_linux=1
if [ "${1:-}" = "--linux-tree" ] && [ -n "${2:-}" ]; then
    linux="$(cd "$2" && pwd)"
    build_linux=0
elif [ $# -ne 0 ]; then
    echo "usage: scripts/package.sh [--linux-tree <build dir>]" >&2
    exit 2
fi

bash "$root/scripts/setup.sh"

if [ "$build_linux" = 1 ]; then
    configure "$linux" Release -DVELMOR_TESTS=OFF
fi
cmake --build "$linux" --parallel "$jobs" --target VelmorZozi_VST3 VelmorZozi_LV2
bash "$root/scripts/build-windows.sh" --no-wine
windows="$root/build/windows/cross"

version="$(artefact "$linux" version)"
if [ "$(artefact "$windows" version)" != "$version" ]; then
    echo "package: the Windows tree builds $(artefact "$windows" version), the Linux tree $version" >&2
    exit 1
fi
maker_page="$(artefact "$linux" maker_page)"
store_page="$(artefact "$linux" store_page)"
epoch="${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}"
export SOURCE_DATE_EPOCH="$epoch"
notes=(python3 "$root/packaging/release-notes.py")
"${notes[@]}" notes "$root/CHANGELOG.md" "$version" >/dev/null # no release without its notes

stage="$root/build/package"
dist="$root/dist"
rm -rf "$stage" "$dist"
mkdir -p "$stage" "$dist"

# A bundle as it ships: stripped of symbols, plain permissions, every time the commit's.
stage_bundle () # <built bundle> <destination folder> <strip program>
{
    local dest
    dest="$2/$(basename "$1")"
    cp -R "$1" "$dest"
    find "$dest" -type f \( -name '*.so' -o -name '*.vst3' \) \
        -exec "$3" --strip-unneeded --remove-section=.comment --remove-section=.note {} \;
    find "$dest" -type d -exec chmod 755 {} +
    find "$dest" -type f -exec chmod 644 {} +
}
stamp () { find "$1" -exec touch -h -d "@$epoch" {} +; }

vst3_linux="$(artefact "$linux" vst3_bundle)"
lv2_linux="$(artefact "$linux" lv2_bundle)"
vst3_windows="$(artefact "$windows" vst3_bundle)"

# Windows: the bundle as a zip, and the installer around it.
mkdir -p "$stage/win64"
stage_bundle "$vst3_windows" "$stage/win64" x86_64-w64-mingw32-strip
stamp "$stage/win64"
zip_name="VELMOR-ZOZI-$version-win64.zip"
(cd "$stage/win64" && find "VELMOR ZOZI.vst3" | LC_ALL=C sort | TZ=UTC zip -q -X -9 -@ "$dist/$zip_name")
bash "$root/packaging/windows/make-installer.sh" "$version" "$stage/win64/VELMOR ZOZI.vst3" "$maker_page" \
    "$dist/VELMOR-ZOZI-$version-win64-setup.exe"

# Linux: the Debian package.
deb="$stage/deb"
doc="$deb/usr/share/doc/velmor-zozi"
mkdir -p "$deb/DEBIAN" "$deb/usr/lib/vst3" "$deb/usr/lib/lv2" "$doc"
stage_bundle "$vst3_linux" "$deb/usr/lib/vst3" strip
stage_bundle "$lv2_linux" "$deb/usr/lib/lv2" strip
cp "$root/packaging/debian/copyright" "$doc/copyright"
"${notes[@]}" debian "$root/CHANGELOG.md" "$version" "Orvik <plugins@orvik.example>" "$epoch" \
    | gzip -9n >"$doc/changelog.gz"
chmod 644 "$doc/copyright" "$doc/changelog.gz"
# The run-time dependencies, read from the binaries by Debian's own tool (it wants a source
# package's control file beside it).
mkdir -p "$stage/shlibs/debian"
printf 'Source: velmor-zozi\n\nPackage: velmor-zozi\nArchitecture: amd64\n' >"$stage/shlibs/debian/control"
mapfile -d '' binaries < <(find "$deb/usr" -type f -name '*.so' -print0 | LC_ALL=C sort -z)
depends="$(cd "$stage/shlibs" && dpkg-shlibdeps -O "${binaries[@]/#/-e}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')"
if [ -z "$depends" ]; then
    echo "package: dpkg-shlibdeps found no dependencies" >&2
    exit 1
fi
installed_size="$(du -sk --apparent-size "$deb/usr" | cut -f1)"
sed -e "s|@VERSION@|$version|" -e "s|@DEPENDS@|$depends|" -e "s|@INSTALLED_SIZE@|$installed_size|" \
    -e "s|@HOMEPAGE@|$maker_page|" "$root/packaging/debian/control.in" >"$deb/DEBIAN/control"
(cd "$deb" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum >DEBIAN/md5sums)
chmod 644 "$deb/DEBIAN/control" "$deb/DEBIAN/md5sums"
find "$deb" -type d -exec chmod 755 {} +
stamp "$deb"
dpkg-deb --root-owner-group -Zxz --build "$deb" "$dist/velmor-zozi_${version}_amd64.deb" >/dev/null

# Linux: the archive for other distributions.
tar_name="VELMOR-ZOZI-$version-linux-x86_64"
tree="$stage/tar/$tar_name"
mkdir -p "$tree"
stage_bundle "$vst3_linux" "$tree" strip
stage_bundle "$lv2_linux" "$tree" strip
install -m 755 "$root/packaging/linux/install.sh" "$root/packaging/linux/uninstall.sh" "$tree/"
install -m 644 "$root/LICENSE" "$tree/LICENSE"
"${notes[@]}" notes "$root/CHANGELOG.md" "$version" >"$tree/RELEASE-NOTES.txt"
chmod 755 "$tree"
stamp "$stage/tar"
tar --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner --format=gnu \
    -C "$stage/tar" -cf - "$tar_name" | gzip -9n >"$dist/$tar_name.tar.gz"

# The update feed and the notes beside the downloads.
"${notes[@]}" feed "$root/CHANGELOG.md" "$version" "$store_page" >"$dist/latest.json"
"${notes[@]}" notes "$root/CHANGELOG.md" "$version" >"$dist/RELEASE-NOTES-$version.txt"

(cd "$dist" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort \
    | xargs -d '\n' sha256sum >SHA256SUMS)
echo "release $version in $dist:"
(cd "$dist" && ls -l --time-style=+ | tail -n +2 | awk '{ printf "  %10d  %s\n", $5, $NF }')
