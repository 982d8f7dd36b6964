#!/bin/sh
# append_pack.sh PROGRAM PACK.dat OUT
# Strips the program, then appends the pack as the library's appended data (one compressed chunk
# and the trailer: "slh+" and the length) with a checksum record in front of it: "crc." and the
# CRC-32 of the chunk and trailer, little-endian, as gzip computes it. The library reads only the
# trailer and the bytes it counts, so the record is invisible to it; start-up checks it, and
# refuses a pack whose bytes changed after it was made even where every structure is intact.
# The order matters: stripping after appending would throw the pack away. STRIP names another
# strip (the cross binutils' for a Windows program). PACK_CHUNK=stored stores the chunk unpacked
# (for the page, whose copy travels gzipped).
set -eu
mkdir -p "$(dirname "$3")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/program"
"${STRIP:-strip}" "$work/program"
: >"$work/block"
if [ "${PACK_CHUNK:-packed}" = stored ]; then
  exedat "$work/block" "$2" >/dev/null
else
  exedat -c "$work/block" "$2" >/dev/null
fi
{
  cat "$work/program"
  printf 'crc.'
  gzip -c <"$work/block" | tail -c 8 | head -c 4
  cat "$work/block"
} >"$3.tmp"
chmod 755 "$3.tmp"
mv "$3.tmp" "$3"
