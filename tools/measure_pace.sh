#!/bin/sh
# measure_pace.sh ARGS...: tests/harness/measure_pace.py, run by hand (its first lines say how).
set -eu
. "$(dirname "$0")/lib.sh"
PYTHONPATH="$root/tests" exec python3 -m harness.measure_pace "$@"
