#!/usr/bin/env bash
# Installs a build into scratch folders, with a prefix and staged through DESTDIR, and checks
# each: the file list, the manual pages (groff prints nothing, and they name the sample below
# the prefix), and the installed programs answering --version. Then builds the Debian package
# the Debian way (dpkg-buildpackage) from a scratch clone of the tree, with the changes not yet
# committed, and checks it: lintian's verdict, its file list and modes, stripped programs beside
# a -dbgsym package, and debian/tests/smoke run on the package unpacked into a scratch folder.
# Nothing is installed on the host.
#   tests/install/check_install.sh BUILD_DIR
set -euo pipefail
export LC_ALL=C  # the file lists below are in the C locale's order
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0

expected_files() {
  local prefix=$1
  printf '%s\n' \
    "$prefix/bin/morvantic" \
    "$prefix/bin/morvantic-chart" \
    "$prefix/bin/morvantic-list" \
    "$prefix/share/doc/morvantic/README.md" \
    "$prefix/share/doc/morvantic/SAMPLE.LST" \
    "$prefix/share/doc/morvantic/SAMPLE.RPT" \
    "$prefix/share/doc/morvantic/copyright" \
    "$prefix/share/man/man1/morvantic-chart.1" \
    "$prefix/share/man/man1/morvantic-list.1" \
    "$prefix/share/man/man1/morvantic.1"
}

