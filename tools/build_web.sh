#!/bin/sh
# build_web.sh [OUT_DIR]: builds the show for the browser into OUT_DIR (default build-web/):
# index.html with invitation.js, invitation.wasm and audio_worklet.js beside it, and
# invitation.html, the same page in one file that opens from disk. Installs what it needs,
# fetches Debian's source tarballs of the library and of libxmp and checks them.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build-web}")
work="$out/work"
mkdir -p "$work"

"$root/tools/setup.sh"
"$root/tools/setup_web.sh" "$work/sources"
# Debian's emcc finds its own JavaScript modules (acorn) there when another node is on the path.
export NODE_PATH=/usr/share/nodejs

# The library's pristine tree with our browser patches (the others are for Windows), unpacked
# anew when one changes.
allegro="$work/allegro-4.4.3.1"
stamp=$(cat "$root"/patches/allegro4.4/web-*.patch | sha256sum | cut -c1-16)
if [ "$(cat "$allegro/.web-patches" 2>/dev/null)" != "$stamp" ]; then
  rm -rf "$allegro"
  tar xzf "$work/sources/allegro4.4_4.4.3.1.orig.tar.gz" -C "$work"
  for p in "$root"/patches/allegro4.4/web-*.patch; do patch -s -p1 -d "$allegro" < "$p"; done
  echo "$stamp" > "$allegro/.web-patches"
fi
xmp="$work/libxmp-4.5.0"
[ -f "$xmp/include/xmp.h" ] || tar xzf "$work/sources/libxmp_4.5.0.orig.tar.gz" -C "$work"

# The pack, made as the Linux build makes it, appended to a stand-in for the executable: the
# library's "#" finds it at the end of that file, as it does at the end of the Linux program.
"$root/tools/make_pack.sh" "$work/pack.dat" "$root/assets"
# append_pack.sh writes the checksum record and the library's trailer; there is nothing to strip.
printf 'invitation\n' > "$work/invitation.stub"
STRIP=true "$root/tools/append_pack.sh" "$work/invitation.stub" "$work/pack.dat" \
  "$work/invitation.tmp"
if ! cmp -s "$work/invitation.tmp" "$work/invitation" 2>/dev/null; then
  mv "$work/invitation.tmp" "$work/invitation"
else
  rm "$work/invitation.tmp"
fi

emcmake cmake -S "$root/platform/web" -B "$work/cmake" -DCMAKE_BUILD_TYPE=Release \
  -DALLEGRO_SRC="$allegro" -DXMP_SRC="$xmp" -DSHOW_PACK_FILE="$work/invitation" >/dev/null
cmake --build "$work/cmake" -j2 --target invitation ${WEB_TARGETS:-}

cp "$work/cmake/invitation.js" "$work/cmake/invitation.wasm" "$out/"
cp "$root/platform/web/page/index.html" "$root/platform/web/page/page.js" \
  "$root/platform/web/page/audio_worklet.js" "$out/"
python3 "$root/tools/inline_page.py" "$out" "$out/invitation.html"
echo "build_web: $out/index.html and $out/invitation.html"
