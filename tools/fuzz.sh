#!/bin/sh
# fuzz.sh [SECONDS]: builds the fuzz targets (the drawers', the pack check's) with clang (in
# build-fuzz/) and runs each for SECONDS (default 60). Inputs that found new paths are kept in build-fuzz/corpus/<target>
# and used again by the next run; an input that crashes a target is left in build-fuzz/ as
# crash-<hash> and the script fails. Replay one with: build-fuzz/<target>_fuzz crash-<hash>
set -eu
. "$(dirname "$0")/lib.sh"
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-"$root/build-fuzz"}
cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  >/dev/null
cmake --build "$build" -j2
cd "$build"
# The pack check starts from the built show's pack, whole and shrunk to a few kilobytes.
show=${SHOW_EXECUTABLE:-"$root/build/bin/show"}
if [ -f "$show" ]; then
  PYTHONPATH="$root/tests" python3 -m harness.pack_bytes seeds corpus/pack_fuzz "$show"
else
  echo "fuzz: no $show to take the pack's seeds from; pack_fuzz starts from what it kept"
fi
failed=""
for target in render_mesh_fuzz draw_text_fuzz scaled_copies_fuzz pack_fuzz; do
  mkdir -p "corpus/$target"
  echo "fuzz: $target for $seconds s"
  # A pack of twelve small pictures, a module and their properties takes a few kilobytes.
  max_len=4096
  [ "$target" = pack_fuzz ] && max_len=16384
  # Leak checking stays on; -rss_limit_mb leaves room for 300x300 pictures under the sanitizer.
  # Inputs may be long from the start: a mesh of a dozen records needs a few hundred bytes.
  if ! "./$target" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=60 -max_len="$max_len" \
      -len_control=0 -print_final_stats=1 "corpus/$target" >"$target.log" 2>&1; then
    failed="$failed $target"
    tail -40 "$target.log"
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' "$target.log" | sed 's/^/  /'
done
if [ -n "$failed" ]; then
  echo "fuzz: failed:$failed (logs in $build)" >&2
  exit 1
fi
echo "fuzz: no finding"
