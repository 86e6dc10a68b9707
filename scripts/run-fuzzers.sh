#!/usr/bin/env bash
# Runs every fuzz target of BUILD (make fuzz) for SECONDS each, starting from its
# seed corpus in fuzz/corpus/<name>/. New inputs go to BUILD/corpus/<name>/, an
# input that fails a target to BUILD/crashes/; the first failure ends the run
# non-zero. Prints how many inputs each target ran.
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

status=0
for name in "${names[@]}"; do
  target="$build/fuzz/fuzz_$name"
  work="$build/corpus/$name"
  mkdir -p "$work" "$build/crashes"
  log="$build/fuzz_$name.log"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$name-" "$work" "$corpus/$name" >"$log" 2>&1
  result=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ $result -ne 0 ]; then
    echo "fuzz_$name FAILED after ${runs:-?} inputs; its log: $log"
    grep -E "ERROR|runtime error|Test unit written" "$log" | head -5
    status=1
  else
    echo "fuzz_$name: ${runs:-?} inputs in ${seconds} s"
  fi
done
exit $status
