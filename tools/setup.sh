#!/bin/sh
# Installs what the show needs to build, run and be tested on Debian 12, when it is missing.
set -eu
exec "$(dirname "$0")/install_packages.sh" build-essential cmake pkg-config liballegro4-dev \
  libxmp-dev libasound2-dev libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils \
  imagemagick ffmpeg sox openmpt123 libpng-dev python3 clang libclang-rt-14-dev binutils
