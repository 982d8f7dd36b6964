#!/bin/sh
# build.sh [BUILD_DIR] [cmake options...]: configures and builds everything (default: build/).
set -eu
. "$(dirname "$0")/lib.sh"
dir=${1:-"$root/build"}
[ $# -gt 0 ] && shift
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
