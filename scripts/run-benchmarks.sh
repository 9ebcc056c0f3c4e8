#!/usr/bin/env bash
# Runs the benchmarks of the performance goals and prints each figure beside its goal.
# BENCH_ALL=1 also runs the other benchmark binaries (component costs) afterwards.
set -euo pipefail
build_dir=${1:-build}
goals=(bench_server_frame bench_wire_sizes bench_level_join bench_match_flow)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
for name in "${goals[@]}"; do
  echo "== $name"
  "$build_dir/bench/$name" --benchmark_counters_tabular=true --benchmark_out="$out/$name.json" \
    --benchmark_out_format=json || status=1
done
python3 "$(dirname "$0")/benchmark-table.py" "$out"/*.json || status=1
if [ "${BENCH_ALL:-0}" = 1 ]; then
  for b in "$build_dir"/bench/bench_*; do
    [ -x "$b" ] || continue
    case " ${goals[*]} " in *" $(basename "$b") "*) continue ;; esac
    echo "== $(basename "$b")"
    "$b" --benchmark_counters_tabular=true || status=1
  done
fi
exit $status
