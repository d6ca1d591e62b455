#!/bin/bash
# Writes the expected files of the end-to-end runs from what the zelk of a
# build writes. Check the result with check_results.py and by reading the
# diff before committing it.
# Usage: bash update_expected.sh path/to/build/apps/zelk
set -euo pipefail
zelk=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
inst="$here/../../../inst"

run() {  # run name, control file, expected directory, input directories...
  local name=$1 control=$2 expected=$3
  shift 3
  local work
  work=$(mktemp -d)
  for inputs in "$@"; do cp -r "$inputs"/. "$work"/; done
  (cd "$work" && INST_PATH="$inst" "$zelk" "$control" -p >/dev/null 2>&1) || echo "$name: exit code $?"
  cp "$work/result_zelk.txt" "$expected/$name.txt"
  cp "$work/zelk.msg" "$expected/$name.msg"
  cp "$work/zelk.log" "$expected/$name.log"
  rm -rf "$work"
}

for name in signals subloadcases iso9790 time_units total total_iso_first; do
  run "$name" "$name.ctl" "$here/expected" "$here/inputs"
done
work_real=$(mktemp -d)
mkdir "$work_real/real" && cp -r "$here/../diadem/real/." "$work_real/real/"
run diadem diadem.ctl "$here/diadem/expected" "$here/diadem/inputs" "$work_real"
rm -rf "$work_real"
