#!/bin/sh
# morvantic-list before and after a change, and bsdtar -tvf, on the files that make archives
# hard to trust: a shareware CD image (ZIPs in ZIPs, a tar.gz), a 21 KB bomb of 65,536 nested
# ZIPs, a 78 MB tar.gz holding a 17 GiB disk image, and a ZIP of 100,000 small members. Each
# lister runs plain and with -a; the times are the best of 3 (of 1 for the tar.gz, which takes
# half a minute a run), wall clock from a warm cache, given as ratios to bsdtar's in one run.
# The files are made in a folder of their own (mktemp -d) by bench/archive_trust_files.py and
# bench/archive_zip_driver, and deleted at the end; KEEP_FILES=1 keeps them and says where, and
# WORK=FOLDER measures the files that a kept run left there.
#   bench/archive_trust.sh BEFORE_LISTER AFTER_LISTER [BUILD_DIR]
set -eu
before=$1
after=$2
build=$(cd "${3:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
command -v bsdtar >/dev/null || { echo "bsdtar (libarchive-tools) is not installed"; exit 1; }
. "$here/work_folder.sh"
use_work_folder morvantic-archive-trust "${KEEP_FILES:-0}"
trap leave_work_folder EXIT
[ -f "$work/BIG.TGZ" ] || python3 "$here/archive_trust_files.py" "$work"
[ -f "$work/MEMBERS.ZIP" ] || "$build/bench/archive_zip_driver" "$work/MEMBERS.ZIP" 100000

now() { date +%s.%N; }
# The best time of REPEAT runs of the command, its output and status thrown away.
best_of() {
  repeat=$1
  shift
  result=""
  i=0
  while [ "$i" -lt "$repeat" ]; do
    start=$(now)
    "$@" > /dev/null 2>&1 || true
    t=$(echo "$(now) - $start" | bc)
    if [ -z "$result" ] || [ "$(echo "$t < $result" | bc)" = 1 ]; then result=$t; fi
    i=$((i + 1))
  done
  echo "$result"
}
ratio() { echo "scale=2; $1 / $2" | bc; }

printf '%-12s %9s | %8s %8s %8s %8s | %s\n' file bsdtar before "before-a" after "after-a" \
  "ratios to bsdtar: before, before -a, after, after -a"
for name in CDROM.ISO BOMB.ZIP BIG.TGZ MEMBERS.ZIP; do
  file="$work/$name"
  repeat=3
  [ "$name" = BIG.TGZ ] && repeat=1
  bsdtar -tvf "$file" > /dev/null 2>&1 || true  # warm the cache
  b=$(best_of "$repeat" bsdtar -tvf "$file")
  p0=$(best_of "$repeat" "$before" "$file")
  a0=$(best_of "$repeat" "$before" -a "$file")
  p1=$(best_of "$repeat" "$after" "$file")
  a1=$(best_of "$repeat" "$after" -a "$file")
  printf '%-12s %8.3fs | %7.3fs %7.3fs %7.3fs %7.3fs | %s %s %s %s\n' "$name" "$b" "$p0" "$a0" \
    "$p1" "$a1" "$(ratio "$p0" "$b")" "$(ratio "$a0" "$b")" "$(ratio "$p1" "$b")" \
    "$(ratio "$a1" "$b")"
done
for lister in "$before" "$after"; do
  echo "$lister -a BOMB.ZIP: $("$lister" -a "$work/BOMB.ZIP" 2>&1 >/dev/null | wc -l) lines of warnings"
  echo "$lister BIG.TGZ: $("$lister" "$work/BIG.TGZ" 2>/dev/null | grep -c -- '-[0-9][0-9]  ' || true) rows"
done
