# Sourced by the scripts in tools/ as `. "$(dirname "$0")/lib.sh"`: what more than one of them
# needs, written once. Sets `root`, the project's folder. Its functions keep their variables
# `local`, as Debian's sh (dash) allows.
# shellcheck shell=dash
root=$(cd "$(dirname "$0")/.." && pwd)

# as_root COMMAND...: runs COMMAND as root, through sudo unless the script already is.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt_get ARGS...: Debian's apt-get, waiting for the package lock while another install holds it.
apt_get() {
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@"
}

# A step is redone only when its inputs change: its stamp file holds their checksum.
# stamped STAMP INPUT...: whether STAMP holds the checksum of the INPUT files as they are now.
stamped() {
  [ -f "$1" ] && [ "$(cat "$1")" = "$(shift && cat "$@" | sha256sum | cut -d' ' -f1)" ]
}
# stamp STAMP INPUT...: records the INPUT files as the inputs of the step just done.
stamp() {
  local file="$1"
  shift
  cat "$@" | sha256sum | cut -d' ' -f1 >"$file"
}

# library_tarball NAME DIR: puts Debian's pristine .orig tarball of the library NAME (a name of
# tools/libraries.list) in DIR, checked against the SHA-256 listed there, and prints its path.
# Only that tarball is used: Debian's own patches are for its Linux packaging.
library_tarball() {
  local name="$1" dir package version sha256 tarball
  dir=$(realpath -m "$2")
  # shellcheck disable=SC2046 # the list's fields, split at blanks
  set -- $(grep "^${name}[[:space:]]" "$root/tools/libraries.list")
  [ $# -eq 4 ] || { echo "library_tarball: no library $name in tools/libraries.list" >&2; return 1; }
  package=$2 version=$3 sha256=$4
  # The tarball's name carries the upstream version: no epoch, no Debian revision.
  version=${version#*:}
  tarball="$dir/${package}_${version%-*}.orig.tar.gz"
  if [ ! -f "$tarball" ]; then
    # apt-get source needs Debian's source index, which a fresh machine does not list.
    if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d; then
      echo "Adding Debian's source packages to apt" >&2
      printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' \
        'Suites: bookworm bookworm-updates' 'Components: main' \
        'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
        as_root tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
      apt_get update -q >&2
    fi
    mkdir -p "$dir"
    (cd "$dir" && apt-get source --download-only -q "$package=$3" >/dev/null 2>&1) || true
    [ -f "$tarball" ] || { echo "library_tarball: could not fetch $tarball" >&2; return 1; }
  fi
  if [ "$(sha256sum "$tarball" | cut -d' ' -f1)" != "$sha256" ]; then
    echo "library_tarball: $tarball is not the one tools/libraries.list names" >&2
    rm -f "$tarball"
    return 1
  fi
  echo "$tarball"
}

# library_tree NAME SOURCES DIR [PATCH...]: DIR holds the library NAME's tarball (fetched into
# SOURCES) unpacked with the PATCHes applied; unpacked anew only when the tarball or a patch
# changed. DIR/.stamp records them, an input for the steps that build from DIR.
library_tree() {
  local name="$1" sources="$2" dir="$3" tarball patch
  shift 3
  tarball=$(library_tarball "$name" "$sources")
  stamped "$dir/.stamp" "$tarball" "$@" && return 0
  rm -rf "$dir"
  mkdir -p "$dir"
  tar xzf "$tarball" -C "$dir" --strip-components=1
  for patch in "$@"; do
    patch -d "$dir" -p1 --forward --quiet <"$patch"
  done
  stamp "$dir/.stamp" "$tarball" "$@"
}

# The static builds of the two libraries, for the ports and builds that link them in (Windows, the
# release's Linux show, the fuzzing). Each takes DIR, where the sources are fetched and unpacked
# (DIR/sources, DIR/*-src), built and installed (DIR/prefix), and a LABEL said when it builds. A
# build is redone only when its sources, this file, the calling script or a file that
# `library_inputs` names (a toolchain, a header) changed; `library_patches` names the patches of
# ours applied to the library's tree. Paths in both are separated by blanks.

# static_allegro DIR LABEL [CMAKE OPTION...]: Allegro 4.4, the library alone (no add-ons, tools,
# examples, tests or docs), with the CMAKE OPTIONs after those.
static_allegro() {
  local dir="$1" label="$2" inputs
  shift 2
  # shellcheck disable=SC2086 # a path a word
  library_tree allegro "$dir/sources" "$dir/allegro-src" ${library_patches:-}
  inputs="$dir/allegro-src/.stamp $root/tools/lib.sh $0 ${library_inputs:-}"
  # shellcheck disable=SC2086
  stamped "$dir/prefix/allegro.stamp" $inputs && return 0
  echo "$label"
  rm -rf "$dir/allegro-build"
  cmake -S "$dir/allegro-src" -B "$dir/allegro-build" -Wno-dev -DCMAKE_INSTALL_PREFIX="$dir/prefix" \
    -DSHARED=off -DWANT_ALLEGROGL=off -DWANT_LOADPNG=off -DWANT_LOGG=off -DWANT_JPGALLEG=off \
    -DWANT_EXAMPLES=off -DWANT_TOOLS=off -DWANT_TESTS=off -DWANT_DOCS=off "$@" \
    >"$dir/allegro-build.log" 2>&1 &&
    cmake --build "$dir/allegro-build" -j2 >>"$dir/allegro-build.log" 2>&1 &&
    cmake --install "$dir/allegro-build" >>"$dir/allegro-build.log" 2>&1 ||
    { tail -30 "$dir/allegro-build.log" >&2; return 1; }
  # shellcheck disable=SC2086
  stamp "$dir/prefix/allegro.stamp" $inputs
}

# static_libxmp DIR LABEL [CONFIGURE ARGUMENT...]: libxmp through its own configure, static; it
# builds only inside its source tree.
static_libxmp() {
  local dir="$1" label="$2" inputs
  shift 2
  library_tree xmp "$dir/sources" "$dir/libxmp-src"
  inputs="$dir/libxmp-src/.stamp $root/tools/lib.sh $0 ${library_inputs:-}"
  # shellcheck disable=SC2086
  stamped "$dir/prefix/libxmp.stamp" $inputs && return 0
  echo "$label"
  (cd "$dir/libxmp-src" &&
    ./configure --prefix="$dir/prefix" --disable-shared --enable-static "$@" \
      >"$dir/libxmp-build.log" 2>&1 &&
    make -j2 >>"$dir/libxmp-build.log" 2>&1 && make install >>"$dir/libxmp-build.log" 2>&1) ||
    { tail -30 "$dir/libxmp-build.log" >&2; return 1; }
  # shellcheck disable=SC2086
  stamp "$dir/prefix/libxmp.stamp" $inputs
}
