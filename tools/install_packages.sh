#!/bin/sh
# install_packages.sh PACKAGE...: installs those of Debian's packages that are missing (as root,
# or through sudo), waiting for the package lock when another install holds it.
set -eu
missing=""
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt_get() { $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@"; }
apt_get update -q
# shellcheck disable=SC2086
apt_get install -y -q --no-install-recommends $missing
