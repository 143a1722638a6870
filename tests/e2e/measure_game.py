#!/usr/bin/env python3
"""CPU time of one game in a real terminal (tmux): from the first sight of the
marker to the end marker "**.**", with no key or with a typist that reads the
line and types the expected character at a set rate.

    tests/e2e/measure_game.py <game_probe binary> [keys-per-second] [probe arguments...]

Prints the run time of all the game's threads (schedstat) and its share of
one core, and the hits the game counted."""
import os
import subprocess
import sys
import tempfile
import time

probe = os.path.abspath(sys.argv[1])
rate = float(sys.argv[2]) if len(sys.argv) > 2 else 0.0
arguments = sys.argv[3:] or ["-s"]
socket = "keydash-game-%d" % os.getpid()


def tmux(*args):
    return subprocess.run(["tmux", "-L", socket, "-f", "/dev/null"] + list(args),
                          check=True, capture_output=True, text=True).stdout


def rows():
    return tmux("capture-pane", "-p").split("\n")


def run_nanos(pid):
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
            total += int(f.read().split()[0])
    return total


def marker(screen):
    return screen[11].rfind("_") if len(screen) > 11 else -1


with tempfile.TemporaryDirectory() as directory:
    command = "cd %s && env TERM=screen LANG=C.UTF-8 LC_ALL=C.UTF-8 %s %s" % (
        directory, probe, " ".join(arguments))
    tmux("new-session", "-d", "-x", "80", "-y", "25", command)
    try:
        pane = int(tmux("display-message", "-p", "#{pane_pid}").strip())
        time.sleep(0.5)
        with open("/proc/%d/task/%d/children" % (pane, pane)) as f:
            children = f.read().split()
        pid = int(children[0]) if children else pane
        while marker(rows()) < 0:
            time.sleep(0.01)
        start, started = run_nanos(pid), time.monotonic()
        typed = 0
        next_key = started
        while True:
            screen = rows()
            if "**.**" in screen[1]:
                break
            if rate > 0 and time.monotonic() >= next_key:
                column = marker(screen)
                if column >= 0:
                    expected = screen[10][column] if column < len(screen[10]) else " "
                    tmux("send-keys", "-t", "0", "Space" if expected == " " else "-l", *([] if expected == " " else [expected]))
                    typed += 1
                next_key += 1.0 / rate
            time.sleep(0.005)
        used, seconds = run_nanos(pid) - start, time.monotonic() - started
        print("%d keys typed in %.1f s; game run time %.4f s: %.3f%% of one core" %
              (typed, seconds, used / 1e9, 100.0 * used / 1e9 / seconds))
        while "Try again?" not in "\n".join(rows()):
            time.sleep(0.05)
        print(rows()[10].strip())
        tmux("send-keys", "-t", "0", "n")
        time.sleep(0.3)
    finally:
        subprocess.run(["tmux", "-L", socket, "kill-server"], capture_output=True)
