#!/bin/sh
# morvantic-list's files per second against `find -printf` on the same tree from a warm cache:
# find writing the same fields (name, size, date and time), and find writing only size and name
# (no time formatting, the least that needs a stat per file). Then morvantic-list's peak memory
# on the whole tree and on a hundredth of it.
#   bench/list_throughput.sh [BUILD_DIR] [FOLDERS] [FILES_PER_FOLDER]
# The tree (1,000 folders of 1,000 files by default) goes to a folder of its own (mktemp -d),
# so that two runs cannot clash, and is deleted at the end. KEEP_TREE=1 keeps it and says
# where; WORK=FOLDER lists the tree that a kept run left there (and never deletes it).
set -eu
build=$(cd "${1:-build}" && pwd)
folders=${2:-1000}
per_folder=${3:-1000}
lister="$build/morvantic-list"
. "$(dirname "$0")/work_folder.sh"
use_work_folder morvantic-list-bench "${KEEP_TREE:-0}"
trap leave_work_folder EXIT
tree="$work/tree"
small="$work/small"
if [ ! -d "$tree" ]; then
  echo "making $folders folders of $per_folder files in $tree"
  "$build/bench/list_tree_driver" "$tree" "$folders" "$per_folder"
  "$build/bench/list_tree_driver" "$small" "$(( (folders + 99) / 100 ))" "$per_folder"
fi
files=$(( folders * per_folder ))
"$lister" -r "$tree" > /dev/null  # warm the cache

now() { date +%s.%N; }
best() { if [ -z "$1" ] || [ "$(echo "$2 < $1" | bc)" = 1 ]; then echo "$2"; else echo "$1"; fi; }
best_find=""
best_plain=""
best_list=""
for run in 1 2 3; do
  start=$(now)
  find "$tree" -type f -printf '%-12f%10s %Tm-%Td-%Ty  %TH:%TM\r\n' > /dev/null
  end=$(now)
  best_find=$(best "$best_find" "$(echo "$end - $start" | bc)")
  start=$(now)
  find "$tree" -type f -printf '%s %f\n' > /dev/null
  end=$(now)
  best_plain=$(best "$best_plain" "$(echo "$end - $start" | bc)")
  start=$(now)
  "$lister" -r "$tree" > /dev/null
  end=$(now)
  best_list=$(best "$best_list" "$(echo "$end - $start" | bc)")
done
rows=$("$lister" -r "$tree" | grep -c -- '-[0-9][0-9]  ')
peak_whole=$(/usr/bin/time -f %M "$lister" -r "$tree" 2>&1 >/dev/null)
peak_small=$(/usr/bin/time -f %M "$lister" -r "$small" 2>&1 >/dev/null)
echo "tree               $files files in $folders folders ($rows rows listed)"
echo "find -printf       ${best_find} s (best of 3): $(echo "$files / $best_find" | bc) files/s"
echo "find '%s %f'       ${best_plain} s (best of 3): $(echo "$files / $best_plain" | bc) files/s"
echo "morvantic-list -r  ${best_list} s (best of 3): $(echo "$files / $best_list" | bc) files/s"
echo "ratio              $(echo "scale=2; $best_list / $best_find" | bc) of find with the same fields, $(echo "scale=2; $best_list / $best_plain" | bc) of find with size and name (time / time)"
echo "peak memory        ${peak_whole} KiB on the whole tree, ${peak_small} KiB on a hundredth of it"
