#!/bin/sh
# CPU time of the game waiting at its title screen in a real terminal (tmux)
# for a number of seconds: user + system time from /proc/<pid>/stat.
#   tests/e2e/measure_idle.sh <keydash binary> [seconds] [game arguments...]
set -eu
binary=$1
seconds=${2:-10}
shift 2 || shift $#
socket=keydash-measure-$$
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
  "env TERM=screen LANG=C.UTF-8 LC_ALL=C.UTF-8 $binary $*"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true' EXIT
sleep 1
pane=$(tmux -L "$socket" display-message -p '#{pane_pid}')
pid=$(cat "/proc/$pane/task/$pane/children" 2>/dev/null | cut -d' ' -f1)
[ -n "$pid" ] || pid=$pane
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
# Run time of all threads in nanoseconds (finer than the 10 ms of stat).
run_nanos() { cat /proc/"$1"/task/*/schedstat | awk '{ n += $1 } END { print n }'; }
wakeups() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status"; }
hz=$(getconf CLK_TCK)
before=$(cpu_ticks "$pid"); nanos_before=$(run_nanos "$pid"); wake_before=$(wakeups "$pid")
sleep "$seconds"
after=$(cpu_ticks "$pid"); nanos_after=$(run_nanos "$pid"); wake_after=$(wakeups "$pid")
awk -v used=$((after - before)) -v hz="$hz" -v s="$seconds" \
  -v nanos=$((nanos_after - nanos_before)) -v wake=$((wake_after - wake_before)) 'BEGIN {
    printf "user+system %.3f s in %d s: %.3f%% of one core\n", used / hz, s, 100 * used / hz / s
    printf "run time of all threads %.4f s: %.4f%% of one core; %d wake-ups of the main thread (%.1f/s)\n",
      nanos / 1e9, 100 * nanos / 1e9 / s, wake, wake / s }'
