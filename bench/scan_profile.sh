#!/usr/bin/env bash
# Where the scan's time goes, in nanoseconds per listing line, from a sampling profile of the
# in-process driver (perf's cpu-clock; no hardware counters needed).
#
#   bench/scan_profile.sh BUILD_DIR [LISTING]
#
# BUILD_DIR is a Release build with line tables, so that the inlined functions of the scan can
# be told apart:
#   cmake -S . -B build/prof -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g
#   cmake --build build/prof -j 4 --target scan_throughput_driver line_count_driver
# LISTING is a listing file, such as the one that bench/scan_throughput.sh keeps with
# KEEP_FILES=1; without it a listing of 1 GiB is generated in the scratch folder. The user time is split by
# the samples of each part (instructions inside scanListing go to the inlined function they
# come from); the kernel's reading is the system time of the memchr line count, which reads the
# file in the same blocks, and the kernel's writing is the rest of the driver's system time.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/morvantic-profile.XXXXXX")
trap 'rm -rf "$work"' EXIT
listing=${2:-}
if [ -z "$listing" ]; then
  listing="$work/LISTING.LST"
  echo "generating 1073741824 bytes of listing in $listing"
  "$build/bench/scan_throughput_driver" generate "$listing" 1073741824 1990
fi
listing=$(cd "$(dirname "$listing")" && pwd)/$(basename "$listing")
cd "$(dirname "$listing")"
cat "$listing" >/dev/null

lines=$("$build/bench/line_count_driver" "$listing")
/usr/bin/time -f "%U %S" -o "$work/count.time" "$build/bench/line_count_driver" "$listing" >/dev/null
perf record -q -e cpu-clock -F 10000 -o "$work/perf.data" \
  "$build/bench/scan_throughput_driver" scan "$(basename "$listing")" "$work/REPORT.TXT" Y \
  >/dev/null 2>&1
/usr/bin/time -f "%U %S" -o "$work/driver.time" \
  "$build/bench/scan_throughput_driver" scan "$(basename "$listing")" "$work/REPORT.TXT" Y >/dev/null

# Percent of the user samples by symbol (kernel symbols left out).
perf report -i "$work/perf.data" --no-children --stdio --sort sym 2>/dev/null |
  awk '/^ +[0-9.]+%/ && $2 == "[.]" { sub("%", "", $1); s = $3; for (i = 4; i <= NF; i++) s = s " " $i; print $1 "\t" s }' \
    >"$work/symbols"
# Percent of scanListing's own samples by the inlined function they come from.
perf annotate -i "$work/perf.data" --stdio -s morvantic::scanListing 2>/dev/null |
  awk '
    /^ +: +[0-9]+ +[A-Za-z_:~<> ]+\(.*\):$/ {
      name = $0; sub(/^ +: +[0-9]+ +/, "", name); sub(/\(.*/, "", name)
      if (name !~ /^_mm_/ && name !~ /^(unsigned long const& )?std::/) current = name
      next
    }
    /^ +[0-9.]+ +: +[0-9a-f]+:/ { share[current] += $1 }
    END { for (n in share) printf "%.3f\t%s\n", share[n], n }' >"$work/inlined"

awk -v lines="$lines" -v countTime="$(cat "$work/count.time")" -v driverTime="$(cat "$work/driver.time")" '
  function part(name) {
    if (name ~ /LineReader|byteBits\>|skipNuls|find\(/) return "line split (reader, block searches)"
    if (name ~ /memchr/) return "line split (reader, block searches)"
    if (name ~ /Gif|byteBits16/) return "GIF test"
    if (name ~ /decode|readTwoDigits|readRightAlignedSize|approxKOf|columns|readNumber|readPlainDigits|readGeneralNumber|roundTo|roundHalfEven|nearbyint/) return "field decode"
    if (name ~ /clockSeconds|secondsSinceMidnight|findDay|readCoarseClock|vdso|clock_gettime|tickTimeOf/) return "clock reading"
    if (name ~ /ProgressIndicator|isMoreThanATenthLater|writeCharacter|placeCursor|checkRange|resetTextWindow/) return "indicator and cursor"
    if (name ~ /tally|Tally|isAccepted|isTabulatedYear|countLine|year/) return "tallies"
    if (name ~ /copyOtherYearLine|writeLine|OutputFile|_Function_handler|memmove|memcpy|append/) return "copying (user)"
    if (name ~ /scanListing/) return "scan loop"
    return "other"
  }
  BEGIN { FS = "\t"; split(countTime, c, " "); split(driverTime, d, " ") }
  FILENAME ~ /symbols$/ {
    if ($2 ~ /^morvantic::scanListing/) scanShare = $1; else user[part($2)] += $1
    total += $1; next
  }
  { inl[part($2)] += $1 }
  END {
    for (p in inl) user[p] += scanShare * inl[p] / 100
    userNs = d[1] * 1e9 / lines
    printf "%d lines; driver user %.2f s, sys %.2f s; memchr count sys %.2f s\n", lines, d[1], d[2], c[2]
    printf "%-40s %8s\n", "part", "ns/line"
    for (p in user) printf "%-40s %8.1f\n", p, userNs * user[p] / total | "sort -k1,1"
    close("sort -k1,1")
    printf "%-40s %8.1f\n", "kernel read (memchr count sys)", c[2] * 1e9 / lines
    printf "%-40s %8.1f\n", "kernel write (driver sys - read)", (d[2] - c[2]) * 1e9 / lines
    printf "%-40s %8.1f\n", "total (driver user + sys)", (d[1] + d[2]) * 1e9 / lines
  }' "$work/symbols" "$work/inlined"
