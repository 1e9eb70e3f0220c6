#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a given time, starting from its seed
# corpus in fuzz/corpus/<name>/ (the inputs found on the way stay in a scratch folder).
#   fuzz/run.sh [--seconds N] [--jobs J] [target ...]
# With --jobs, each target runs J fuzzing processes at once (libFuzzer's -fork), for long runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=10
jobs=0
targets=()
while (($#)); do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is not installed; skipping the fuzz targets"
  exit 0
fi
build="$root/build/fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DMORVANTIC_FUZZ=ON -DMORVANTIC_BENCH=OFF -DMORVANTIC_WERROR=ON >/dev/null
if ((${#targets[@]} == 0)); then
  for source in "$root"/fuzz/*_fuzz.cpp; do
    [[ -e $source ]] && targets+=("$(basename "$source" .cpp)")
  done
fi
((${#targets[@]})) || { echo "fuzz: no targets"; exit 0; }
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

for target in "${targets[@]}"; do
  name=${target%_fuzz}
  work="$build/corpus/$name"
  mkdir -p "$work"
  seeds=()
  [[ -d "$root/fuzz/corpus/$name" ]] && seeds+=("$root/fuzz/corpus/$name")
  rm -f "$build"/crash-* "$build"/leak-* "$build"/timeout-* "$build"/oom-*
  echo "fuzz: $target for ${seconds}s"
  # The targets are built in the fuzz/ subfolder; a target that cannot start is a failure too.
  log="$build/$name.log"
  status=0
  fork=()
  ((jobs > 0)) && fork=(-fork="$jobs")
  (cd "$build" && "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
    -rss_limit_mb=2048 "${fork[@]}" "$work" "${seeds[@]}" >"$log" 2>&1) || status=$?
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|==|SUMMARY)' "$log" || true
  # A crash leaves its input as crash-* in the build folder and a non-zero status above.
  if ((status)); then
    echo "fuzz: $target ended with status $status:"; tail -n 30 "$log"
    exit 1
  fi
  if compgen -G "$build/crash-*" >/dev/null || compgen -G "$build/leak-*" >/dev/null ||
     compgen -G "$build/timeout-*" >/dev/null || compgen -G "$build/oom-*" >/dev/null; then
    echo "fuzz: $target found a failing input:"; ls "$build"/crash-* "$build"/leak-* "$build"/timeout-* "$build"/oom-* 2>/dev/null
    exit 1
  fi
done
