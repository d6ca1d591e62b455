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
echo "Results: $out/result_zelk.txt"
[ -f "$out/html/result_zelk.html" ] && echo "Report:  $out/html/result_zelk.html"
echo "Log:     $out/zelk.log"
