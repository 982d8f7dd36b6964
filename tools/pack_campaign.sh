#!/bin/sh
# pack_campaign.sh ARGS...: tests/harness/pack_campaign.py, run by hand (its first lines say how).
set -eu
. "$(dirname "$0")/lib.sh"
PYTHONPATH="$root/tests" exec python3 -m harness.pack_campaign "$@"
