#!/usr/bin/env bash
# The trace of the key's path: pty_bench's games played under `perf record`
# with the system-call, scheduler and workqueue tracepoints of keydash, of
# the raw `cat` beside it and of pty_bench itself (and the kernel workers
# that move the bytes through the pseudo-terminals), then bench/hit_trace.py
# over it: every step of a key, from its write to the answer's first byte,
# for keydash and for `cat`, in microseconds.
#
#   bench/hit_trace.sh [KEYDASH] [pty_bench options]
#
# KEYDASH is build/keydash unless given; the options go to pty_bench (the
# trace uses --window 10 --runs 3 --idle-rounds 0 --latency-rounds 1 unless
# others are given).
# Needs root (perf's system-wide tracepoints) and installs Debian's
# linux-perf when perf is missing.  The tracing itself costs about a
# microsecond an event, so the steps come out longer than untraced; compare
# the two programs, and the build before and after, within one trace.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KEYDASH_BUILD_DIR:-$root/build}
game=${1:-$build/keydash}
[ $# -gt 0 ] && shift
args=("$@")
[ ${#args[@]} -gt 0 ] || args=(--window 10 --runs 3 --idle-rounds 0 --latency-rounds 1)

command -v perf >/dev/null 2>&1 || "$root/scripts/install-packages.sh" linux-perf
[ -d /sys/kernel/tracing/events ] || mount -t tracefs nodev /sys/kernel/tracing
cmake --build "$build" --target pty_bench >&2

out=$(mktemp -d /tmp/keydash-hit-trace-XXXXXX)
trap 'rm -rf "$out"' EXIT
# The tracepoints are filtered by the program's name: a copy under another
# name (an earlier build kept aside) runs as "keydash" through a link.
game=$(realpath "$game")
if [ "$(basename "$game")" != keydash ]; then
  ln -s "$game" "$out/keydash"
  game=$out/keydash
fi
programs='comm == "keydash" || comm == "cat" || comm == "pty_bench"'
switches='next_comm == "keydash" || next_comm == "cat" || next_comm == "pty_bench" || prev_comm == "keydash" || prev_comm == "cat" || prev_comm == "pty_bench"'
perf record -q -m 4096 -o "$out/trace.data" -a \
  -e raw_syscalls:sys_enter --filter "$programs" \
  -e raw_syscalls:sys_exit --filter "$programs" \
  -e sched:sched_wakeup --filter "$programs" \
  -e sched:sched_switch --filter "$switches" \
  -e workqueue:workqueue_execute_start -e workqueue:workqueue_execute_end \
  -- "$build/bench/pty_bench" --keydash "$game" "${args[@]}" >"$out/pty_bench.md"
perf script --ns -i "$out/trace.data" -F comm,pid,tid,cpu,time,event,trace >"$out/trace.txt" 2>/dev/null
grep -A6 '^| keydash, all keys' "$out/pty_bench.md" | head -2 || true
echo
python3 "$root/bench/hit_trace.py" "$out/trace.txt"
