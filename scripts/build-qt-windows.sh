#!/usr/bin/env bash
# Makes Qt 6.4.2 for 64-bit Windows (MinGW-w64, posix threads) in a cache folder outside the
# clone, for scripts/build-windows.sh:
#   ${ORVO_QT_WINDOWS_CACHE:-~/.cache/orvo/qt6-mingw-6.4.2}
# Fast path: the prebuilt tarball in ../shared/windows (or $ORVO_WINDOWS_SHARED), when its
# checksum is the one listed beside it and it was made by the recipe this clone carries
# (scripts/windows/build-qt6-mingw.sh): it is unpacked. Otherwise the recipe builds it (about
# 15 minutes on 2 cores): qtbase from Debian's source package, fetched through a private apt
# source list (the system's lists and sources stay as they are), the serial port and SVG modules
# from Qt's release sources, found in ../shared/windows or in the folder $ORVO_QT_MODULE_SOURCES.
# Does nothing when the cache is there and was made by the same recipe. --from-source skips
# the tarball. Prints the cache folder on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# The workplace's shared folder: the one named, or shared/windows beside the clone or beside one
# of the folders above it or above the repository it was cloned from (CI clones elsewhere).
find_shared() {
    if [ -n "${ORVO_WINDOWS_SHARED:-}" ]; then
        echo "$ORVO_WINDOWS_SHARED"
        return
    fi
    local starts=("$root") origin dir
    origin=$(git -C "$root" remote get-url origin 2>/dev/null || true)
    case "$origin" in
    file://*) starts+=("${origin#file://}") ;;
    /*) starts+=("$origin") ;;
    esac
    for dir in "${starts[@]}"; do
        while [ "$dir" != / ] && [ -n "$dir" ]; do
            dir=$(dirname "$dir")
            if [ -f "$dir/shared/windows/SHA256SUMS" ]; then
                echo "$dir/shared/windows"
                return
            fi
        done
    done
    echo "$root/../shared/windows"
}
shared=$(find_shared)
cache=${ORVO_QT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/orvo/qt6-mingw-6.4.2}
modules=${ORVO_QT_MODULE_SOURCES:-$shared}
recipe=$root/scripts/windows/build-qt6-mingw.sh
tarball_name=qt6.4.2-mingw-w64-x86_64.tar.xz
from_source=0
if [ "${1:-}" = "--from-source" ]; then
    from_source=1
fi

./scripts/install-deps.sh --windows

recipe_sum=$(sha256sum "$recipe" | cut -d' ' -f1)
stamp=$cache/.orvo-recipe.sha256

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe_sum" ] &&
    [ -x "$cache/bin/qt-cmake" ]; then
    echo "build-qt-windows: $cache is up to date"
    echo "$cache"
    exit 0
fi

mkdir -p "$(dirname "$cache")"
rm -rf "$cache" "$cache.partial"

# The tarball counts only when both it and the recipe that made it are the ones listed.
tarball_matches() {
    local sums=$shared/SHA256SUMS
    [ -f "$shared/$tarball_name" ] && [ -f "$sums" ] || return 1
    grep -q "^$recipe_sum  build-qt6-mingw.sh\$" "$sums" || return 1
    (cd "$shared" && grep " $tarball_name\$" SHA256SUMS | sha256sum --check --quiet --status)
}

if [ "$from_source" = 0 ] && tarball_matches; then
    echo "build-qt-windows: unpacking $shared/$tarball_name"
    mkdir -p "$cache.partial"
    tar -xJf "$shared/$tarball_name" -C "$cache.partial" --strip-components=1
else
    # Qt's sources of the two modules are not in Debian's reachable archive: without them
    # nothing can be built (exit 3, before anything is fetched).
    for m in qtserialport qtsvg; do
        if [ ! -f "$modules/$m-everywhere-src-6.4.2.tar.xz" ]; then
            echo "build-qt-windows: $modules/$m-everywhere-src-6.4.2.tar.xz is missing;" \
                "set ORVO_QT_MODULE_SOURCES to the folder holding Qt's 6.4.2 sources of it" >&2
            exit 3
        fi
    done
    echo "build-qt-windows: building Qt from source (about 15 minutes on 2 cores)"
    work=$(dirname "$cache")/qt6-mingw-6.4.2-work
    mkdir -p "$work"
    # A private apt: its own source list of the system's Debian archives as source archives,
    # its own lists and cache; nothing under /etc/apt or /var/lib/apt changes.
    apt=$work/apt
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
    : >"$apt/sources.list"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        sed -e 's/^Types:.*/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"
    done
    if [ -f /etc/apt/sources.list ]; then
        sed -n -e 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$apt/sources.list"
    fi
    private=(-o "Dir::Etc::SourceList=$apt/sources.list"
        -o "Dir::Etc::SourceParts=$apt/sources.list.d"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
    apt-get "${private[@]}" -qq update
    (cd "$work" && apt-get "${private[@]}" -qq source --download-only qt6-base)
    qtbase=$(ls "$work"/qt6-base_6.4.2[+.]*orig.tar.xz 2>/dev/null | head -n 1 || true)
    if [ -z "$qtbase" ]; then
        echo "build-qt-windows: Debian's qt6-base source is not 6.4.2, the version the" \
            "recipe and the host's Qt tools are for" >&2
        exit 1
    fi
    for m in qtserialport qtsvg; do
        rm -rf "$work/$m-everywhere-src-6.4.2"
        tar -xJf "$modules/$m-everywhere-src-6.4.2.tar.xz" -C "$work"
    done
    WORK=$work PREFIX=$cache.partial QTBASE_TARBALL=$qtbase \
        QTSERIALPORT_SRC=$work/qtserialport-everywhere-src-6.4.2 \
        QTSVG_SRC=$work/qtsvg-everywhere-src-6.4.2 \
        "$recipe"
    rm -rf "$work"
fi

echo "$recipe_sum" >"$cache.partial/.orvo-recipe.sha256"
mv "$cache.partial" "$cache"
echo "$cache"
