#!/bin/sh
# setup_web.sh SOURCES_DIR: installs what the browser build and its tests need, when it is missing,
# and puts Debian's pristine source tarballs of the library and of libxmp in SOURCES_DIR, each
# checked against the SHA-256 its .dsc gives.
set -eu
sources=$(realpath -m "${1:?usage: setup_web.sh SOURCES_DIR}")
# Any node and npm will do (a newer node may come with its own npm, which Debian's npm conflicts
# with), so they are looked for as commands.
extra=""
command -v node >/dev/null || extra="$extra nodejs"
command -v npm >/dev/null || extra="$extra npm"
# shellcheck disable=SC2086
"$(dirname "$0")/install_packages.sh" emscripten chromium $extra
"$(dirname "$0")/library_sources.sh" "$sources"
