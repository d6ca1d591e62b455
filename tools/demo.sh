#!/usr/bin/env bash
# Builds zelk and rates the bundled example; prints where the results are.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash tools/setup.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_TESTS=OFF -DZELK_BENCH=OFF >/dev/null
cmake --build build -j "$(nproc)" >/dev/null

out=$root/demo-output
rm -rf "$out"
mkdir -p "$out"
cp -r examples/sled/. "$out/"
cd "$out"
INST_PATH=$root/inst "$root/build/apps/zelk" sled.ctl
echo
grep "Total Result" result_zelk.txt
echo "Results: $out/result_zelk.txt"
if [ -f "$out/html/result_zelk.html" ]; then echo "Report:  $out/html/result_zelk.html"; fi
echo "Log:     $out/zelk.log"
