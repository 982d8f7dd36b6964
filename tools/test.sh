#!/bin/sh
# Sets up, builds and runs every test, on Linux and (cross-built, under Wine) for Windows, and of
# the release. QUICK=1 leaves out the runs of the whole show, the release with its Windows and
# clean-root steps, the sanitizer build and the fuzzing.
set -eu
. "$(dirname "$0")/lib.sh"
"$root/tools/setup.sh" linux release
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

# The release (tools/release.sh, which builds the static Linux show, the Windows show.exe and the
# page): the zip's entries, the Linux show in a clean Debian root, the video; a second release
# must give the same bytes. Then the Windows tests run show.exe from the zip under Wine in Xvfb,
# the pictures checked against the capture of the build above, and the page's from-disk test
# opens the zip's invitation.html. QUICK=1 leaves all of it out.
release_test() {
  echo "release test: $1"
  PYTHONPATH="$root/tests" python3 "$root/tests/release/release_test.py" "$@"
  passed=$((passed + 1))
}
if [ "${QUICK:-0}" != 1 ]; then
  "$root/tools/release.sh" "$root/dist"
  release_test zip "$root/dist" "$root/build"
  release_test video "$root/dist" "$root/build"
  release_test clean_root "$root/dist" "$root/build"
  "$root/tools/release.sh" "$root/build-release-second" >/dev/null
  release_test same_bytes "$root/dist" "$root/build" "$root/build-release-second"
  PYTHONPATH="$root/tests" python3 "$root/tests/release/release_test.py" unzip "$root/dist" \
    "$root/build" "$root/build-release-unzipped"
  export SHOW_EXE="$root/build-release-unzipped/show.exe"
  run_ctest "$root/build-win/ctest.log" --test-dir "$root/build-win/show"
  unset SHOW_EXE
fi

# The page's build against this one: under node and in headless Chromium and Firefox; the
# release's single-file page too, in both.
"$root/tools/test_web.sh"
if [ "${QUICK:-0}" != 1 ]; then
  for browser in chromium firefox; do
    echo "release test: the zip's page from disk in $browser"
    (cd "$root/tests/web" && node page_browser.js "$browser" file \
      "$root/build-release-unzipped" "$root/build-web/work/reference")
    passed=$((passed + 1))
  done
fi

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
