#!/usr/bin/env bash
# Runs every benchmark binary the build produced.
set -euo pipefail
build_dir=${1:-build}
status=0
for b in "$build_dir"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true || status=1
done
exit $status
