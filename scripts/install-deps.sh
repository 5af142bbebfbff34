#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks, the demo and the Debian
# package need. With --windows, those of the Windows build instead: the MinGW-w64 cross
# compiler (posix threads), the host's Qt tools the cross Qt builds with, NSIS for the
# installer, and Wine with Xvfb for the smoke tests.
# Does nothing when they are all present; uses sudo when not run as root.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-serialport-dev qt6-svg-dev
    # The position trend's charts; Qt Charts' CMake package also needs Qt OpenGL's.
    qt6-charts-dev libqt6opengl6-dev
    fonts-dejavu-core fonts-dejavu-extra
    libgtest-dev libgmock-dev
    clang-format python3
    clang libclang-rt-dev
    xvfb xauth
    groff-base desktop-file-utils appstream dpkg-dev file lintian
)
windows=0
if [ "${1:-}" = "--windows" ]; then
    windows=1
    packages=(
        cmake ninja-build perl python3 xz-utils
        qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-serialport-dev
        g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
        libgtest-dev
        nsis
        wine wine64
        xvfb xauth xdotool imagemagick fonts-dejavu-core fonts-dejavu-extra
    )
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

# The cross compiler must be the one with posix threads: the programs use std::thread.
use_posix_compilers() {
    local tool
    for tool in gcc g++; do
        if [ "$(readlink -f "/usr/bin/x86_64-w64-mingw32-$tool")" != \
            "/usr/bin/x86_64-w64-mingw32-$tool-posix" ]; then
            $sudo update-alternatives --quiet --set "x86_64-w64-mingw32-$tool" \
                "/usr/bin/x86_64-w64-mingw32-$tool-posix"
        fi
    done
}

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

if [ ${#missing[@]} -eq 0 ]; then
    if [ "$windows" = 1 ]; then
        use_posix_compilers
    fi
    exit 0
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
if [ "$windows" = 1 ]; then
    use_posix_compilers
fi
