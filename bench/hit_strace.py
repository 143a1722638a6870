#!/usr/bin/env python3
"""A key's system calls under strace, for keydash and for the raw `cat` beside it.

Reads the output of `strace -f -Y -T -tt -e trace=poll,ppoll,read,write` over a
pty_bench run (bench/hit_strace.sh records one) and prints, for every key one of
the two programs read from its terminal (a read of standard input that returned
one byte) and answered with a write to standard output, each call from the
return of the wait before the read (keydash's poll; `cat` waits in the read
itself) to the end of the answer's write: the gap before the call and the
time strace saw inside it, medians and p90s in microseconds.
"""

import collections
import re
import statistics
import sys

CALL = re.compile(r'^(\d+)<([^>]*)>\s+(\d+):(\d+):([\d.]+)\s+(\w+)\((\d+)?.*?\)\s+=\s+(-?\d+).*<([\d.]+)>$')


def read_calls(path):
    """Complete calls by process: (start us, name, descriptor, result, duration us)."""
    calls = collections.defaultdict(list)
    pending = {}
    for line in open(path, errors='replace'):
        line = line.rstrip('\n')
        pid = line.split('<', 1)[0]
        if line.endswith('<unfinished ...>'):
            pending[pid] = line[:-len('<unfinished ...>')].rstrip()
            continue
        if ' resumed>' in line and pid in pending:
            line = pending.pop(pid) + line.split(' resumed>', 1)[1]
        m = CALL.match(line)
        if not m:
            continue
        pid, comm, h, mi, s, name, fd, result, took = m.groups()
        start = ((int(h) * 60 + int(mi)) * 60 + float(s)) * 1e6
        calls[(pid, comm)].append((start, name, int(fd) if fd else -1, int(result), float(took) * 1e6))
    return calls


def keys(calls, waits_in_poll):
    """Per key: the list of (call, gap before it, time in it) from the wait's return to the write's end."""
    found = []
    for i, (start, name, fd, result, took) in enumerate(calls):
        if not (name == 'read' and fd == 0 and result == 1):
            continue
        first = i
        if waits_in_poll:
            if i == 0 or calls[i - 1][1] not in ('poll', 'ppoll') or calls[i - 1][3] <= 0:
                continue
            first = i - 1
        write = next((j for j in range(i + 1, min(i + 6, len(calls))) if calls[j][1] == 'write' and calls[j][2] == 1),
                     None)
        if write is None:
            continue
        steps, end = [], calls[first][0] + calls[first][4]
        for j in range(first + 1, write + 1):
            steps.append((calls[j][1], calls[j][0] - end, calls[j][4]))
            end = calls[j][0] + calls[j][4]
        found.append(steps)
    return found


def p90(values):
    values = sorted(values)
    return values[min(len(values) - 1, int(0.9 * len(values)))]


def main():
    calls = read_calls(sys.argv[1])
    print('| program | keys | calls after the wait | step | gap before it: median | p90 | in it: median | p90 |')
    print('|---|---|---|---|---|---|---|---|')
    for comm, in_poll in (('keydash', True), ('cat', False)):
        per_key = []
        for (pid, c), seq in calls.items():
            if c == comm:
                per_key += keys(seq, in_poll)
        if not per_key:
            continue
        shapes = collections.Counter(tuple(name for name, _, _ in k) for k in per_key)
        shape, count = shapes.most_common(1)[0]
        chosen = [k for k in per_key if tuple(name for name, _, _ in k) == shape]
        for n, name in enumerate(shape):
            gaps = [k[n][1] for k in chosen]
            inside = [k[n][2] for k in chosen]
            print(f'| {comm} | {count} of {len(per_key)} | {" ".join(shape)} | {name} | {statistics.median(gaps):.0f} | '
                  f'{p90(gaps):.0f} | {statistics.median(inside):.0f} | {p90(inside):.0f} |')
        total = [sum(g + t for _, g, t in k) for k in chosen]
        print(f'| {comm} | | | wait\'s return to the write\'s end | | | {statistics.median(total):.0f} | {p90(total):.0f} |')


if __name__ == '__main__':
    main()
