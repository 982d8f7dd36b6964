#!/bin/sh
# build_windows.sh [BUILD_DIR]: the show for 64-bit Windows, cross-built on Debian 12 (default
# build-win/). Installs what it needs, fetches Debian's source tarballs of Allegro 4.4 and libxmp
# (checked against tools/libraries.list), applies ports/windows/patches/ to the library,
# cross-builds both as static libraries and then the show with its pack appended:
# BUILD_DIR/show.exe (tools/release.sh puts it in the release's zip). Steps already done with the
# same inputs are skipped.
set -eu
. "$(dirname "$0")/lib.sh"
out=$(realpath -m "${1:-$root/build-win}")
port="$root/ports/windows"
toolchain="$port/mingw64.cmake"
triple=x86_64-w64-mingw32
prefix="$out/prefix"

"$root/tools/setup.sh" linux windows
mkdir -p "$prefix"

# Allegro 4.4 with our patches, and libxmp, cross-built static.
library_inputs="$toolchain" library_patches=$(echo "$port"/patches/allegro4.4/*.patch)
static_allegro "$out" "Cross-building Allegro" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release
static_libxmp "$out" "Cross-building libxmp" --host=$triple CC=$triple-gcc-posix

# The show, its pack appended by the build machine's own datafile tools, and the engine's tests.
echo "Cross-building the show"
cmake -S "$root" -B "$out/show" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DWINDOWS_PREFIX="$prefix" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out/show" -j2
cp "$out/show/bin/show.exe" "$out/show.exe"
# The Wine prefix its tests run in (ctest --test-dir BUILD_DIR/show).
"$port/wine_prefix.sh" "$out/show/wine"

echo "Built $out/show.exe"
