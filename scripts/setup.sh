#!/usr/bin/env bash
# Installs what building and testing need, where a fresh machine lacks it.
set -euo pipefail

packages=(cmake ninja-build g++ libncurses-dev libgtest-dev libbenchmark-dev tmux clang libclang-rt-14-dev
  clang-format clang-tidy groff-base)
missing=()
for package in "${packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
fi

# morvantic-list reads archives and disc images through libarchive (libarchive-dev, needed to
# build it); the tests make ZIPs without the UTC field with Info-ZIP's zip, and the archive
# bench compares with bsdtar (libarchive-tools) and makes its image with xorriso.
archive_packages=(libarchive-dev zip libarchive-tools xorriso)
missing=()
for package in "${archive_packages[@]}"; do
  dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends \
    "${missing[@]}"
fi
