#!/usr/bin/env bash
# Builds zelk and zelk_encrypt and rates the bundled example; prints where the
# programs and the results are.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash tools/setup.sh

# A build folder of its own: its cache turns the tests off, which must not
# carry over into the test builds of tools/test.sh.
build=$root/build-demo
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_TESTS=OFF -DZELK_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target zelk zelk_encrypt >/dev/null

out=$root/demo-output
rm -rf "$out"
mkdir -p "$out"
cp -r examples/sled/. "$out/"
cd "$out"
INST_PATH=$root/inst "$build/apps/zelk" sled.ctl
echo
grep "Total Result" result_zelk.txt
echo "Results: $out/result_zelk.txt"
if [ -f "$out/html/result_zelk.html" ]; then echo "Report:  $out/html/result_zelk.html"; fi
echo "Log:     $out/zelk.log"
echo "Programs: $build/apps/zelk and $build/apps/zelk_encrypt"
echo "  (export PATH=$build/apps:\$PATH and INST_PATH=$root/inst to call them by name)"
