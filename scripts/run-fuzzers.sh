#!/usr/bin/env bash
# Runs every libFuzzer target of a sanitizer build for a bounded time each.
#   scripts/run-fuzzers.sh BUILD_DIR [SECONDS]
# The targets start from the kept corpus in tests/fuzz/corpus/<target>; what
# they find on the way goes to BUILD_DIR/fuzz/<target>/ (the kept corpus is
# not changed), a crashing input to BUILD_DIR/fuzz/<target>/crash-*.  Any
# finding (crash, sanitizer report, leak, timeout, memory past the limit)
# fails the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:?usage: scripts/run-fuzzers.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
build_dir=$(cd "$build_dir" && pwd)

targets=()
for source in "$root"/tests/fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done

status=0
for target in "${targets[@]}"; do
  binary="$build_dir/tests/fuzz/$target"
  if [ ! -x "$binary" ]; then
    echo "run-fuzzers: $binary is missing (build with clang and KEYDASH_SANITIZE=ON)" >&2
    exit 2
  fi
  work="$build_dir/fuzz/$target"
  mkdir -p "$work/corpus"
  seeds="$root/tests/fuzz/corpus/${target%_fuzz}"  # the kept corpus: the target without "_fuzz"
  [ -d "$seeds" ] || seeds=""
  echo "run-fuzzers: $target for ${seconds}s" >&2
  if ! (cd "$work" && "$binary" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
          -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=1 \
          -artifact_prefix="$work/" "$work/corpus" ${seeds:+"$seeds"} 2>"$work/log"); then
    echo "run-fuzzers: $target found a problem; see $work/log and $work/crash-*" >&2
    tail -n 40 "$work/log" >&2
    status=1
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)|^Done ' "$work/log" >&2 || true
done
exit $status
