#!/bin/sh
# Sets up, builds and plays the show; on a machine with no display, renders it to a video.
set -eu
. "$(dirname "$0")/lib.sh"
"$root/tools/setup.sh"
"$root/tools/build.sh" "$root/build"
if [ -z "${DISPLAY:-}" ]; then
  out="$root/build/invitation.mp4"
  echo "play.sh: no display here (DISPLAY is not set): rendering the show to a video instead"
  "$root/build/bin/show-capture" "$out"
  echo "play.sh: the show with its music is in $out"
  exit 0
fi
exec "$root/build/bin/show"
