#!/usr/bin/env bash
# Installs the Debian packages that a command needs, where the machine lacks them:
#   scripts/setup.sh run    what building, installing and running the programs need (make run)
#   scripts/setup.sh test   that, and what the tests, checks and benchmarks need (make test)
# `make` and `git` come first, by hand. An ordinary user needs sudo rights.
set -euo pipefail

# libarchive-dev: morvantic-list reads archives and disc images through libarchive; zlib1g-dev:
# it inflates the first bytes of a ZIP's members itself; libtsk-dev: it reads floppy and
# hard-disk images through The Sleuth Kit; libseccomp-dev: it reads each archive and image in a
# child under a seccomp filter.
run_packages=(cmake ninja-build g++ libncurses-dev libarchive-dev zlib1g-dev libtsk-dev
  libseccomp-dev)
# zip: the tests make ZIPs without the UTC field with Info-ZIP's zip; libarchive-tools (bsdtar)
# and xorriso: the archive bench compares with bsdtar on an image that xorriso makes.
# build-essential, debhelper, dpkg-dev and lintian: the install check builds the Debian package
# with dpkg-buildpackage and lints it. stterm and rxvt-unicode: the end-to-end tests run the
# program in st and urxvt windows beside xterm. Each name is one that Debian 12 and 13 both have;
# the clang names follow each release's default version. chromium: the chart's SVG is drawn by
# a browser's engine as well as by librsvg.
# dosfstools, mtools, fdisk (sfdisk), qemu-utils, e2fsprogs, ntfs-3g and ewf-tools: the disk
# image tests make FAT, partitioned, VHD, VMDK, ext2, NTFS and EWF images without root;
# sleuthkit (fls): the disk image bench compares with it.
test_packages=(libgtest-dev libbenchmark-dev tmux clang libclang-rt-dev clang-format clang-tidy
  groff-base librsvg2-bin chromium libxml2-utils xvfb xterm stterm rxvt-unicode xdotool x11-apps
  cups-daemon cups-client zip libarchive-tools xorriso build-essential debhelper dpkg-dev lintian
  dosfstools mtools fdisk qemu-utils e2fsprogs ntfs-3g ewf-tools sleuthkit)

case ${1:-test} in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/setup.sh run|test" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$' ||
    missing+=("$package")
done
((${#missing[@]})) || exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || {
    echo "setup: installing these needs root; run this as root or with sudo rights" >&2
    exit 1
  }
  as_root=(sudo)
fi
# The variable goes after sudo, which would drop it from the environment.
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}"
