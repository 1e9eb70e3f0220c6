#!/usr/bin/env bash
# Fails on any drift from .clang-format in the tracked sources, and on any finding of the
# .clang-tidy checks in src/. The compile commands come from a configured build folder (the
# first argument, default build/test).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/test}
cd "$root"

echo "== format check (.clang-format)"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

echo "== clang-tidy over src/ (.clang-tidy)"
[[ -f $build/compile_commands.json ]] || {
  echo "no compile_commands.json in $build: configure it with CMAKE_EXPORT_COMPILE_COMMANDS=ON" >&2
  exit 1
}
# The build's flags are the compiler's; clang-tidy ignores the warning options it lacks. Its
# count of the warnings it suppressed outside src/ is noise.
git ls-files -z 'src/*.cpp' |
  xargs -0 -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option \
    2> >(grep -v 'warnings\? generated\.$' >&2)
