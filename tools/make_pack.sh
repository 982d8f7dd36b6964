#!/bin/sh
# make_pack.sh OUT.dat ASSETS_DIR
# Builds the show's resource pack with the library's own datafile tool from the objects named in
# ASSETS_DIR/pack.list (one a line: the pictures, NAME.bmp, then the tune, NAME.xm, last): the
# pictures as 24-bit bitmaps and the tune as an "XM  " object, one globally compressed datafile.
# dat sorts the objects by name, which gives the indices the show reaches them by.
set -eu
out=$(realpath -m "$1")
assets=$(realpath "$2")
names=$(grep -v '^[[:space:]]*$' "$assets/pack.list")
module=$(echo "$names" | tail -n 1)
pictures=$(echo "$names" | sed '$d')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for name in $pictures; do cp "$assets/$name.bmp" .; done
cp "$assets/$module.xm" .
for name in $pictures; do dat -a -bpp 24 -t BMP -c2 pack.dat "$name.bmp" >/dev/null; done
dat -a -t XM -c2 pack.dat "$module.xm" >/dev/null
# dat names objects after their files in upper case (LOGO1_BMP); the pack names them plainly.
upper() { echo "$1" | tr a-z A-Z; }
for name in $pictures; do
  dat -c2 pack.dat "$(upper "$name")_BMP" "NAME=$name" >/dev/null
done
dat -c2 pack.dat "$(upper "$module")_XM" "NAME=$module" >/dev/null
mv pack.dat "$out"
