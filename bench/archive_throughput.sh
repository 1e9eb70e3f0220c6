#!/bin/sh
# morvantic-list on a ZIP of 100,000 members and on a 650 MB ISO 9660 image, against
# `bsdtar -tvf` on the same file, from a warm cache: the best of 3 runs of each, their ratio,
# and morvantic-list's peak memory. Both files are made here, in a folder of their own
# (mktemp -d) so that two runs cannot clash, and deleted at the end: the ZIP by
# bench/archive_zip_driver, the image by xorriso (Rock Ridge and Joliet) from a tree of sparse
# files made by bench/list_tree_driver. KEEP_FILES=1 keeps them and says where; WORK=FOLDER
# measures the files that a kept run left there (and never deletes them).
#   bench/archive_throughput.sh [BUILD_DIR] [MEMBERS] [IMAGE_FOLDERS] [FILES_PER_FOLDER]
set -eu
build=$(cd "${1:-build}" && pwd)
members=${2:-100000}
image_folders=${3:-65}
per_folder=${4:-50}
lister="$build/morvantic-list"
command -v bsdtar >/dev/null || { echo "bsdtar (libarchive-tools) is not installed"; exit 1; }
command -v xorriso >/dev/null || { echo "xorriso is not installed"; exit 1; }

. "$(dirname "$0")/work_folder.sh"
use_work_folder morvantic-archive-bench "${KEEP_FILES:-0}"
trap leave_work_folder EXIT
zip="$work/MEMBERS.ZIP"
image="$work/CDROM.ISO"
if [ ! -f "$zip" ]; then
  echo "making $zip with $members members"
  "$build/bench/archive_zip_driver" "$zip" "$members"
fi
if [ ! -f "$image" ]; then
  echo "making $image from $image_folders folders of $per_folder files"
  "$build/bench/list_tree_driver" "$work/tree" "$image_folders" "$per_folder"
  xorriso -as mkisofs -quiet -R -J -o "$image" "$work/tree" 2>/dev/null
  rm -rf "$work/tree"
fi

now() { date +%s.%N; }
best() { if [ -z "$1" ] || [ "$(echo "$2 < $1" | bc)" = 1 ]; then echo "$2"; else echo "$1"; fi; }
# Times REPEAT runs of one command (output thrown away), three times, and prints the best
# time of one run.
best_of_3() {
  result=""
  for run in 1 2 3; do
    start=$(now)
    i=0
    while [ "$i" -lt "$repeat" ]; do "$@" > /dev/null; i=$((i + 1)); done
    end=$(now)
    result=$(best "$result" "$(echo "scale=4; ($end - $start) / $repeat" | bc)")
  done
  echo "$result"
}

# The image lists in milliseconds: its runs are repeated to be timed.
for file in "$zip" "$image"; do
  repeat=1
  [ "$file" = "$image" ] && repeat=20
  "$lister" "$file" > /dev/null  # warm the cache
  bsdtar -tvf "$file" > /dev/null
  rows=$("$lister" "$file" | grep -c -- '-[0-9][0-9]  ' || true)
  entries=$(bsdtar -tf "$file" | wc -l)
  size=$(stat -c %s "$file")
  list_time=$(best_of_3 "$lister" "$file")
  bsdtar_time=$(best_of_3 bsdtar -tvf "$file")
  bsdtar_zone_time=$(export TZ=:/etc/localtime; best_of_3 bsdtar -tvf "$file")
  peak=$(/usr/bin/time -f %M "$lister" "$file" 2>&1 >/dev/null)
  echo "$(basename "$file"): $size bytes, $entries entries, $rows rows listed"
  echo "  bsdtar -tvf      ${bsdtar_time} s (best of 3), ${bsdtar_zone_time} s with TZ=:/etc/localtime"
  echo "  morvantic-list   ${list_time} s (best of 3)"
  echo "  ratio            $(echo "scale=2; $list_time / $bsdtar_time" | bc) of bsdtar (time / time)"
  echo "  peak memory      ${peak} KiB"
done
