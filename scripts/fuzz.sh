#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (the "fuzz" preset: clang, libFuzzer, address and undefined-
# behaviour sanitizers) and runs them.
#
#   scripts/fuzz.sh --ci              every target for 5 seconds, one after another (CI)
#   scripts/fuzz.sh --seconds 600     every target for ten minutes, several at a time
#   scripts/fuzz.sh --seconds N T...  only the targets T (config, names, ...)
#
# KESTRAND_FUZZ_JOBS sets how many targets run at once (default 4; 1 with --ci). Inputs
# that found something new are kept in build/fuzz/corpus/TARGET and used again by the next
# run; the seeds in fuzz/corpus/TARGET are only read. A failing input is written to
# build/fuzz/artifacts/ and the script ends with status 1. Each target's log is
# build/fuzz/logs/TARGET.log; its last line of statistics is printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=6
jobs=${KESTRAND_FUZZ_JOBS:-4}
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --ci) seconds=5; jobs=1 ;;
    --seconds) seconds=$2; shift ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1") ;;
  esac
  shift
done
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

build=build/fuzz
mkdir -p "$build/artifacts" "$build/logs"
run_one() {
  local target=$1 program="$build/fuzz/fuzz_$1"
  [ -x "$program" ] || { echo "fuzz.sh: no target $target" >&2; return 1; }
  mkdir -p "$build/corpus/$target"
  "$program" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" \
    "$build/corpus/$target" "fuzz/corpus/$target" >"$build/logs/$target.log" 2>&1
}

failed=()
pids=()
names=()
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$target" &
  pids+=($!)
  names+=("$target")
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed+=("${names[$i]}")
done

for target in "${targets[@]}"; do
  log="$build/logs/$target.log"
  stats=$(grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE)' "$log" | tail -1 || true)
  runs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | grep -oE '[0-9]+$' || true)
  printf '%-12s %s executions, %s\n' "$target" "${runs:-?}" "${stats:-no statistics}"
done
if [ ${#failed[@]} -gt 0 ]; then
  for target in "${failed[@]}"; do
    echo "=== $target failed; from $build/logs/$target.log:"
    grep -E 'property failed|^  [^ ]|ERROR:|SUMMARY|Test unit written' "$build/logs/$target.log" | head -20
  done
  exit 1
fi
