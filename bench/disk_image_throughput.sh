#!/bin/sh
# morvantic-list on disk images against The Sleuth Kit's `fls -r -p -l` (names, sizes and dates)
# and mtools' `mdir -/ -a`, from a warm cache, best of 3, with peak memory (RSS):
#   - a folder of 200 floppy images (1.44 MB FAT12, 60 files in 3 folders each), listed with
#     `morvantic-list -r -a FOLDER` and by one fls or mdir per image;
#   - a 2 GiB FAT32 image (sparse) with 100,000 files in 100 folders.
# Then `morvantic-list -r -a` on a tree of 100,000 ordinary files against a lister built
# without disk images (OLD_LISTER=path, skipped when not given).
#   bench/disk_image_throughput.sh [BUILD_DIR]
# Everything is made in a mktemp folder and deleted at the end.
set -eu
build=$(cd "${1:-build}" && pwd)
lister="$build/morvantic-list"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC0 MTOOLS_SKIP_CHECK=1

# Stages FOLDERS folders of FILES files of 0 to 3,000 bytes dated 1990 to 1993 in $1.
stage() {
  python3 - "$1" "$2" "$3" <<'EOF'
import os, random, sys
top, folders, files = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
random.seed(1993)
for d in range(folders):
    path = os.path.join(top, "D%03d" % d)
    os.makedirs(path)
    for f in range(files):
        name = os.path.join(path, "F%04d.DAT" % f)
        with open(name, "wb") as out:
            out.write(b"x" * random.randint(0, 3000))
        when = 631152000 + random.randint(0, 4 * 365 * 86400)
        os.utime(name, (when, when))
EOF
}

echo "making 200 floppies and a 2 GiB FAT32 image with 100,000 files in $work"
mkdir "$work/floppy" "$work/floppies" "$work/big"
stage "$work/floppy" 3 20
mkfs.fat -C "$work/template.img" 1440 >/dev/null
mcopy -s -m -i "$work/template.img" "$work/floppy"/* ::/
i=0
while [ $i -lt 200 ]; do cp "$work/template.img" "$work/floppies/DISK$i.IMG"; i=$((i + 1)); done
stage "$work/big" 100 1000
truncate -s 2G "$work/big.img"
mkfs.fat -F 32 "$work/big.img" >/dev/null
mcopy -s -m -i "$work/big.img" "$work/big"/* ::/

now() { date +%s.%N; }
# Best of 3 wall-clock seconds of the command.
timed() {
  best=""
  for run in 1 2 3; do
    start=$(now)
    sh -c "$1" >/dev/null 2>&1
    end=$(now)
    t=$(echo "$end - $start" | bc)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}
peak() { /usr/bin/time -f %M sh -c "$1" 2>&1 >/dev/null | tail -n 1; }

floppies="$work/floppies"
each() { echo "for f in $floppies/*.IMG; do $1; done"; }
sh -c "$(each 'fls -r -p -l "$f"')" >/dev/null  # warm the cache
list_f=$(timed "$lister -r -a $floppies")
fls_f=$(timed "$(each 'fls -r -p -l "$f"')")
mdir_f=$(timed "$(each 'mdir -/ -a -i "$f" ::')")
list_b=$(timed "$lister -r $work/big.img")
fls_b=$(timed "fls -r -p -l $work/big.img")
mdir_b=$(timed "mdir -/ -a -i $work/big.img ::")
rows_f=$("$lister" -r -a "$floppies" | tail -n 1)
rows_b=$("$lister" -r "$work/big.img" | tail -n 1)
ratio() { echo "scale=2; $1 / $2" | bc; }
echo "200 floppies:   morvantic-list ${list_f} s, fls ${fls_f} s, mdir ${mdir_f} s;" \
  "ratios $(ratio "$list_f" "$fls_f") of fls, $(ratio "$list_f" "$mdir_f") of mdir ($rows_f)"
echo "2 GiB FAT32:    morvantic-list ${list_b} s, fls ${fls_b} s, mdir ${mdir_b} s;" \
  "ratios $(ratio "$list_b" "$fls_b") of fls, $(ratio "$list_b" "$mdir_b") of mdir ($rows_b)"
echo "peak RSS (KiB): floppies $(peak "$lister -r -a $floppies") / fls $(peak "fls -r -p -l $floppies/DISK0.IMG") a process;" \
  "FAT32 $(peak "$lister -r $work/big.img") / fls $(peak "fls -r -p -l $work/big.img") / mdir $(peak "mdir -/ -a -i $work/big.img ::")"

if [ -n "${OLD_LISTER:-}" ]; then
  "$build/bench/list_tree_driver" "$work/tree" 100 1000
  "$lister" -r -a "$work/tree" >/dev/null
  old=$(timed "$OLD_LISTER -r -a $work/tree")
  new=$(timed "$lister -r -a $work/tree")
  echo "100,000 files:  -r -a ${new} s against ${old} s without disk images: ratio $(ratio "$new" "$old")"
fi
