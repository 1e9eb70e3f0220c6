#!/usr/bin/env bash
# Builds and runs every test, stage by stage: the unit and end-to-end tests, the format,
# include-arrows and clang-tidy checks, the install check, the same unit tests under the
# address and undefined-behaviour sanitizers, and a short run of each fuzz target. A failing stage does not
# stop the others; the last lines name every stage that failed, and the status is then 1.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/setup.sh" test || exit 1

failed=()
# stage NAME COMMAND...: runs the command as one stage and notes it when it fails.
stage() {
  local name=$1
  shift
  echo "== $name"
  "$@" || failed+=("$name")
}

build_and_test() {
  cmake -S "$root" -B "$root/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMORVANTIC_TESTS=ON -DMORVANTIC_WERROR=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null &&
    cmake --build "$root/build/test" -j "$jobs" &&
    ctest --test-dir "$root/build/test" --output-on-failure -j "$jobs"
  local status=$?
  skip_reasons "$root/build/test/Testing/Temporary/LastTest.log"
  return $status
}

# Names each test that skipped, with the reason it gave (ctest shows only that it skipped).
skip_reasons() {
  [[ -f $1 ]] || return 0
  awk '/^\[ RUN +\] / { name = $NF }
       /: Skipped$/ { getline why; print "   skipped " name ": " why }' "$1"
}

sanitized_unit_tests() {
  cmake -S "$root" -B "$root/build/sanitize" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMORVANTIC_TESTS=ON -DMORVANTIC_BENCH=OFF -DMORVANTIC_WERROR=ON -DMORVANTIC_SANITIZE=ON \
    >/dev/null &&
    cmake --build "$root/build/sanitize" -j "$jobs" --target morvantic_tests &&
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "$root/build/sanitize/morvantic_tests" --gtest_brief=1 --gtest_filter='-*EndToEnd*'
}

stage "build and test (warnings are errors)" build_and_test
stage "format, include arrows and clang-tidy checks" "$root/scripts/check_style.sh" "$root/build/test"
stage "install: staged, with a prefix, and the Debian package built and linted" \
  "$root/tests/install/check_install.sh" "$root/build/test"
stage "unit tests under AddressSanitizer and UndefinedBehaviorSanitizer" sanitized_unit_tests
stage "fuzz targets, a short run each" "$root/fuzz/run.sh" --seconds "${MORVANTIC_FUZZ_SECONDS:-8}"

if ((${#failed[@]})); then
  echo "== FAILED: ${#failed[@]} stage(s)"
  printf '   %s\n' "${failed[@]}"
  exit 1
fi
echo "== all stages passed"
