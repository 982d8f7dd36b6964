#!/bin/sh
# Sets up, builds and runs every test, on Linux and (cross-built, under Wine) for Windows. QUICK=1
# leaves out the runs of the whole show, the Windows step, the sanitizer build and the fuzzing.
set -eu
. "$(dirname "$0")/lib.sh"
"$root/tools/setup.sh"
"$root/tools/build.sh" "$root/build"
# run_ctest LOG ARGS...: ctest ARGS, its output kept in LOG; fails unless every test passed, and
# counts them in `passed`: ctest's own summary scrolls away under the later steps.
passed=0
run_ctest() {
  log=$1
  shift
  ctest --output-on-failure "$@" | tee "$log"
  summary=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$log")
  [ -n "$summary" ] || { echo "tests: ctest gave no summary in $log" >&2; return 1; }
  failed=${summary% *}
  total=${summary#* }
  [ "$failed" -eq 0 ] || { echo "tests: $((total - failed)) passed, $failed failed ($log)"; return 1; }
  passed=$((passed + total))
}

if [ "${QUICK:-0}" = 1 ]; then
  run_ctest "$root/build/ctest.log" --test-dir "$root/build" -LE whole_show
else
  run_ctest "$root/build/ctest.log" --test-dir "$root/build"
fi

# The Windows build: show.exe and the engine's unit tests cross-built, then run under Wine in
# Xvfb, the pictures checked against the capture of the build above. QUICK=1 leaves it out.
if [ "${QUICK:-0}" != 1 ]; then
  "$root/tools/build_windows.sh" "$root/build-win"
  run_ctest "$root/build-win/ctest.log" --test-dir "$root/build-win/show"
fi

# The page's build against this one: under node and in headless Chromium.
"$root/tools/test_web.sh"

# The whole show headless under AddressSanitizer and UndefinedBehaviorSanitizer, with leak
# checking, then a short run of each fuzz target. QUICK=1 leaves both out.
if [ "${QUICK:-0}" != 1 ]; then
  cmake -S "$root" -B "$root/build-san" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHOW_SANITIZE=ON \
    -DSHOW_BENCH=OFF >/dev/null
  cmake --build "$root/build-san" -j2 --target show_whole_test show_test platform_test
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  for test in show/show_whole_test show/show_test platform/platform_test; do
    echo "sanitized: $test"
    "$root/build-san/tests/$test" --gtest_brief=1
  done
  unset ASAN_OPTIONS UBSAN_OPTIONS
  "$root/tools/fuzz.sh" "${FUZZ_SECONDS:-25}"
fi

echo "tests: $passed passed, 0 failed"
