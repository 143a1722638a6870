#!/usr/bin/env bash
# The cross-check of bench/hit_trace.sh with strace: pty_bench's games played
# under `strace -f -T -tt` (its children, keydash and the raw `cat` beside
# it, followed), then bench/hit_strace.py over it: for every key each
# program answered, the system calls from the wait's return to the answer's
# write, with the microseconds strace saw (each call stopped twice by
# ptrace, so every figure is far longer than untraced: compare the two
# programs within one trace, not with pty_bench's figures).
#
#   bench/hit_strace.sh [KEYDASH] [pty_bench options]
#
# KEYDASH is build/keydash unless given; the options go to pty_bench (the
# trace uses --window 5 --runs 1 --idle-rounds 0 --latency-rounds 1 unless
# others are given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KEYDASH_BUILD_DIR:-$root/build}
game=${1:-$build/keydash}
[ $# -gt 0 ] && shift
args=("$@")
[ ${#args[@]} -gt 0 ] || args=(--window 5 --runs 1 --idle-rounds 0 --latency-rounds 1)

command -v strace >/dev/null 2>&1 || "$root/scripts/install-packages.sh" strace
cmake --build "$build" --target pty_bench >&2

out=$(mktemp -d /tmp/keydash-hit-strace-XXXXXX)
trap 'rm -rf "$out"' EXIT
# The calls are told apart by the program's name: a copy under another name
# (an earlier build kept aside) runs as "keydash" through a link.
game=$(realpath "$game")
if [ "$(basename "$game")" != keydash ]; then
  ln -s "$game" "$out/keydash"
  game=$out/keydash
fi
strace -f -Y -T -tt -e trace=poll,ppoll,read,write -o "$out/strace.txt" \
  "$build/bench/pty_bench" --keydash "$game" "${args[@]}" >"$out/pty_bench.md"
python3 "$root/bench/hit_strace.py" "$out/strace.txt"
