#!/bin/sh
# build_release_linux.sh [BUILD_DIR]: the release's Linux show (default build-release-linux/),
# which runs on a desktop that has neither the library nor libxmp installed. Fetches Debian's
# source tarballs of Allegro 4.4 and libxmp (checked against tools/libraries.list), builds both as
# static libraries and links them into BUILD_DIR/show with the C and C++ run-time support, the
# pack appended. Steps already done with the same inputs are skipped.
set -eu
. "$(dirname "$0")/lib.sh"
out=$(realpath -m "${1:-$root/build-release-linux}")
port="$root/ports/linux"
toolchain="$port/static.cmake"
prefix="$out/prefix"
# Bound to C library symbols no newer than 2.34 (the header says how).
compat="-include $port/glibc_2_34.h"

"$root/tools/setup.sh" linux release
mkdir -p "$prefix"

# Allegro 4.4: the library alone, static, drivers linked in rather than loaded as modules. Only
# the X11 window and ALSA's sound: the console drivers need a console (and root), OSS and JACK
# are not what a desktop plays through, and the window's icon (Xpm), video-mode switching
# (XF86VidMode) and DGA serve a full-screen or iconified show this one never is, and would
# each add a library a desktop may lack. A found-library variable set to 0 is one the build takes
# as absent and does not search for again.
library_inputs="$port/glibc_2_34.h"
static_allegro "$out" "Building Allegro (static)" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DCMAKE_C_FLAGS="$compat" \
  -DWANT_MODULES=off -DWANT_OSS=off -DWANT_JACK=off -DWANT_SGIAUDIO=off \
  -DWANT_LINUX_CONSOLE=off -DWANT_LINUX_VGA=off -DWANT_LINUX_FBCON=off \
  -DWANT_LINUX_SVGALIB=off -DWANT_LINUX_TSLIB=off \
  -DX11_Xpm_LIB=0 -DX11_Xxf86vm_LIB=0 -DXDGA_FOUND=0
static_libxmp "$out" "Building libxmp (static)" CFLAGS="-O2 $compat"

echo "Building the release's Linux show"
cmake -S "$root" -B "$out/cmake" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DLINUX_PREFIX="$prefix" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out/cmake" -j2 --target show
cp "$out/cmake/bin/show" "$out/show.tmp"
mv "$out/show.tmp" "$out/show"
echo "Built $out/show"
