#!/usr/bin/env bash
# Builds the unit tests with clang and libc++ and runs them, so that nothing that only GCC and
# libstdc++ accept creeps in. Debian's GoogleTest library is built for libstdc++, so GoogleTest
# is first built here from Debian's sources (the googletest package) with the same compiler and
# library. Needs clang, libc++-dev, libc++abi-dev and googletest (apt-get install
# --no-install-recommends libc++-dev libc++abi-dev; googletest comes with libgtest-dev). The
# unversioned names follow the release's default clang (14 on Debian 12, 19 on Debian 13).
# It is not a stage of the test command: from scratch on two cores it takes 1 min 28 s to
# 1 min 42 s (two runs; GoogleTest about 30 s of it), more than a stage may cost.
#   scripts/libcxx_tests.sh [BUILD_DIR]   (default build/libcxx)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/libcxx}
jobs=$(nproc)
sources=/usr/src/googletest
for need in clang++ "$sources/CMakeLists.txt"; do
  [[ -e $need || -n $(command -v "$need" 2>/dev/null) ]] || {
    echo "libcxx_tests: $need is missing (clang, libc++-dev, libc++abi-dev, googletest)" >&2
    exit 1
  }
done
flags="-stdlib=libc++"
# Whichever clang is the default, its own libc++ headers are the ones to find.
echo '#include <vector>' | clang++ $flags -x c++ -fsyntax-only - 2>/dev/null || {
  echo "libcxx_tests: clang++ finds no libc++ headers (libc++-dev, libc++abi-dev)" >&2
  exit 1
}

if [[ ! -f $build/googletest/lib/cmake/GTest/GTestConfig.cmake ]]; then
  cmake -S "$sources" -B "$build/googletest-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$flags" -DBUILD_GMOCK=OFF \
    -DCMAKE_INSTALL_PREFIX="$build/googletest" >/dev/null
  cmake --build "$build/googletest-build" -j "$jobs" >/dev/null
  cmake --install "$build/googletest-build" >/dev/null
fi

cmake -S "$root" -B "$build/tests" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" \
  -DCMAKE_PREFIX_PATH="$build/googletest" -DMORVANTIC_TESTS=ON -DMORVANTIC_BENCH=OFF \
  -DMORVANTIC_WERROR=ON >/dev/null
cmake --build "$build/tests" -j "$jobs" --target morvantic_tests
# The end-to-end tests run the programs in a terminal; the GCC build runs them.
"$build/tests/morvantic_tests" --gtest_brief=1 --gtest_filter='-*EndToEnd*'
