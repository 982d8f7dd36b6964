#!/bin/sh
# Installs what the Windows build and its tests under Wine need, when it is missing.
set -eu
exec "$(dirname "$0")/install_packages.sh" mingw-w64 wine wine64 googletest dpkg-dev patch zip \
  unzip cmake xvfb xauth xdotool x11-utils python3 python3-pil liballegro4-dev
