#!/bin/sh
# build_windows.sh [BUILD_DIR]: the show for 64-bit Windows, cross-built on Debian 12 (default
# build-win/). Installs what it needs, fetches Debian's source tarballs of Allegro 4.4 and libxmp
# (checked against their .dsc), applies patches/ to the library, cross-builds both as static
# libraries and then the show with its pack appended: BUILD_DIR/show.exe and the release zip
# BUILD_DIR/vinyldusk2001-invitation.zip. Steps already done with the same inputs are skipped.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build-win}")
triple=x86_64-w64-mingw32
allegro_version=4.4.3.1
xmp_version=4.5.0
release=vinyldusk2001-invitation

"$root/tools/setup_windows.sh"
mkdir -p "$out/sources" "$out/prefix"
prefix="$out/prefix"

# A step is redone only when its inputs change: the stamp holds their checksum.
stamp_of() { cat "$@" | sha256sum | cut -d' ' -f1; }
up_to_date() { [ -f "$1" ] && [ "$(cat "$1")" = "$2" ]; }

"$root/tools/library_sources.sh" "$out/sources"

# Allegro 4.4: the library alone (no add-ons, tools, examples or docs), static, with our patches.
set -- "$out/sources/allegro4.4_$allegro_version.orig.tar.gz" "$root"/patches/allegro4.4/*.patch \
  "$root/tools/windows/mingw64.cmake" "$0"
want=$(stamp_of "$@")
if ! up_to_date "$prefix/allegro.stamp" "$want"; then
  echo "Cross-building Allegro $allegro_version"
  rm -rf "$out/allegro-src" "$out/allegro-build"
  mkdir -p "$out/allegro-src"
  tar xzf "$1" -C "$out/allegro-src" --strip-components=1
  for patch in "$root"/patches/allegro4.4/*.patch; do
    patch -d "$out/allegro-src" -p1 --forward --quiet < "$patch"
  done
  cmake -S "$out/allegro-src" -B "$out/allegro-build" -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$root/tools/windows/mingw64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSHARED=off -DWANT_ALLEGROGL=off -DWANT_LOADPNG=off \
    -DWANT_LOGG=off -DWANT_JPGALLEG=off -DWANT_EXAMPLES=off -DWANT_TOOLS=off -DWANT_TESTS=off \
    -DWANT_DOCS=off >/dev/null
  cmake --build "$out/allegro-build" -j2 >"$out/allegro-build.log" 2>&1 ||
    { tail -30 "$out/allegro-build.log" >&2; exit 1; }
  cmake --install "$out/allegro-build" >/dev/null
  echo "$want" > "$prefix/allegro.stamp"
fi

# libxmp: its own configure, static; it builds only inside its source tree.
set -- "$out/sources/libxmp_$xmp_version.orig.tar.gz" "$0"
want=$(stamp_of "$@")
if ! up_to_date "$prefix/libxmp.stamp" "$want"; then
  echo "Cross-building libxmp $xmp_version"
  rm -rf "$out/libxmp-src"
  mkdir -p "$out/libxmp-src"
  tar xzf "$1" -C "$out/libxmp-src" --strip-components=1
  (cd "$out/libxmp-src" &&
    ./configure --host=$triple --prefix="$prefix" --disable-shared --enable-static \
      CC=$triple-gcc-posix >"$out/libxmp-build.log" 2>&1 &&
    make -j2 >>"$out/libxmp-build.log" 2>&1 && make install >>"$out/libxmp-build.log" 2>&1) ||
    { tail -30 "$out/libxmp-build.log" >&2; exit 1; }
  echo "$want" > "$prefix/libxmp.stamp"
fi

# The show, its pack appended by the build machine's own datafile tools, and the engine's tests.
echo "Cross-building the show"
cmake -S "$root" -B "$out/show" -DCMAKE_TOOLCHAIN_FILE="$root/tools/windows/mingw64.cmake" \
  -DWINDOWS_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  >/dev/null
cmake --build "$out/show" -j2
cp "$out/show/bin/show.exe" "$out/show.exe"
# The Wine prefix its tests run in (ctest --test-dir BUILD_DIR/show).
"$root/tools/windows/wine_prefix.sh" "$out/show/wine"

# The release: the program and its info file, with DOS line ends for Notepad.
rm -rf "$out/release" "$out/$release.zip"
mkdir -p "$out/release"
cp "$out/show.exe" "$out/release/show.exe"
sed 's/$/\r/' "$root/tools/windows/vinyldusk.txt" > "$out/release/vinyldusk.txt"
(cd "$out/release" && zip -q -X "$out/$release.zip" show.exe vinyldusk.txt)
echo "Built $out/show.exe and $out/$release.zip"
