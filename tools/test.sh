#!/usr/bin/env bash
# Builds zelk and runs every test: a normal build, a Release build, then one
# under AddressSanitizer and UndefinedBehaviorSanitizer; ends by fuzzing every
# parser briefly. Warnings are errors in every build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh

jobs=$(nproc)
# Each stage configures its own folder with the options it needs, so that a
# cache left by another script (tools/demo.sh builds without tests) cannot
# switch tests off; ctest fails when it finds none.
ctest_options=(--output-on-failure --no-tests=error -j "$jobs")

echo "== build and test =="
# Line tables are all the debug information a failure here needs: the code is
# the same as with full debug information, and compiles in a quarter less time.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DZELK_TESTS=ON -DZELK_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build "${ctest_options[@]}"

echo "== build and test the Release build =="
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELK_TESTS=ON -DZELK_WERROR=ON -DZELK_BENCH=OFF
cmake --build build-release -j "$jobs"
ctest --test-dir build-release "${ctest_options[@]}"

echo "== build and test with sanitizers =="
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELK_TESTS=ON -DZELK_WERROR=ON -DZELK_SANITIZE=ON \
  -DZELK_BENCH=OFF
cmake --build build-asan -j "$jobs"
# Out-of-memory paths are the program's own: allocators return null to it.
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan "${ctest_options[@]}"

echo "== fuzz every parser briefly =="
bash tools/fuzz.sh -b 100 -j "$jobs"

echo "All tests passed."
