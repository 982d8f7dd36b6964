#!/bin/sh
# make_pack.sh OUT.dat ASSETS_DIR
# Builds the show's resource pack with the library's own datafile tool: the twelve pictures as
# 24-bit bitmaps and the tune as an "XM  " object, one globally compressed datafile. dat sorts the
# objects by name, which gives the indices the show reaches them by.
set -eu
out=$(realpath -m "$1")
assets=$(realpath "$2")
pictures="bitmap boll dvarn frame lit logo1 star vb zblo zgron zplatta zrod"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for name in $pictures; do cp "$assets/$name.bmp" .; done
cp "$assets/zz.xm" .
for name in $pictures; do dat -a -bpp 24 -t BMP -c2 pack.dat "$name.bmp" >/dev/null; done
dat -a -t XM -c2 pack.dat zz.xm >/dev/null
# dat names objects after their files in upper case (LOGO1_BMP); the pack names them plainly.
for name in $pictures; do
  dat -c2 pack.dat "$(echo "$name" | tr a-z A-Z)_BMP" "NAME=$name" >/dev/null
done
dat -c2 pack.dat ZZ_XM NAME=zz >/dev/null
mv pack.dat "$out"
