#!/usr/bin/env bash
# Builds the program and starts it in build/try/, beside a copy of the sample listing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" run
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" --target morvantic
mkdir -p "$root/build/try"
cp "$root"/examples/* "$root/build/try/"
cd "$root/build/try"
exec "$root/build/release/morvantic"
