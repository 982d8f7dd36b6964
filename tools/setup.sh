#!/bin/sh
# setup.sh [TARGET...]: installs what building and testing for each TARGET needs on Debian 12 when
# it is missing: the packages of tools/packages/TARGET.list (linux, the default, web, windows).
set -eu
. "$(dirname "$0")/lib.sh"
[ $# -gt 0 ] || set -- linux
missing=""
for target in "$@"; do
  # A package a line, and maybe a command that stands for it when present.
  while read -r package command; do
    case $package in '' | '#'*) continue ;; esac
    [ -n "$command" ] && command -v "$command" >/dev/null && continue
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing="$missing $package"
  done <"$root/tools/packages/$target.list"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
apt_get update -q
# shellcheck disable=SC2086 # one argument a package
apt_get install -y -q --no-install-recommends $missing
