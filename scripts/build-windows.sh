#!/usr/bin/env bash
# Cross-builds orvo-config.exe and orvo-cli.exe for 64-bit Windows with MinGW-w64 and the cross
# Qt of scripts/build-qt-windows.sh, in build/windows, and makes with CPack
#   build/windows/packages/orvo-config-<version>-windows-x64.zip   (unpack anywhere and run)
#   build/windows/packages/orvo-config-<version>-windows-x64.exe   (installer for one user)
# Both hold the programs with the Qt and MinGW libraries and plugins beside them. The simulator
# and the suite stay Linux-only. With --with-tests also the tests that run it all under Wine
# (scripts/test-windows.sh), which need the Linux build's simulator in build/default.
set -euo pipefail
cd "$(dirname "$0")/.."
qt=$(./scripts/build-qt-windows.sh | tail -n 1)
options=(-DORVO_WINDOWS_TESTS=OFF)
if [ "${1:-}" = "--with-tests" ]; then
    options=(-DORVO_WINDOWS_TESTS=ON "-DORVO_LINUX_SIMULATOR=$PWD/build/default/sim/orvo-encoder-sim")
fi
"$qt/bin/qt-cmake" -G Ninja -S . -B build/windows -DCMAKE_BUILD_TYPE=Release \
    "-DQT_CHAINLOAD_TOOLCHAIN_FILE=$qt/lib/cmake/mingw-w64-x86_64.cmake" \
    -DORVO_WARNINGS_AS_ERRORS=ON "${options[@]}" >/dev/null
cmake --build build/windows -j2
rm -rf build/windows/packages
(cd build/windows && cpack -C Release >/dev/null)
ls -l build/windows/packages/*.zip build/windows/packages/*.exe
