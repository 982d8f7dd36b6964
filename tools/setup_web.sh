#!/bin/sh
# setup_web.sh SOURCES_DIR: installs what the browser build and its tests need, when it is missing,
# and puts Debian's pristine source tarballs of the library and of libxmp in SOURCES_DIR, each
# checked against the SHA-256 its .dsc gives.
set -eu
sources=$(realpath -m "${1:?usage: setup_web.sh SOURCES_DIR}")
packages="emscripten chromium"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@"; }

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# Any node and npm will do (a newer node may come with its own npm, which Debian's npm conflicts
# with), so they are looked for as commands.
command -v node >/dev/null || missing="$missing nodejs"
command -v npm >/dev/null || missing="$missing npm"
updated=0
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  apt update -q
  updated=1
  # shellcheck disable=SC2086
  apt install -y -q --no-install-recommends $missing
fi

# apt-get source needs Debian's source index, which a fresh machine does not list.
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm' \
    'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
    $sudo tee /etc/apt/sources.list.d/invitation-deb-src.sources >/dev/null
  updated=0
fi

mkdir -p "$sources"
# Source package, upstream version, the tarball's name.
for spec in "allegro4.4 4.4.3.1" "libxmp 4.5.0"; do
  set -- $spec
  tarball="$1_$2.orig.tar.gz"
  dsc=$(ls "$sources/$1_$2"-*.dsc 2>/dev/null | head -n 1 || true)
  if [ ! -f "$sources/$tarball" ] || [ -z "$dsc" ]; then
    [ "$updated" = 1 ] || { apt update -q; updated=1; }
    # Only the .orig tarball and the .dsc are used: a missing Debian diff on the mirror is no
    # reason to stop, the checksum below is what decides.
    (cd "$sources" && apt source --download-only "$1=$(apt-cache showsrc "$1" |
      sed -n "s/^Version: \(\([0-9]*:\)\{0,1\}$2-.*\)/\1/p" | head -n 1)") || true
    dsc=$(ls "$sources/$1_$2"-*.dsc 2>/dev/null | head -n 1 || true)
  fi
  [ -n "$dsc" ] && [ -f "$sources/$tarball" ] || { echo "setup_web: cannot fetch $tarball" >&2; exit 1; }
  want=$(awk -v f="$tarball" '/^Checksums-Sha256:/ {s = 1; next} /^[^ ]/ {s = 0} s && $3 == f {print $1}' "$dsc")
  have=$(sha256sum "$sources/$tarball" | cut -d' ' -f1)
  [ -n "$want" ] && [ "$want" = "$have" ] ||
    { echo "setup_web: $tarball does not match the SHA-256 in $(basename "$dsc")" >&2; exit 1; }
done
