#!/bin/sh
# release.sh [DIST_DIR]: the release, in DIST_DIR (default dist/):
#   vinyldusk2001-invitation.zip        the Linux show, the Windows show.exe, the page as one
#                                       invitation.html and the party's info text
#   vinyldusk2001-invitation-1080p.mp4  the show at 1920x1080, for video sites and the big screen
#   SHA256SUMS                          of both
# Builds what is missing first (each build skips what it has already done). The zip is the same
# bytes whenever the programs are: its entries have fixed times, modes and order.
set -eu
. "$(dirname "$0")/lib.sh"
dist=$(realpath -m "${1:-$root/dist}")
name=vinyldusk2001-invitation
"$root/tools/setup.sh" linux release windows web

"$root/tools/build.sh" "$root/build"
"$root/tools/build_release_linux.sh" "$root/build-release-linux"
"$root/tools/build_windows.sh" "$root/build-win"
"$root/tools/build_web.sh" "$root/build-web"

mkdir -p "$dist"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp "$root/build-release-linux/show" "$root/build-win/show.exe" "$root/build-web/invitation.html" \
  "$stage/"
# DOS line ends, for Notepad; every other reader takes them too.
sed 's/$/\r/' "$root/assets/vinyldusk.txt" >"$stage/vinyldusk.txt"
chmod 755 "$stage/show" "$stage/show.exe"
chmod 644 "$stage/invitation.html" "$stage/vinyldusk.txt"
# The party's first day, in UTC: zip keeps local times, so the zone is fixed too.
export TZ=UTC
touch -d '2001-08-17 12:00:00' "$stage"/*
rm -f "$dist/$name.zip.part"
# -X: no owners or extra times; -D: no folder entries; the entries in this order.
(cd "$stage" && zip -q -X -D "$dist/$name.zip.part" show show.exe invitation.html vinyldusk.txt)
mv "$dist/$name.zip.part" "$dist/$name.zip"

"$root/build/bin/show-capture" --size 1920x1080 "$dist/$name-1080p.mp4"

(cd "$dist" && sha256sum "$name.zip" "$name-1080p.mp4" >SHA256SUMS.part && mv SHA256SUMS.part SHA256SUMS)
echo "release: $dist/$name.zip, $dist/$name-1080p.mp4 and $dist/SHA256SUMS"
