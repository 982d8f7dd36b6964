#!/bin/sh
# Installs what the Windows build and its tests under Wine need, when it is missing, and lets
# apt fetch Debian's source tarballs of the two libraries (a deb-src entry for Debian's registry).
set -eu
packages="mingw-w64 wine wine64 googletest dpkg-dev patch zip unzip cmake xvfb xauth xdotool x11-utils
  python3 python3-pil liballegro4-dev"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
apt_get() { $sudo apt-get -o DPkg::Lock::Timeout=900 "$@"; }

updated=0
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d; then
  echo "Adding Debian's source packages to apt"
  $sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  apt_get update -q
  updated=1
fi

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
[ "$updated" = 1 ] || apt_get update -q
# shellcheck disable=SC2086
apt_get install -y -q --no-install-recommends $missing
