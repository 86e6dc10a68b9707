#!/usr/bin/env bash
# Runs every fuzz target of BUILD (make fuzz) for SECONDS each, starting from its
# seed corpus in fuzz/corpus/<name>/, as many at once as there are processors.
# New inputs go to BUILD/corpus/<name>/, an input that fails a target to
# BUILD/crashes/. Prints how many inputs each target ran; exits 1 when a target
# failed.
#   run-fuzzers.sh BUILD SECONDS [NAME...]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: run-fuzzers.sh BUILD SECONDS [NAME...]}
seconds=${2:?usage: run-fuzzers.sh BUILD SECONDS [NAME...]}
shift 2
# Absolute paths: some targets work in a scratch directory of their own.
build=$(cd "$build" && pwd)
corpus=$(pwd)/fuzz/corpus
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for target in "$build"/fuzz/fuzz_*; do names+=("${target##*/fuzz_}"); done
fi
at_once=$(nproc 2>/dev/null || echo 2)

# Runs target NAME; writes its verdict to BUILD/fuzz_NAME.result.
fuzz() {
  local name=$1 log="$build/fuzz_$1.log" runs
  mkdir -p "$build/corpus/$name" "$build/crashes"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$name-" \
    "$build/corpus/$name" "$corpus/$name" >"$log" 2>&1
  local result=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ $result -ne 0 ]; then
    {
      echo "fuzz_$name FAILED after ${runs:-?} inputs; its log: $log"
      grep -E "ERROR|runtime error|Test unit written" "$log" | head -5
    } >"$build/fuzz_$name.result"
    return 1
  fi
  echo "fuzz_$name: ${runs:-?} inputs in $seconds s" >"$build/fuzz_$name.result"
}

for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n; done
  fuzz "$name" &
done
wait
status=0
for name in "${names[@]}"; do
  cat "$build/fuzz_$name.result"
  grep -q FAILED "$build/fuzz_$name.result" && status=1
done
exit $status
