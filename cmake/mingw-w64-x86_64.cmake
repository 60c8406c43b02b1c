# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix thread model).
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
#         -DVELMOR_WINDOWS_DEPS=<prefix holding the static libpng and libjpeg> ...
#
# The framework's CMake helpers come from the build machine (JUCE_DIR must be given, as the
# find root below hides the host's packages); its juceaide is a Linux program and runs there.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELMOR_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${VELMOR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELMOR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${VELMOR_MINGW_TRIPLE}-windres)
set(CMAKE_AR           ${VELMOR_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB       ${VELMOR_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot (and the static codecs we add below);
# programs such as ccache and juceaide from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${VELMOR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The framework's translation units exceed COFF's 32k section limit without big objects.
# glibc's <cmath> declares M_PI and its kin in every mode g++ uses; Windows headers only with
# _USE_MATH_DEFINES, so it is defined everywhere to let the same sources build on both.
set(CMAKE_C_FLAGS_INIT   "-Wa,-mbig-obj -D_USE_MATH_DEFINES")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-mbig-obj -D_USE_MATH_DEFINES")

# A plug-in module is dropped into a host's process on a machine without MinGW: libgcc,
# libstdc++ and winpthread go into the binary, so it imports only DLLs that Windows ships.
set(CMAKE_EXE_LINKER_FLAGS_INIT    "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
# Release binaries leave their symbol tables behind, which halves the module.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT    "-s")
set(CMAKE_SHARED_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_MODULE_LINKER_FLAGS_RELEASE_INIT "-s")

# Debian's framework takes libpng and libjpeg from the system rather than its own copies.
# Windows has no system copies, so they come as static libraries built from Debian's sources
# (scripts/windows/build-codecs.sh); zlib comes from the MinGW sysroot. Every C++ link gets
# them, as every Linux link of the framework gets them through pkg-config. Setting the standard
# libraries replaces CMake's default list for MinGW, so that list is repeated after them.
if(VELMOR_WINDOWS_DEPS)
    list(APPEND CMAKE_FIND_ROOT_PATH "${VELMOR_WINDOWS_DEPS}")
    set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES   "${VELMOR_WINDOWS_DEPS}/include")
    set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES "${VELMOR_WINDOWS_DEPS}/include")
    set(CMAKE_CXX_STANDARD_LIBRARIES
        "\"${VELMOR_WINDOWS_DEPS}/lib/libpng16.a\" \"${VELMOR_WINDOWS_DEPS}/lib/libjpeg.a\" -lz"
        "-lkernel32 -luser32 -lgdi32 -lwinspool -lshell32 -lole32 -loleaut32 -luuid -lcomdlg32 -ladvapi32")
    string(REPLACE ";" " " CMAKE_CXX_STANDARD_LIBRARIES "${CMAKE_CXX_STANDARD_LIBRARIES}")
endif()
