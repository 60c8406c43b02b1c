#!/usr/bin/env bash
# Installs, with apt, the Debian packages this project needs and that are missing.
# Safe to run any number of times: packages already present are left alone.
set -euo pipefail

packages=(
    cmake g++ pkg-config
    juce-modules-source lv2-dev
    libasound2-dev libcurl4-gnutls-dev libfreetype-dev libgl-dev libx11-dev libxext-dev
    libxinerama-dev libxrandr-dev libxcursor-dev libfontconfig1-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    ninja-build ccache
    xvfb xauth openbox xdotool
    fonts-migmix fonts-ipafont-gothic
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev wine64
    lilv-utils liblilv-dev jalv jackd2 python3
    nsis lintian zip unzip
    valgrind
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all packages present"
    exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get update -qq; then
    echo "setup: apt-get update failed; installing from the package lists already on this machine" >&2
fi
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "setup: done"
