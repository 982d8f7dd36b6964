#!/bin/sh
# clean_root.sh: prints the path of a tarball of a minimal Debian 12 root with only the client
# libraries a desktop has for what the release's Linux show loads (X11 and its cursor and
# shared-memory extensions, ALSA): no Allegro, no libxmp, no development packages, no C++
# library beyond what the base system brings. Made with mmdebstrap from Debian's registry the
# first time, then kept in the cache (SHOW_CACHE, default ~/.cache/vinyldusk) until this script
# changes: a root costs a minute and some 40 MB of downloads, a test run only its unpacking.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cache=${SHOW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vinyldusk}
tarball="$cache/debian12-desktop-libs.tar"
stamp="$tarball.stamp"
want=$(sha256sum "$here/clean_root.sh" | cut -d' ' -f1)
if [ ! -f "$tarball" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$want" ]; then
  mkdir -p "$cache"
  rm -f "$tarball" "$stamp"
  # minbase: the essential packages and apt, as debootstrap's smallest root.
  mmdebstrap --quiet --variant=minbase --format=tar --include=libx11-6,libxext6,libxcursor1,libasound2 \
    bookworm "$tarball.part" http://deb.debian.org/debian >&2
  mv "$tarball.part" "$tarball"
  echo "$want" >"$stamp"
fi
echo "$tarball"
