#!/bin/sh
# test_web.sh: builds the page (tools/build_web.sh) and tests it against the Linux build in
# build/: the whole show under node on a virtual clock, then the page in headless Chromium and
# Firefox.
# TIMED=1 adds the whole show in Chromium (about four and a half minutes), which is not yet
# reliably green: its scene starts come 20 to 30 ms after their music, and one run in three on a
# quiet machine had one at 61 ms, over the 50 allowed; QUICK=1 leaves it out again.
set -eu
. "$(dirname "$0")/lib.sh"
web="$root/build-web"
"$root/tools/build_web.sh" "$web"

# What the page is held to: the capture's picture at every 20 ms instant and the instant each
# scene starts, and the tune as libxmp renders it.
cmake --build "$root/build" -j2 --target show-capture render_xm
ref="$web/work/reference"
mkdir -p "$ref"
"$root/build/bin/show-capture" --digests "$ref/digests" --timeline "$ref/timeline"
"$root/build/tools/tune/render_xm" "$root/assets/zz.xm" "$ref/zz.wav" >/dev/null

cd "$root/tests/web"
# The client library at the version the lock file names, and no browser of its own.
if ! cmp -s package-lock.json node_modules/.package-lock.json 2>/dev/null; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
fi
passed=0
run() {
  echo "web test: $*"
  node "$@"
  passed=$((passed + 1))
}
run whole_show_node.js "$web" "$ref"
# Each browser gets a sound device of its own (a PulseAudio null sink the test starts); the silent
# case is a browser without Web Audio.
for browser in chromium firefox; do
  for case in escape file silent pack; do
    run page_browser.js "$browser" "$case" "$web" "$ref"
  done
done
# Chromium's emulation of a phone (touch, both orientations) and of screens at device pixel
# ratios 1 to 2.
run page_browser.js chromium phone "$web" "$ref"
run page_browser.js chromium ratios "$web" "$ref"
# What is seen against what is heard over time: a hidden tab in both browsers, the first scenes in
# Firefox, the whole show in Chromium. They want a machine not busy with other builds: a starved
# browser draws the show's frames late (its pictures fall behind) and its sound output skips,
# which over the whole show has lost the tune at a load of 3 on two cores.
for browser in chromium firefox; do
  run page_browser.js "$browser" hidden "$web" "$ref"
done
run page_browser.js firefox stretch "$web" "$ref"
if [ "${TIMED:-0}" = 1 ] && [ "${QUICK:-0}" != 1 ]; then
  run page_browser.js chromium whole "$web" "$ref"
fi
echo "web tests: $passed passed"
