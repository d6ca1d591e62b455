#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every target, or the ones named, for a
# given time, several at once. Prints executions, coverage and findings per
# target; ends with exit code 1 when any target found a crash, a sanitizer
# report, a hang, a leak or a huge allocation.
#
#   bash tools/fuzz.sh                 every target for 60 seconds
#   bash tools/fuzz.sh -t 3600 -j 4    every target for an hour, 4 at a time
#   bash tools/fuzz.sh -t 600 curve_diadem control_file
#   bash tools/fuzz.sh -b 100          all targets within about 100 s of fuzzing
#
# New inputs that reach new code collect in build-fuzz/corpus/<target> (the
# committed seeds in fuzz/corpus/<target> are read as well); findings are
# written to build-fuzz/findings/<target>/. Reproduce one with
#   build-fuzz/fuzz/fuzz_<target> build-fuzz/findings/<target>/<file>
# and, once fixed, keep it in fuzz/regressions/<target>/ for the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=60
budget=
jobs=$(nproc)
usage() {
  awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
  exit 2
}
while getopts "t:b:j:h" option; do
  case $option in
    t) seconds=$OPTARG ;;
    b) budget=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))

all_targets=(control_file zelk_cfg output_units name_mapping
  curve_column_table curve_xydata curve_iso_mme curve_curveplot curve_pamview curve_diadem
  param_file encrypt_tool template_fill)
if (($#)); then targets=("$@"); else targets=("${all_targets[@]}"); fi
for target in "${targets[@]}"; do
  [[ " ${all_targets[*]} " == *" $target "* ]] || { echo "Unknown fuzz target: $target" >&2; exit 2; }
done

# A budget is shared by the rounds of targets that run at once.
if [ -n "$budget" ]; then
  rounds=$(((${#targets[@]} + jobs - 1) / jobs))
  seconds=$((budget / rounds))
  ((seconds > 0)) || seconds=1
fi

build=$root/build-fuzz
echo "== build the fuzz targets =="
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZELK_FUZZ=ON -DZELK_TESTS=OFF -DZELK_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}" >/dev/null

# The program meets out-of-memory itself, so allocators return null to it; a
# single allocation above the malloc limit is a finding of its own.
export ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1:handle_abort=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp"
# The targets' private working directories, in memory where there is room.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm/zelk-fuzz-$$
else
  export TMPDIR=$build/tmp-$$
fi
mkdir -p "$TMPDIR" "$build/logs"
trap 'rm -rf "$TMPDIR"' EXIT

run_target() {
  local target=$1
  local corpus=$build/corpus/$target findings=$build/findings/$target
  # The bit-by-bit cipher is slow: short encrypted files cover the format.
  local max_len=16384
  case $target in param_file | encrypt_tool) max_len=4096 ;; esac
  mkdir -p "$corpus" "$findings"
  "$build/fuzz/fuzz_$target" "$corpus" "$root/fuzz/corpus/$target" \
    -dict="$root/fuzz/dict/$target.dict" -max_total_time="$seconds" -timeout=10 \
    -max_len="$max_len" -rss_limit_mb=2048 -malloc_limit_mb=512 \
    -artifact_prefix="$findings/" -close_fd_mask=3 -print_final_stats=1 \
    >"$build/logs/$target.log" 2>&1
}

echo "== fuzz ${#targets[@]} targets for ${seconds} s each, $jobs at a time =="
declare -A status
running=0
for target in "${targets[@]}"; do
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
  rm -f "$build/findings/$target"/*
  run_target "$target" &
  running=$((running + 1))
done
wait || true

failed=0
printf '%-20s %12s %8s %8s  %s\n' target executions cov ft findings
for target in "${targets[@]}"; do
  log=$build/logs/$target.log
  executions=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  found=$(find "$build/findings/$target" -type f | wc -l)
  if ((found > 0)) || ! grep -q 'stat::number_of_executed_units' "$log"; then
    failed=1
    status[$target]="FOUND: see $log"
  else
    status[$target]=none
  fi
  printf '%-20s %12s %8s %8s  %s\n' "$target" "${executions:-?}" "${cov:-?}" "${ft:-?}" "${status[$target]}"
done
exit $failed
