#!/usr/bin/env bash
# Builds and runs every test: the unit and end-to-end tests, the format and clang-tidy checks,
# the same unit tests under the address and undefined-behaviour sanitizers, and a short run of
# each fuzz target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/setup.sh"

echo "== build and test (warnings are errors)"
cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORVANTIC_WERROR=ON \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$root/build/test" -j "$jobs"
ctest --test-dir "$root/build/test" --output-on-failure -j "$jobs"

"$root/scripts/check_style.sh" "$root/build/test"

echo "== install: staged, with a prefix, and as a Debian package; the manual pages linted"
"$root/tests/install/check_install.sh" "$root/build/test"

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build/sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORVANTIC_WERROR=ON -DMORVANTIC_SANITIZE=ON -DMORVANTIC_BENCH=OFF >/dev/null
cmake --build "$root/build/sanitize" -j "$jobs" --target morvantic_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$root/build/sanitize/morvantic_tests" --gtest_brief=1 --gtest_filter='-*EndToEnd*'

if [[ -x "$root/fuzz/run.sh" ]]; then
  echo "== fuzz targets, a short run each"
  "$root/fuzz/run.sh" --seconds "${MORVANTIC_FUZZ_SECONDS:-8}"
fi
