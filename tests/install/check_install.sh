#!/usr/bin/env bash
# Installs a build into scratch folders, with a prefix and staged through DESTDIR, then as the
# Debian package unpacked into a scratch root, and checks each: the file list, the manual pages
# (groff prints nothing, and they name the sample below the prefix), and the installed programs
# answering --version.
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

(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null)
packages=("$scratch"/package/*.deb)
if [[ ${#packages[@]} -ne 1 || ! -f "${packages[0]}" ]]; then
  echo "FAIL cpack -G DEB: no single package made" >&2
  exit 1
fi
dpkg-deb -x "${packages[0]}" "$scratch/unpacked"
check "$scratch/unpacked" /usr "the package $(basename "${packages[0]}")"
if [[ "$(dpkg-deb -f "${packages[0]}" Package)" != morvantic ]]; then
  echo "FAIL the package is not named morvantic" >&2
  status=$((status + 1))
fi
exit $((status > 0))
