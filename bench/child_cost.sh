#!/bin/sh
# What reading each archive in a child of its own costs: morvantic-list -r -a of the build
# before the change against the build after it, on a folder of 1,000 small ZIPs and on a CD
# image (xorriso, Rock Ridge and Joliet), from a warm cache, alternated round by round. Gives
# the median of each, in processor seconds (user + system, the children's included) and in
# elapsed seconds, and their ratios after / before. The files are made in a folder of mktemp
# and deleted at the end; the listings of the two builds are compared. Needs perf (its task
# clock counts the children, to the microsecond).
#   bench/child_cost.sh BEFORE_BUILD AFTER_BUILD [ROUNDS] [ZIPS]
set -eu
before=$(cd "$1" && pwd)/morvantic-list
after=$(cd "$2" && pwd)/morvantic-list
driver=$(cd "$2" && pwd)/bench
rounds=${3:-11}
zips=${4:-1000}
command -v xorriso >/dev/null || { echo "xorriso is not installed"; exit 1; }
command -v perf >/dev/null || { echo "perf is not installed"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/zips"
i=0
while [ "$i" -lt "$zips" ]; do
  "$driver/archive_zip_driver" "$work/zips/Z$i.ZIP" 5 >/dev/null
  i=$((i + 1))
done
"$driver/list_tree_driver" "$work/tree" 65 50 >/dev/null
xorriso -as mkisofs -quiet -R -J -o "$work/CDROM.ISO" "$work/tree" 2>/dev/null
rm -rf "$work/tree"
mkdir "$work/image" && mv "$work/CDROM.ISO" "$work/image/"

# One run: "CPU ELAPSED" in milliseconds; perf's task clock takes in the waited-for children.
run() {
  start=$(date +%s%N)
  perf stat -x, -e task-clock -o "$work/perf" "$1" -r -a "$2" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo "$(grep task-clock "$work/perf" | cut -d, -f1) $(((end - start) / 1000))" |
    awk '{ printf "%.2f %.2f\n", $1, $2 / 1000 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for set in zips image; do
  top="$work/$set"
  "$before" -r -a "$top" > "$work/before.lst" 2>/dev/null || true
  "$after" -r -a "$top" > "$work/after.lst" 2>/dev/null || true
  cmp -s "$work/before.lst" "$work/after.lst" || echo "$set: the listings differ"
  : > "$work/b" && : > "$work/a"
  r=0
  while [ "$r" -lt "$rounds" ]; do
    run "$before" "$top" >> "$work/b"
    run "$after" "$top" >> "$work/a"
    r=$((r + 1))
  done
  bc=$(cut -d' ' -f1 "$work/b" | median); be=$(cut -d' ' -f2 "$work/b" | median)
  ac=$(cut -d' ' -f1 "$work/a" | median); ae=$(cut -d' ' -f2 "$work/a" | median)
  rows=$(grep -c -- '-[0-9][0-9]  ' "$work/after.lst" || true)
  echo "$set ($rows rows, $(du -sh "$top" | cut -f1)), median of $rounds rounds:"
  echo "  before  CPU ${bc} ms  elapsed ${be} ms"
  echo "  after   CPU ${ac} ms  elapsed ${ae} ms"
  echo "  ratio   CPU $(echo "scale=3; $ac / $bc" | bc)  elapsed $(echo "scale=3; $ae / $be" | bc)"
done
