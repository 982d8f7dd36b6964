#!/bin/sh
# Sets up, builds and runs every test, on Linux and (cross-built, under Wine) for Windows. QUICK=1
# leaves out the runs of the whole show, the Windows step, the sanitizer build and the fuzzing.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh" "$root/build"
cd "$root/build"
set -- --output-on-failure
[ "${QUICK:-0}" = 1 ] && set -- "$@" -LE whole_show
ctest "$@" | tee ctest.log
# ctest's own summary scrolls away under the sanitizer and fuzz steps: keep its counts for the end.
summary=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' ctest.log)
failed=${summary% *}
total=${summary#* }
[ -n "$summary" ] || { echo "tests: ctest gave no summary" >&2; exit 1; }
[ "$failed" -eq 0 ] || { echo "tests: $((total - failed)) passed, $failed failed"; exit 1; }

# The Windows build: show.exe and the engine's unit tests cross-built, then run under Wine in
# Xvfb, the pictures checked against the capture of the build above. QUICK=1 leaves it out.
if [ "${QUICK:-0}" != 1 ]; then
  "$root/tools/build_windows.sh" "$root/build-win"
  ctest --test-dir "$root/build-win/show" --output-on-failure | tee "$root/build-win/ctest.log"
  summary=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' \
    "$root/build-win/ctest.log")
  [ -n "$summary" ] || { echo "tests: ctest gave no summary for Windows" >&2; exit 1; }
  [ "${summary% *}" -eq 0 ] || { echo "tests: ${summary% *} Windows tests failed"; exit 1; }
  total=$((total + ${summary#* }))
fi

# The page's build against this one: under node and in headless Chromium.
"$root/tools/test_web.sh"

# The whole show headless under AddressSanitizer and UndefinedBehaviorSanitizer, with leak
# checking, then a short run of each fuzz target. QUICK=1 leaves both out.
if [ "${QUICK:-0}" != 1 ]; then
  cmake -S "$root" -B "$root/build-san" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHOW_SANITIZE=ON \
    -DSHOW_BENCH=OFF >/dev/null
  cmake --build "$root/build-san" -j2 --target show_whole_test show_test faults_test platform_test
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  for test in show/show_whole_test show/show_test e2e/faults_test platform/platform_test; do
    echo "sanitized: $test"
    "$root/build-san/tests/$test" --gtest_brief=1
  done
  unset ASAN_OPTIONS UBSAN_OPTIONS
  "$root/tools/fuzz.sh" "${FUZZ_SECONDS:-25}"
fi

echo "tests: $total passed, 0 failed"
