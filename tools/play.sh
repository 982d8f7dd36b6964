#!/bin/sh
# Sets up, builds and plays the show.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh" "$root/build"
if [ -z "${DISPLAY:-}" ]; then
  echo "play.sh: no display here (DISPLAY is not set): start it from a desktop session" >&2
  exit 2
fi
exec "$root/build/bin/show"
