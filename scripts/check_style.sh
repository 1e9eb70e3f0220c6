#!/usr/bin/env bash
# Fails on any drift from .clang-format in the tracked sources, on any include that breaks the
# arrows between the folders of src/ (scripts/check_arrows.sh), and on any finding of the
# .clang-tidy checks in src/. Every check runs, whichever fails. The compile commands come from
# a configured build folder (the first argument, default build/test).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/test}
cd "$root"
status=0

echo "== format check (.clang-format)"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror || status=1

echo "== include arrows (scripts/check_arrows.sh)"
"$root/scripts/check_arrows.sh" "$root" || status=1

echo "== clang-tidy over src/ (.clang-tidy)"
if [[ ! -f $build/compile_commands.json ]]; then
  echo "no compile_commands.json in $build: configure it with CMAKE_EXPORT_COMPILE_COMMANDS=ON" >&2
  exit 1
fi
# The build's flags are the compiler's; clang-tidy ignores the warning options it lacks. Its
# count of the warnings it suppressed outside src/ is noise.
git ls-files -z 'src/*.cpp' |
  xargs -0 -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option \
    2> >(grep -v 'warnings\? generated\.$' >&2) || status=1
exit $status
