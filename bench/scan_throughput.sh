#!/bin/sh
# Whole-scan throughput against `wc -l` on the same listing, both from a warm page cache.
#   bench/scan_throughput.sh [BUILD_DIR] [BYTES]
# The listing (1 GiB by default) and the report go to a folder of their own (mktemp -d), so
# that two runs cannot clash, deleted at the end. KEEP_FILES=1 keeps the listing and says where;
# WORK=FOLDER scans the listing that a kept run left there (and never deletes it).
set -eu
build=$(cd "${1:-build}" && pwd)
bytes=${2:-1073741824}
driver="$build/bench/scan_throughput_driver"
. "$(dirname "$0")/work_folder.sh"
use_work_folder morvantic-bench "${KEEP_FILES:-0}"
trap leave_work_folder EXIT
cd "$work"
if [ ! -f LISTING.LST ] || [ "$(stat -c %s LISTING.LST)" -lt "$bytes" ]; then
  echo "generating $bytes bytes of listing in $work/LISTING.LST"
  "$driver" generate LISTING.LST "$bytes" 1990
fi
cat LISTING.LST > /dev/null  # warm the page cache

now() { date +%s.%N; }
best_wc=""
best_scan=""
for run in 1 2 3; do
  start=$(now); wc -l LISTING.LST > /dev/null; end=$(now)
  t=$(echo "$end - $start" | bc)
  if [ -z "$best_wc" ] || [ "$(echo "$t < $best_wc" | bc)" = 1 ]; then best_wc=$t; fi
  rm -f REPORT.TXT  # a fresh report, as a run creates it
  start=$(now); "$driver" scan LISTING.LST REPORT.TXT Y > scan.out; end=$(now)
  t=$(echo "$end - $start" | bc)
  if [ -z "$best_scan" ] || [ "$(echo "$t < $best_scan" | bc)" = 1 ]; then best_scan=$t; fi
done
size=$(stat -c %s LISTING.LST)
echo "listing        $size bytes, $(wc -l < LISTING.LST) lines"
echo "wc -l          ${best_wc} s (best of 3)"
echo "scan driver    ${best_scan} s (best of 3, whole process)"
echo "ratio          $(echo "scale=2; $best_scan / $best_wc" | bc)"
echo "throughput     $(echo "scale=3; $size / $best_scan / 1073741824" | bc) GiB/s"
cat scan.out
rm -f REPORT.TXT scan.out
