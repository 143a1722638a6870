#!/usr/bin/env python3
"""Where a key's time goes, hop by hop, for keydash and for the raw `cat` beside it.

Reads the text of `perf script --ns -F comm,pid,tid,cpu,time,event,trace` over a
pty_bench run recorded with the system-call, scheduler and workqueue tracepoints
(bench/hit_trace.sh records one) and prints, for every key pty_bench wrote to
either program, the time from one event to the next:

  pty_bench's write of the key, the kernel worker that moves it through the
  pseudo-terminal (flush_to_ldisc), the wake-up of the program, its wait's
  return (poll for keydash, read for cat), every system call it makes until
  the write of its answer, that write, the worker that moves the answer back,
  and pty_bench's wake-up and the return of its poll.

Medians and p90s in microseconds, as a Markdown table, then the system calls
each program made between its wait's return and its write, with how often.
"""

import collections
import re
import statistics
import sys

LINE = re.compile(r'^\s*(\S.*?)\s+(\d+)/(\d+)\s+\[(\d+)\]\s+([\d.]+):\s+(\S+):\s*(.*)$')
SYSCALL_NAMES = {0: 'read', 1: 'write', 3: 'close', 7: 'poll', 8: 'lseek', 13: 'rt_sigaction', 16: 'ioctl',
                 17: 'pread64', 72: 'fcntl', 73: 'flock', 74: 'fsync', 82: 'rename', 87: 'unlink',
                 257: 'openat', 262: 'newfstatat', 271: 'ppoll'}
STEPS = ['pty_bench writes the key', 'to the worker', 'the worker moves it (flush_to_ldisc)', 'to the wake-up',
         'wake-up to running', 'running to the wait\'s return', 'the wait\'s return to the read',
         'the read of the key', 'the read\'s return to the write',
         'the write of the answer', 'to the worker, back', 'the worker moves it back', 'to pty_bench\'s wake-up',
         'to pty_bench running', 'to its poll\'s return', 'key to answer, all of it']


def read_events(path):
    events = []
    for line in open(path, errors='replace'):
        m = LINE.match(line)
        if m:
            comm, _pid, tid, cpu, t, name, rest = m.groups()
            events.append((float(t) * 1e6, comm, int(tid), int(cpu), name, rest))
    events.sort(key=lambda e: e[0])
    return events


def busiest_reader(events, comm):
    """The thread of `comm` that read the most single bytes from its standard input."""
    reads, pending = collections.Counter(), set()
    for _t, c, tid, _cpu, name, rest in events:
        if c != comm:
            continue
        if name.endswith('sys_enter') and rest.startswith('NR 0 (0,'):
            pending.add(tid)
        elif name.endswith('sys_exit') and rest.startswith('NR 0 ') and tid in pending:
            pending.discard(tid)
            if rest.endswith('= 1'):
                reads[tid] += 1
    return reads.most_common(1)[0][0] if reads else None


def find(events, i, test, window_us=3000):
    start = events[i][0]
    while i < len(events) and events[i][0] - start < window_us:
        if test(events[i]):
            return i
        i += 1
    return None


def last_flush_between(events, a, b):
    starts = [j for j in range(a, b) if 'execute_start' in events[j][4] and 'flush_to_ldisc' in events[j][5]]
    return starts[-1] if starts else None


