#!/bin/sh
# Installs what the show needs to build, run and be tested on Debian 12, when it is missing.
set -eu
packages="build-essential cmake pkg-config liballegro4-dev libxmp-dev libasound2-dev
  libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils imagemagick ffmpeg sox openmpt123
  libpng-dev python3 clang libclang-rt-14-dev binutils"
missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
# shellcheck disable=SC2086
$sudo apt-get install -y -q --no-install-recommends $missing
