#!/bin/sh
# library_sources.sh DIR: puts Debian's pristine source tarballs of the two libraries the ports
# build (allegro4.4 4.4.3.1 and libxmp 4.5.0, the versions the Linux build links) in DIR, each
# checked against the SHA-256 its .dsc lists. Only the .orig tarballs are used: Debian's own
# patches are for its Linux packaging, so a failure to fetch the rest does not matter as long as
# the tarball and the .dsc arrive.
set -eu
dir=$(realpath -m "${1:?usage: library_sources.sh DIR}")
mkdir -p "$dir"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt_get() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@"; }

# apt-get source needs Debian's source index, which a fresh machine does not list.
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d; then
  echo "Adding Debian's source packages to apt"
  printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' \
    'Suites: bookworm bookworm-updates' 'Components: main' \
    'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
    $sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  apt_get update -q
fi

fetch() { # package debian-version orig-tarball
  dsc="$dir/$1_${2#*:}.dsc" # the file name leaves the epoch out
  tarball="$dir/$3"
  if [ ! -f "$dsc" ] || [ ! -f "$tarball" ]; then
    (cd "$dir" && apt-get source --download-only -q "$1=$2" >/dev/null 2>&1) || true
  fi
  [ -f "$dsc" ] && [ -f "$tarball" ] || { echo "library_sources: could not fetch $3" >&2; exit 1; }
  want=$(sed -n '/^Checksums-Sha256:/,/^[^ ]/p' "$dsc" | awk -v f="$3" '$3 == f { print $1 }')
  got=$(sha256sum "$tarball" | cut -d' ' -f1)
  if [ -z "$want" ] || [ "$want" != "$got" ]; then
    echo "library_sources: $3 does not match its .dsc (sha256 $got, expected ${want:-none})" >&2
    rm -f "$tarball"
    exit 1
  fi
}

fetch allegro4.4 2:4.4.3.1-3 allegro4.4_4.4.3.1.orig.tar.gz
fetch libxmp 4.5.0-2 libxmp_4.5.0.orig.tar.gz
