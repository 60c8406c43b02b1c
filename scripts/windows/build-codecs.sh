#!/usr/bin/env bash
# Builds static libpng and libjpeg-turbo for 64-bit Windows from Debian's own source packages.
#
#   scripts/windows/build-codecs.sh <cache folder>
#
# Debian ships no MinGW builds of them, and Debian's framework expects both from the system.
# The sources are fetched with `apt-get source` through a deb-src list of our own that lives in
# the cache folder, so the machine's apt sources stay as they are. The installed prefix is
# <cache folder>/prefix; a stamp names what was built, so a second run does nothing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
cache="$(mkdir -p "$1" && cd "$1" && pwd)"
prefix="$cache/prefix"
jobs="${VELMOR_JOBS:-$(nproc)}"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"

# Anything that changes the result changes the stamp: this script, the toolchain, the compiler.
stamp_text="$(cat "$0" "$toolchain"; x86_64-w64-mingw32-gcc-posix --version | head -1)"
stamp_hash="$(printf '%s' "$stamp_text" | sha256sum | cut -c1-16)"
if [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$stamp_hash" ]; then
    echo "codecs: cached in $prefix"
    exit 0
fi

# A private apt configuration: only the folders change, proxies and keys stay the system's.
apt_dir="$cache/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
# The release's own sources only: the same versions on every machine and every run.
cat > "$apt_dir/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
EOF
apt_opts=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=root"
)
echo "codecs: fetching Debian sources"
apt-get "${apt_opts[@]}" -qq update
src="$cache/src"
rm -rf "$src"
mkdir -p "$src"
(cd "$src" && apt-get "${apt_opts[@]}" -qq source libpng1.6 libjpeg-turbo >/dev/null 2>"$src/apt-source.log") \
    || { cat "$src/apt-source.log" >&2; exit 1; }
png_src="$(find "$src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -1)"
jpeg_src="$(find "$src" -maxdepth 1 -type d -name 'libjpeg-turbo-*' | head -1)"
[ -n "$png_src" ] && [ -n "$jpeg_src" ] || { echo "codecs: source packages missing in $src" >&2; exit 1; }

rm -rf "$prefix" "$cache/build"
cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
       -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
if command -v ccache >/dev/null; then
    cross+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

echo "codecs: building $(basename "$jpeg_src")"
# SIMD stays off: it needs NASM and buys nothing for the few images a plug-in editor decodes.
cmake -S "$jpeg_src" -B "$cache/build/jpeg" "${cross[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -Wno-dev >/dev/null
cmake --build "$cache/build/jpeg" --parallel "$jobs" --target jpeg-static >/dev/null
install -D -m 644 "$cache/build/jpeg/libjpeg.a" "$prefix/lib/libjpeg.a"
for h in jpeglib.h jmorecfg.h jerror.h jpegint.h; do
    install -D -m 644 "$jpeg_src/$h" "$prefix/include/$h"
done
# The framework includes jpeglib.h with JPEG_INTERNALS inside a namespace of its own, which pulls
# in jpegint.h and needs `boolean` declared in that namespace. The Windows jconfig.h skips its
# typedef once <rpcndr.h> has declared a global one (always, after <windows.h>), so the header
# we hand the framework declares it unconditionally; both are unsigned char.
sed -e 's|^#ifndef __RPCNDR_H__.*$|#if 1 /* always: see build-codecs.sh */|' \
    "$cache/build/jpeg/jconfig.h" > "$prefix/include/jconfig.h"
grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h" \
    || { echo "codecs: no boolean typedef in jconfig.h" >&2; exit 1; }
grep -q '^#if 1 /\* always' "$prefix/include/jconfig.h" \
    || { echo "codecs: the boolean guard in jconfig.h has changed" >&2; exit 1; }

echo "codecs: building $(basename "$png_src")"
cmake -S "$png_src" -B "$cache/build/png" "${cross[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a >/dev/null
cmake --build "$cache/build/png" --parallel "$jobs" >/dev/null
install -D -m 644 "$cache/build/png/libpng16.a" "$prefix/lib/libpng16.a"
for h in png.h pngconf.h; do
    install -D -m 644 "$png_src/$h" "$prefix/include/$h"
done
install -D -m 644 "$cache/build/png/pnglibconf.h" "$prefix/include/pnglibconf.h"

echo "$stamp_hash" > "$prefix/.stamp"
echo "codecs: $(basename "$png_src"), $(basename "$jpeg_src") in $prefix"