# check ROOT PREFIX WHAT [INSTALLED]: the files below ROOT are exactly those of PREFIX, and the
# manual pages name the prefix the programs were installed to (INSTALLED, by default PREFIX).
check() {
  local root=$1 prefix=$2 what=$3 installed=${4:-$2}
  local before=$status found
  found=$(cd "$root" && find . -type f -o -type l | sed 's|^\.||' | sort)
  if [[ "$found" != "$(expected_files "$prefix")" ]]; then
    echo "FAIL $what: installed files differ" >&2
    diff <(expected_files "$prefix") <(echo "$found") >&2 || true
    status=$((status + 1))
    return
  fi
  local page lint
  for page in "$root$prefix"/share/man/man1/*.1; do
    lint=$(groff -man -ww -z "$page" 2>&1)
    if [[ -n "$lint" ]]; then
      echo "FAIL $what: groff on ${page##*/}:" >&2
      echo "$lint" >&2
      status=$((status + 1))
    fi
  done
  if ! grep -qxF ".I $installed/share/doc/morvantic/SAMPLE.LST" "$root$prefix/share/man/man1/morvantic.1" ||
    grep -l '@[A-Z_]*@' "$root$prefix"/share/man/man1/*.1 >&2; then
    echo "FAIL $what: the manual pages do not name the sample below $installed" >&2
    status=$((status + 1))
  fi
  local program
  for program in morvantic morvantic-list morvantic-chart; do
    [[ -x "$root$prefix/bin/$program" ]] || { echo "FAIL $what: $program not executable" >&2; status=$((status + 1)); }
  done
  for program in morvantic morvantic-list morvantic-chart; do
    if [[ "$("$root$prefix/bin/$program" --version)" != "$program (Morvantic) "* ]]; then
      echo "FAIL $what: the installed $program does not run" >&2
      status=$((status + 1))
    fi
  done
  if [[ "$("$root$prefix/bin/morvantic-chart" --csv "$root$prefix/share/doc/morvantic/SAMPLE.RPT" |
        head -n 1)" != $'year,month,files,kilobytes,exact\r' ]]; then
    echo "FAIL $what: the installed morvantic-chart does not chart the installed sample report" >&2
    status=$((status + 1))
  fi
  if [[ $status -eq $before ]]; then echo "ok   $what"; fi
}

cmake --install "$build" --prefix "$scratch/prefix/opt/mvt" >/dev/null
check "$scratch/prefix" /opt/mvt "cmake --install --prefix" "$scratch/prefix/opt/mvt"

DESTDIR="$scratch/staged" cmake --install "$build" --prefix /usr >/dev/null
check "$scratch/staged" /usr "cmake --install with DESTDIR"

# The package's files: the programs stripped, the manual pages, README and changelog compressed,
# the samples as they are (the manual pages name them), and the licence as debian/copyright.
expected_package() {
  printf '%s\n' \
    'drwxr-xr-x ./' \
    'drwxr-xr-x ./usr/' \
    'drwxr-xr-x ./usr/bin/' \
    '-rwxr-xr-x ./usr/bin/morvantic' \
    '-rwxr-xr-x ./usr/bin/morvantic-chart' \
    '-rwxr-xr-x ./usr/bin/morvantic-list' \
    'drwxr-xr-x ./usr/share/' \
    'drwxr-xr-x ./usr/share/doc/' \
    'drwxr-xr-x ./usr/share/doc/morvantic/' \
    '-rw-r--r-- ./usr/share/doc/morvantic/README.md.gz' \
    '-rw-r--r-- ./usr/share/doc/morvantic/SAMPLE.LST' \
    '-rw-r--r-- ./usr/share/doc/morvantic/SAMPLE.RPT' \
    '-rw-r--r-- ./usr/share/doc/morvantic/changelog.gz' \
    '-rw-r--r-- ./usr/share/doc/morvantic/copyright' \
    'drwxr-xr-x ./usr/share/man/' \
    'drwxr-xr-x ./usr/share/man/man1/' \
    '-rw-r--r-- ./usr/share/man/man1/morvantic-chart.1.gz' \
    '-rw-r--r-- ./usr/share/man/man1/morvantic-list.1.gz' \
    '-rw-r--r-- ./usr/share/man/man1/morvantic.1.gz'
}

package_failure() {
  echo "FAIL the Debian package: $*" >&2
  status=$((status + 1))
}

# dpkg-buildpackage writes the package beside the tree it builds, so the clone has a scratch
# folder of its own above it. A group-writable umask must not reach the package's modes.
root=$(cd "$(dirname "$0")/../.." && pwd)
source_tree=$scratch/package/morvantic
git clone -q "$root" "$source_tree"
git -C "$root" diff --binary HEAD | git -C "$source_tree" apply --allow-empty --whitespace=nowarn
if ! (cd "$source_tree" && umask 0002 && dpkg-buildpackage -us -uc -b) >"$scratch/build.log" 2>&1
then
  tail -n 30 "$scratch/build.log" >&2
  echo "FAIL dpkg-buildpackage -us -uc -b" >&2
  exit 1
fi
deb=("$scratch"/package/morvantic_*.deb)
dbgsym=("$scratch"/package/morvantic-dbgsym_*.deb)
changes=("$scratch"/package/morvantic_*.changes)
if [[ ! -f ${deb[0]} || ! -f ${dbgsym[0]} || ! -f ${changes[0]} ]]; then
  echo "FAIL the Debian package: no package, no -dbgsym package or no .changes:" \
    "$(ls "$scratch/package")" >&2
  exit 1
fi
# lintian says that it runs as root, where it does; that line is no finding.
if ! lint=$(lintian --fail-on error,warning "${changes[0]}" 2>&1); then
  grep -v '^running with root privileges' <<<"$lint" >&2
  package_failure "lintian fails it"
fi
found=$(dpkg-deb --contents "${deb[0]}" | awk '{ print $1, $NF }' | sort -k 2)
if [[ "$found" != "$(expected_package)" ]]; then
  package_failure "its files or their modes differ"
  diff <(expected_package) <(echo "$found") >&2 || true
fi
[[ "$(dpkg-deb -f "${deb[0]}" Package)" == morvantic ]] ||
  package_failure "it is not named morvantic"
dpkg-deb -x "${deb[0]}" "$scratch/unpacked"
# Each output is read whole before it is matched: a grep -q that stops early in a pipe would
# fail the pipe under pipefail and turn a match into a miss.
for program in morvantic morvantic-list morvantic-chart; do
  sections=$(readelf -S "$scratch/unpacked/usr/bin/$program")
  [[ $sections != *.debug_info* ]] || package_failure "$program is not stripped"
done
version=$("$scratch/unpacked/usr/bin/morvantic" --version)
[[ "$(dpkg-deb -f "${deb[0]}" Version)" == "${version##* }" ]] ||
  package_failure "its version is not the program's (${version##* })"
page=$(zcat "$scratch/unpacked/usr/share/man/man1/morvantic.1.gz")
grep -qxF ".I /usr/share/doc/morvantic/SAMPLE.LST" <<<"$page" ||
  package_failure "the manual page does not name the sample below /usr"
MORVANTIC_ROOT=$scratch/unpacked sh "$source_tree/debian/tests/smoke" >/dev/null ||
  package_failure "debian/tests/smoke fails on it"
[[ $status -eq 0 ]] && echo "ok   the package $(basename "${deb[0]}"), built by dpkg-buildpackage"
exit $((status > 0))
