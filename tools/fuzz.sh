#!/bin/sh
# shellcheck shell=dash
# fuzz.sh [SECONDS]: builds the fuzz targets (the drawers', the pack check's) with clang (in
# build-fuzz/), on the library and libxmp built with the sanitizers too, and runs each for
# SECONDS (default 60, at least 10). The step fails on a finding: an input that crashes a target,
# trips a sanitizer or runs longer than 5 s is left in build-fuzz/ as crash-<hash> or
# timeout-<hash> (replay one with: build-fuzz/<target> FILE). It fails too when a target did not
# fuzz: it stopped before SECONDS, or tried fewer than FUZZ_MIN_UNITS inputs (default 1000) beyond
# those it was given. Inputs that found new paths are kept in build-fuzz/corpus/<target>, started
# from by the next run, and after a clean run merged down to the fewest that reach the same
# paths, so that replaying them stays cheap.
set -eu
. "$(dirname "$0")/lib.sh"
seconds=${1:-60}
# An input slower than this is a finding: far above the milliseconds one takes under the
# sanitizers, far below the run, so that a slow input cannot hide in it.
timeout=5
case $seconds in '' | *[!0-9]*) seconds=0 ;; esac
if [ "$seconds" -lt $((2 * timeout)) ]; then
  echo "fuzz: SECONDS must be a whole number of at least $((2 * timeout)), not '${1:-}'" >&2
  exit 2
fi
min_units=${FUZZ_MIN_UNITS:-1000}
build=$(realpath -m "${FUZZ_BUILD_DIR:-"$root/build-fuzz"}")

# The library and libxmp, built again from Debian's pristine tarballs with the fuzzer's coverage
# and the sanitizers, so that a fault inside them (the pack's loading, the module's probes, the
# blits) is a finding too: Debian's builds would hide it. Static, with no system drivers (no X11,
# no sound devices): the targets draw on memory bitmaps under SYSTEM_NONE. About a minute and a
# half on two cores, once; redone only when a tarball or this script changes.
libraries="$build/libraries"
prefix="$libraries/prefix"
sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
sanitize="$sanitize -fno-omit-frame-pointer"
static_allegro "$libraries" "fuzz: building Allegro with the sanitizers" \
  -DCMAKE_C_COMPILER=clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS="$sanitize" \
  -DWANT_MODULES=off -DWANT_X11=off -DWANT_OSS=off -DWANT_ALSA=off -DWANT_JACK=off \
  -DWANT_SGIAUDIO=off -DWANT_LINUX_CONSOLE=off
static_libxmp "$libraries" "fuzz: building libxmp with the sanitizers" CC=clang \
  CFLAGS="-O2 -g $sanitize"

# pkg-config finds the libraries above before the system's; what it found before is forgotten, as
# CMake would otherwise keep it.
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_PREFIX_PATH="$prefix" -U '__pkg_config_checked_*' -U 'pkgcfg_lib_*' >/dev/null
cmake --build "$build" -j2
cd "$build"
# The pack check starts from the built show's pack, whole and shrunk to a few kilobytes.
show=${SHOW_EXECUTABLE:-"$root/build/bin/show"}
if [ -f "$show" ]; then
  PYTHONPATH="$root/tests" python3 -m harness.pack_bytes seeds corpus/pack_fuzz "$show"
else
  echo "fuzz: no $show to take the pack's seeds from; pack_fuzz starts from what it kept"
fi

# did_fuzz TARGET: whether TARGET's log shows a whole run of fuzzing, and if not, why not.
did_fuzz() {
  local log="$1.log" given tried lasted
  # "#N INITED": the N inputs run before fuzzing begins, the kept ones and the empty one.
  given=$(sed -n 's/^#\([0-9]*\)[[:space:]]*INITED.*/\1/p' "$log")
  tried=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$log")
  lasted=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log")
  if [ -z "$given" ] || [ -z "$tried" ] || [ -z "$lasted" ]; then
    echo "fuzz: $1 ended without fuzzing (no start, no count or no end in $log)" >&2
    return 1
  fi
  echo "  $given inputs replayed, $((tried - given)) fuzzed in $lasted s"
  if [ "$lasted" -lt "$seconds" ]; then
    echo "fuzz: $1 stopped after $lasted s of $seconds" >&2
    return 1
  fi
  if [ $((tried - given)) -lt "$min_units" ]; then
    echo "fuzz: $1 tried $((tried - given)) inputs, fewer than $min_units" >&2
    return 1
  fi
}

# merge TARGET DIR: DIR's inputs cut down to the fewest that reach the same paths.
merge() {
  local before
  before=$(find "$2" -type f | wc -l)
  rm -rf "$2.merged"
  mkdir "$2.merged"
  "./$1" -merge=1 -rss_limit_mb=4096 -timeout=$timeout -max_len="$max_len" "$2.merged" "$2" \
    >"$1.merge.log" 2>&1 || { tail -20 "$1.merge.log" && return 1; }
  rm -rf "$2"
  mv "$2.merged" "$2"
  echo "  corpus merged from $before to $(find "$2" -type f | wc -l) inputs"
}

failed=""
for target in render_mesh_fuzz draw_text_fuzz scaled_copies_fuzz pack_fuzz; do
  mkdir -p "corpus/$target"
  echo "fuzz: $target for $seconds s"
  # A pack of twelve small pictures, a module and their properties takes a few kilobytes.
  max_len=4096
  [ "$target" = pack_fuzz ] && max_len=16384
  # Leak checking stays on; -rss_limit_mb leaves room for 300x300 pictures under the sanitizer.
  # Inputs may be long from the start: a mesh of a dozen records needs a few hundred bytes.
  if ! "./$target" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=$timeout \
    -max_len="$max_len" -len_control=0 -print_final_stats=1 "corpus/$target" >"$target.log" 2>&1; then
    failed="$failed $target"
    tail -40 "$target.log"
    continue
  fi
  if ! did_fuzz "$target" || ! merge "$target" "corpus/$target"; then
    failed="$failed $target"
  fi
done
if [ -n "$failed" ]; then
  echo "fuzz: failed:$failed (logs in $build)" >&2
  exit 1
fi
echo "fuzz: no finding"
