#!/usr/bin/env bash
# The whole program against `wc -l`, `cat` and a memchr line count on the same listing, in one
# run, from a warm page cache.
#
#   bench/program_throughput.sh [-n RUNS] [-b BYTES] [-a ANSWER] BUILD_DIR [BUILD_DIR ...]
#
# Each BUILD_DIR holds a Release build (morvantic and bench/scan_throughput_driver); give two
# (before and after a change) to see them side by side. For every round the programs run one
# after another, alternated: wc -l, cat, the memchr count, then for each build the real program
# and the in-process driver. The real program is started in an 80 x 25 tmux pane on a private
# server; the form is typed into it (LISTING.LST, REPORT.TXT, the GIF answer, F10) and
# /usr/bin/time measures it. Its figure is the CPU of the whole process; the form waits in
# poll, so nearly all of it lies between F10 and the exit. The table gives the median user +
# system seconds of RUNS rounds (7 by default), each median's ratio to the median of `wc -l`,
# the range of that ratio over the rounds, the peak resident memory and, for the real program,
# the bytes it sent to the terminal. At the end the reports of the builds are compared (all
# but the line with the date and time).
#
# The listing (1 GiB by default) and the reports go to a folder of their own (mktemp -d), so
# that two runs cannot clash, deleted at the end. KEEP_FILES=1 keeps the listing and says
# where; WORK=FOLDER runs on the listing that a kept run left there (and never deletes it).
set -euo pipefail

runs=7
bytes=1073741824
answer=Y
while getopts "n:b:a:" option; do
  case $option in
    n) runs=$OPTARG ;;
    b) bytes=$OPTARG ;;
    a) answer=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
  echo "usage: $0 [-n RUNS] [-b BYTES] [-a ANSWER] BUILD_DIR [BUILD_DIR ...]" >&2
  exit 2
fi
builds=()
for dir in "$@"; do builds+=("$(cd "$dir" && pwd)"); done

socket="morvantic-bench-$$"
. "$(dirname "$0")/work_folder.sh"
use_work_folder morvantic-bench "${KEEP_FILES:-0}"
clean_up() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  leave_work_folder
}
trap clean_up EXIT
cd "$work"
counter=""
for build in "${builds[@]}"; do
  if [ -x "$build/bench/line_count_driver" ]; then counter="$build/bench/line_count_driver"; fi
done
if [ -z "$counter" ]; then
  echo "no build holds bench/line_count_driver" >&2
  exit 1
fi
if [ ! -f LISTING.LST ] || [ "$(stat -c %s LISTING.LST)" -lt "$bytes" ]; then
  echo "generating $bytes bytes of listing in $work/LISTING.LST"
  "${builds[0]}/bench/scan_throughput_driver" generate LISTING.LST "$bytes" 1990
fi
cat LISTING.LST >/dev/null # into the page cache


# Runs a command under /usr/bin/time; appends "cpu peak_kib" to the file named first.
timed() {
  local out=$1
  shift
  /usr/bin/time -f "%U %S %M" -o time.out "$@" >/dev/null
  awk '{ printf "%.2f %d\n", $1 + $2, $3 }' time.out >>"$out"
}

# Waits (at most 20 s) until the pane shows the text.
pane_shows() {
  local text=$1
  for _ in $(seq 1 1000); do
    if tmux -L "$socket" capture-pane -p -t bench 2>/dev/null | grep -qF -- "$text"; then return 0; fi
    sleep 0.02
  done
  echo "the pane never showed: $text" >&2
  tmux -L "$socket" capture-pane -p -t bench >&2 || true
  return 1
}

