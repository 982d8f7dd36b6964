#!/bin/sh
# append_pack.sh PROGRAM PACK.dat OUT
# Strips the program, then appends the pack with the library's trailer ("slh+" and the length).
# The order matters: stripping after appending would throw the pack away. STRIP names another
# strip (the cross binutils' for a Windows program).
set -eu
mkdir -p "$(dirname "$3")"
cp "$1" "$3.tmp"
"${STRIP:-strip}" "$3.tmp"
exedat -c "$3.tmp" "$2" >/dev/null
mv "$3.tmp" "$3"
