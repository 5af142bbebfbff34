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
./scripts/build-windows.sh --with-tests
ctest --test-dir build/windows -L windows --output-on-failure "$@"
