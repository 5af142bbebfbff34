#!/usr/bin/env bash
# The Windows build's tests: cross-builds it with its tests (scripts/build-windows.sh), then runs
# them under Wine (ctest -L windows): the Win32 platform layer's unit tests, orvo-cli.exe and
# the window against the Linux build's simulated encoder on Wine's COM5, and the installer.
# Builds the simulator first when build/default lacks it. Other arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --windows
if [ ! -x build/default/sim/orvo-encoder-sim ]; then
    ./scripts/install-deps.sh
    cmake --preset default >/dev/null
    cmake --build --preset default --target orvo-encoder-sim
fi
# Without the prebuilt Qt or Qt's sources of its two modules (see scripts/build-qt-windows.sh)
# there is nothing to build against: the stage says so and ends without running.
status=0
./scripts/build-qt-windows.sh >/dev/null || status=$?
if [ "$status" -eq 3 ]; then
    echo "test-windows: SKIPPED: no cross Qt can be made here (no shared/windows folder with the" \
        "prebuilt Qt or Qt's module sources; set ORVO_WINDOWS_SHARED)"
    exit 0
elif [ "$status" -ne 0 ]; then
    exit "$status"
fi
./scripts/build-windows.sh --with-tests
ctest --test-dir build/windows -L windows --output-on-failure "$@"
