#!/bin/sh
# Sets up, builds and runs every test. QUICK=1 leaves out the runs of the whole show.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh" "$root/build"
cd "$root/build"
if [ "${QUICK:-0}" = 1 ]; then
  ctest --output-on-failure -LE whole_show
else
  ctest --output-on-failure
fi