# The real program in tmux, from its start to its exit; appends "cpu peak_kib terminal_bytes".
program_run() {
  local out=$1 binary=$2
  rm -f REPORT.TXT time.out terminal.out
  tmux -L "$socket" -f /dev/null new-session -d -s bench -x 80 -y 25 -c "$work" \
    "/usr/bin/time -f '%U %S %M' -o $work/time.out $binary; tmux -L $socket wait-for -S ended"
  tmux -L "$socket" pipe-pane -o -t bench "cat > $work/terminal.out"
  pane_shows "<F10> When Done"
  tmux -L "$socket" send-keys -t bench -l "LISTING.LST"
  tmux -L "$socket" send-keys -t bench Tab
  tmux -L "$socket" send-keys -t bench -l "REPORT.TXT"
  tmux -L "$socket" send-keys -t bench Tab
  tmux -L "$socket" send-keys -t bench -l "$answer"
  pane_shows "(y/N): $answer"
  tmux -L "$socket" send-keys -t bench F10
  tmux -L "$socket" wait-for ended
  tmux -L "$socket" kill-server 2>/dev/null || true
  local sent
  sent=$(stat -c %s terminal.out 2>/dev/null || echo 0)
  awk -v sent="$sent" '{ printf "%.2f %d %d\n", $1 + $2, $3, sent }' time.out >>"$out"
}

rm -f ./*.times
for round in $(seq 1 "$runs"); do
  timed wc.times wc -l LISTING.LST
  timed cat.times cat LISTING.LST
  timed count.times "$counter" LISTING.LST
  for i in "${!builds[@]}"; do
    program_run "program.$i.times" "${builds[$i]}/morvantic"
    mv REPORT.TXT "program.$i.report"
    rm -f DRIVER.TXT
    timed "driver.$i.times" "${builds[$i]}/bench/scan_throughput_driver" scan LISTING.LST \
      DRIVER.TXT "$answer"
    mv DRIVER.TXT "driver.$i.report"
  done
  echo "round $round of $runs done" >&2
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
wc_median=$(cut -d' ' -f1 wc.times | median)

# One row: the median CPU, its ratio to wc -l, the range of the per-round ratios, peak memory.
row() {
  local label=$1 file=$2
  local cpu ratios low high peak sent
  cpu=$(cut -d' ' -f1 "$file" | median)
  ratios=$(paste -d' ' <(cut -d' ' -f1 "$file") <(cut -d' ' -f1 wc.times) |
    awk '{ if ($2 > 0) printf "%.2f\n", $1 / $2 }' | sort -n)
  low=$(echo "$ratios" | head -1)
  high=$(echo "$ratios" | tail -1)
  peak=$(cut -d' ' -f2 "$file" | sort -n | tail -1)
  sent=$(awk 'NF >= 3 { print $3 }' "$file" | sort -n | tail -1)
  printf "%-34s %8s %7.2f   %5s - %-5s %8s %8s\n" "$label" "$cpu" \
    "$(echo "$cpu / $wc_median" | bc -l)" "$low" "$high" "$peak" "${sent:--}"
}

size=$(stat -c %s LISTING.LST)
echo
echo "listing $size bytes, $("$counter" LISTING.LST) lines; GIF answer $answer; median of $runs rounds"
printf "%-34s %8s %7s   %-13s %8s %8s\n" "program" "cpu s" "x wc-l" "range" "peak KiB" "tty B"
row "wc -l" wc.times
row "cat" cat.times
row "memchr line count" count.times
for i in "${!builds[@]}"; do
  row "morvantic ($(basename "$(dirname "${builds[$i]}")")/$(basename "${builds[$i]}"))" "program.$i.times"
  row "  driver" "driver.$i.times"
done

echo
for i in "${!builds[@]}"; do
  [ "$i" = 0 ] && continue
  if cmp -s <(sed 2d program.0.report) <(sed 2d "program.$i.report") &&
    cmp -s driver.0.report "driver.$i.report"; then
    echo "reports of build $i equal those of build 0 (but the date line)"
  else
    echo "REPORTS OF BUILD $i DIFFER FROM BUILD 0"
  fi
done
rm -f ./*.report ./*.times time.out terminal.out
