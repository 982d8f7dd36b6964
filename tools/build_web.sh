#!/bin/sh
# build_web.sh [OUT_DIR]: builds the show for the browser into OUT_DIR (default build-web/):
# index.html with invitation.js, invitation.wasm, invitation.pack (the pack, gzipped) and
# audio_worklet.js beside it, and
# invitation.html, the same page in one file that opens from disk. Installs what it needs,
# fetches Debian's source tarballs of the library and of libxmp and checks them. WEB_TARGETS
# names more targets of the build in OUT_DIR/work/cmake (invitation_bench: the page's benchmark).
set -eu
. "$(dirname "$0")/lib.sh"
out=$(realpath -m "${1:-$root/build-web}")
work="$out/work"
"$root/tools/setup.sh" linux web
# Debian's emcc finds its own JavaScript modules (acorn) there when another node is on the path.
export NODE_PATH=/usr/share/nodejs

library_tree allegro "$work/sources" "$work/allegro" "$root"/ports/web/patches/allegro4.4/*.patch
library_tree xmp "$work/sources" "$work/libxmp"
emcmake cmake -S "$root" -B "$work/cmake" -DCMAKE_BUILD_TYPE=Release \
  -DALLEGRO_SRC="$work/allegro" -DXMP_SRC="$work/libxmp" >/dev/null
# shellcheck disable=SC2086 # one argument a target
cmake --build "$work/cmake" -j2 --target invitation ${WEB_TARGETS:-}

cp "$work/cmake/invitation.js" "$work/cmake/invitation.wasm" "$work/cmake/invitation.pack" "$out/"
page="$root/ports/web/page"
cp "$page/index.html" "$page/page.js" "$page/audio_worklet.js" "$out/"
python3 "$root/ports/web/inline_page.py" "$out" "$out/invitation.html"
echo "build_web: $out/index.html and $out/invitation.html"
