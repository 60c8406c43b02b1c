#!/usr/bin/env bash
# Cross-builds the Windows x64 VST3 with MinGW-w64 and proves it in a Windows VST3 host under Wine.
#
#   scripts/build-windows.sh            build, check the imports, run the host check under Wine
#   scripts/build-windows.sh --no-wine  build and check the imports only
#
# Results: build/windows/cross/plugin/VelmorZozi_artefacts/Release/VST3/VELMOR ZOZI.vst3 and the
# Windows host check build/windows/cross/tools/velmor-vst3check.exe.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

run_wine=1
if [ "${1:-}" = "--no-wine" ]; then run_wine=0; fi

bash "$root/scripts/setup.sh"

out="$root/build/windows"
start=$(date +%s)
bash "$root/scripts/windows/build-codecs.sh" "$out/codecs"

# Debian's framework package installs its CMake helpers under the multiarch library folder.
juce_dir="$(dirname "$(ls -d /usr/lib/"$(gcc -print-multiarch)"/cmake/JUCE-*/JUCEConfig.cmake | head -1)")"
cross="$out/cross"
configure "$cross" Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DJUCE_DIR="$juce_dir" \
    -DVELMOR_WINDOWS_DEPS="$out/codecs/prefix" \
    -DVELMOR_TESTS=OFF
cmake --build "$cross" --parallel "$jobs" --target VelmorZozi_VST3 velmor-vst3check
echo "windows build: $(( $(date +%s) - start )) s"

bundle="$(artefact "$cross" vst3_bundle)"
module="$(artefact "$cross" vst3_module)"
check="$(artefact "$cross" vst3check)"
bash "$root/scripts/windows/check-imports.sh" "$module" "$check"
# The module is stripped: the check reads the libraries and objects it was linked from.
mapfile -d '' linked < <(find "$cross" -path "$cross/tools" -prune -o \( -name '*.a' -o -path '*VelmorZozi_VST3.dir*.obj' \) -print0)
bash "$root/scripts/check-instruction-sets.sh" x86_64-w64-mingw32-objdump "${linked[@]}"

if [ "$run_wine" = 1 ]; then
    VELMOR_UPDATE_TEST="$(artefact "$cross" version)" \
        bash "$root/scripts/windows/wine-check.sh" "$out/wine" "$check" "$bundle"
fi
