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

# Allegro 4.4: the library alone (no add-ons, tools, examples or docs), static, with our patches.
library_tree allegro "$out/sources" "$out/allegro-src" "$port"/patches/allegro4.4/*.patch
set -- "$out/allegro-src/.stamp" "$toolchain" "$0"
if ! stamped "$prefix/allegro.stamp" "$@"; then
  echo "Cross-building Allegro"
  rm -rf "$out/allegro-build"
  cmake -S "$out/allegro-src" -B "$out/allegro-build" -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSHARED=off -DWANT_ALLEGROGL=off -DWANT_LOADPNG=off \
    -DWANT_LOGG=off -DWANT_JPGALLEG=off -DWANT_EXAMPLES=off -DWANT_TOOLS=off -DWANT_TESTS=off \
    -DWANT_DOCS=off >/dev/null
  cmake --build "$out/allegro-build" -j2 >"$out/allegro-build.log" 2>&1 ||
    { tail -30 "$out/allegro-build.log" >&2; exit 1; }
  cmake --install "$out/allegro-build" >/dev/null
  stamp "$prefix/allegro.stamp" "$@"
fi

# libxmp: its own configure, static; it builds only inside its source tree.
library_tree xmp "$out/sources" "$out/libxmp-src"
set -- "$out/libxmp-src/.stamp" "$0"
if ! stamped "$prefix/libxmp.stamp" "$@"; then
  echo "Cross-building libxmp"
  (cd "$out/libxmp-src" &&
    ./configure --host=$triple --prefix="$prefix" --disable-shared --enable-static \
      CC=$triple-gcc-posix >"$out/libxmp-build.log" 2>&1 &&
    make -j2 >>"$out/libxmp-build.log" 2>&1 && make install >>"$out/libxmp-build.log" 2>&1) ||
    { tail -30 "$out/libxmp-build.log" >&2; exit 1; }
  stamp "$prefix/libxmp.stamp" "$@"
fi

# The show, its pack appended by the build machine's own datafile tools, and the engine's tests.
echo "Cross-building the show"
cmake -S "$root" -B "$out/show" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DWINDOWS_PREFIX="$prefix" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out/show" -j2
cp "$out/show/bin/show.exe" "$out/show.exe"
# The Wine prefix its tests run in (ctest --test-dir BUILD_DIR/show).
"$port/wine_prefix.sh" "$out/show/wine"

echo "Built $out/show.exe"
