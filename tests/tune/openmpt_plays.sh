#!/bin/sh
# openmpt_plays.sh OPENMPT123 TUNE.xm WORK_DIR: openmpt123 loads the tune, reports its 32
# channels and plays it through to the end at the show's length, not in silence (measured
# with sox).
set -eu
player=$1 tune=$2 work=$3
# CMake passes OPENMPT123-NOTFOUND when the build machine has no openmpt123.
[ -x "$player" ] || { echo "FAIL: openmpt123 is not installed (tools/setup.sh installs it)"; exit 1; }
mkdir -p "$work"
info=$("$player" --info "$tune" 2>&1)
echo "$info" | grep -q '^Channels\.*: 32$' || { echo "$info"; echo "FAIL: not 32 channels"; exit 1; }
"$player" --batch --quiet --no-float --samplerate 44100 --force -o "$work/zz.wav" "$tune"
seconds=$(soxi -D "$work/zz.wav")
rms=$(sox "$work/zz.wav" -n stats 2>&1 | awk '/^RMS lev dB/ { print int($4) }')
rm -f "$work/zz.wav"
echo "openmpt123 played ${seconds} s at ${rms} dBFS RMS"
# At 44.1 kHz a 10 ms tick is exactly 441 frames, so openmpt123 must keep the show's length.
awk -v s="$seconds" 'BEGIN { exit !(s > 261.23 && s < 263.23) }' || { echo "FAIL: length"; exit 1; }
[ "$rms" -gt -30 ] || { echo "FAIL: (nearly) silent"; exit 1; }
