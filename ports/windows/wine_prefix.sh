#!/bin/sh
# wine_prefix.sh DIR: makes DIR a fresh 64-bit Wine prefix set up for running the show in Xvfb,
# once; later calls find it ready and return.
#  - a virtual desktop, the size of a full-HD screen for the show to cover: with no window
#    manager on Xvfb a window never gets the keyboard focus, and Wine's own desktop window gives it;
#  - Direct3D's renderer "gdi": Wine's DirectDraw through OpenGL on Xvfb takes 11 to 29 ms per
#    640x480 copy, which alone is more than a 20 ms frame; through GDI it takes about 1 ms.
set -eu
dir=$(realpath -m "$1")
stamp="$dir/.show-prefix"
settings="desktop=Default:1920x1080 renderer=gdi"
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$settings" ] && exit 0
rm -rf "$dir"
mkdir -p "$(dirname "$dir")"
export WINEPREFIX="$dir" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko: the show needs neither, and their installers would ask on screen.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1920x1080 /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Direct3D' /v renderer /d gdi /f >/dev/null 2>&1
wineserver -w
echo "$settings" > "$stamp"