def hops(events, target, bench):
    """Per-key step times of `target`'s answers to pty_bench's keys, and the calls between wait and write."""
    steps, calls_seen = collections.defaultdict(list), collections.Counter()
    is_enter = lambda e, tid: e[2] == tid and e[4].endswith('sys_enter')
    is_exit = lambda e, tid: e[2] == tid and e[4].endswith('sys_exit')
    for i, (_t, _c, tid, _cpu, name, rest) in enumerate(events):
        if not (tid == bench and name.endswith('sys_enter') and re.match(r'NR 1 \(\w+, \w+, 1,', rest)):
            continue
        sent = find(events, i, lambda e: is_exit(e, bench))
        woken = find(events, i, lambda e: e[4] == 'sched:sched_wakeup' and f'pid={target} ' in e[5])
        if sent is None or woken is None:
            continue
        flush_in = last_flush_between(events, sent, woken)
        if flush_in is None:
            continue
        flush_in_end = find(events, flush_in, lambda e: e[2] == events[flush_in][2] and 'execute_end' in e[4])
        running = find(events, woken, lambda e: e[4] == 'sched:sched_switch' and f'next_pid={target} ' in e[5], 500)
        if running is None:
            running = woken
        waited = find(events, running, lambda e: is_exit(e, target))
        if waited is None:
            continue
        answer = find(events, waited, lambda e: is_enter(e, target) and e[5].startswith('NR 1 (1,'))
        if answer is None:
            continue
        calls = tuple(int(events[j][5].split()[1]) for j in range(waited, answer) if is_enter(events[j], target))
        # keydash reads the key after its poll; `cat` waits in the read itself
        read_in = find(events, waited, lambda e: is_enter(e, target) and e[5].startswith('NR 0 (0,'))
        if read_in is not None and read_in < answer:
            read_out = find(events, read_in, lambda e: is_exit(e, target))
        else:
            read_in = read_out = waited
        answered = find(events, answer, lambda e: is_exit(e, target))
        bench_woken = find(events, answer, lambda e: e[4] == 'sched:sched_wakeup' and f'pid={bench} ' in e[5])
        if answered is None or bench_woken is None:
            continue
        flush_out = last_flush_between(events, answered, bench_woken)
        if flush_out is None:
            continue
        flush_out_end = find(events, flush_out, lambda e: e[2] == events[flush_out][2] and 'execute_end' in e[4])
        bench_running = find(events, bench_woken,
                             lambda e: e[4] == 'sched:sched_switch' and f'next_pid={bench} ' in e[5], 500)
        if bench_running is None:
            bench_running = bench_woken
        returned = find(events, bench_running, lambda e: is_exit(e, bench))
        if None in (flush_in_end, flush_out_end, returned, read_out):
            continue
        points = [i, sent, flush_in, flush_in_end, woken, running, waited, read_in, read_out, answer, answered,
                  flush_out, flush_out_end, bench_woken, bench_running, returned]
        times = [events[p][0] for p in points]
        values = [b - a for a, b in zip(times, times[1:])] + [times[-1] - times[0]]
        for step, value in zip(STEPS, values):
            steps[step].append(value)
        calls_seen[calls] += 1
    return steps, calls_seen


def p90(values):
    values = sorted(values)
    return values[min(len(values) - 1, int(0.9 * len(values)))]


def main():
    events = read_events(sys.argv[1])
    bench_threads = collections.Counter(e[2] for e in events if e[1] == 'pty_bench' and 'NR 271' in e[5])
    bench = bench_threads.most_common(1)[0][0]
    programs = {name: busiest_reader(events, name) for name in ('keydash', 'cat')}
    results = {name: hops(events, tid, bench) for name, tid in programs.items() if tid is not None}
    print('| step | keydash median | p90 | `cat` median | p90 |\n|---|---|---|---|---|')
    for step in STEPS:
        row = f'| {step.strip()} |'
        for name in ('keydash', 'cat'):
            values = results.get(name, ({}, None))[0].get(step, [])
            row += f' {statistics.median(values):.1f} | {p90(values):.1f} |' if values else ' - | - |'
        print(row)
    print()
    for name, (steps, calls) in results.items():
        keys = len(steps.get(STEPS[-1], []))
        shown = ', '.join(
            f'{" ".join(SYSCALL_NAMES.get(n, str(n)) for n in seq) or "none"} ({count})' for seq, count in
            calls.most_common(3))
        print(f'- {name}: {keys} keys; system calls between the wait\'s return and the write: {shown}')


if __name__ == '__main__':
    main()
