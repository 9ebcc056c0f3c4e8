#!/usr/bin/env bash
# Runs every fuzz target for a bounded time on a scratch copy of its seed corpus; the first finding fails the run.
#   run-fuzzers.sh <fuzz build dir> <seconds per target> [target ...]   (targets: level server client)
set -euo pipefail
build_dir=$1
seconds=$2
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(level server client)
seeds="$(cd "$(dirname "$0")" && pwd)/corpus"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1
for target in "${targets[@]}"; do
  scratch="$build_dir/fuzz-corpus/$target"
  findings="$build_dir/fuzz-findings/$target"
  mkdir -p "$scratch" "$findings"
  echo "fuzzing $target for ${seconds}s"
  "$build_dir/tests/fuzz/fuzz_$target" "$scratch" "$seeds/$target" -max_total_time="$seconds" -timeout=20 \
    -max_len=262144 -rss_limit_mb=4096 -artifact_prefix="$findings/" -print_final_stats=1 2>"$build_dir/fuzz-$target.log" || {
    tail -n 60 "$build_dir/fuzz-$target.log"
    echo "fuzz target $target found a fault; its input is in $findings" >&2
    exit 1
  }
  grep -E '^stat::number_of_executed_units|^Done' "$build_dir/fuzz-$target.log" || true
done
