#!/bin/sh
# Runs every Google Benchmark binary built under <build>/bench.
set -e
dir="$1/bench"
found=0
for b in "$dir"/bench_*; do
  [ -x "$b" ] || continue
  found=1
  echo "== $b"
  "$b" --benchmark_counters_tabular=true
done
[ "$found" -eq 1 ] || { echo "no benchmarks were built in $dir"; exit 1; }
