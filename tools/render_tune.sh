#!/bin/sh
# Renders the tune as libxmp plays it and draws its spectrogram, to look at its structure:
#   tools/render_tune.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR holds the built render_xm (default build), OUT_DIR gets zz.wav and zz.png
# (default BUILD_DIR/tune). Needs sox.
set -eu
. "$(dirname "$0")/lib.sh"
build=${1:-$root/build}
out=${2:-$build/tune}
mkdir -p "$out"
"$build/tools/tune/render_xm" "$root/assets/zz.xm" "$out/zz.wav"
sox "$out/zz.wav" -n stats 2>&1 | grep -E 'Pk lev|RMS lev|DC offset|Length'
sox "$out/zz.wav" -n remix 1,2 rate 22050 spectrogram -x 2000 -y 400 -z 90 \
    -t "zz.xm as libxmp plays it" -o "$out/zz.png"
echo "$out/zz.png"
