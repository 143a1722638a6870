#!/usr/bin/python3
"""Make the README's pictures from the real game in a real terminal.

    docs/make-pictures.py [BUILD_DIR] [--race | --ghost]

Plays KEYDASH in tmux (80x25, its own socket), captures the title screen, a
game in progress and the ranking with their colours (capture-pane -e), then
opens keydash-stats' five pages on the history of tests/stats/history (with
that game added, and today's games of a few more players for the Club page:
the challenge of the day and two races) and the Club page's races, and turns
each capture into a PNG under docs/ with ansi_to_png.py. Then three racers
race in one folder, each in a tmux server of his own, and the first one's
lobby, race and result are taken too (--race: those alone). Last, a game
against a ghost, TARO's best game of that history (--ghost: that alone).
Needs tmux, python3-pil and fonts-dejavu-core (installed when missing).
"""
import csv
import datetime
import io
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SOCKET = "keydash-pictures-%d" % os.getpid()
starts = 0

# Players of the ranking picture, as lines of a member dump.
MEMBERS = [
    ("HANAKO  ", "2025- 4- 1", 41, 10950, 410, 318, 301.0, 296, 310),
    ("TARO    ", "2025- 4- 3", 28, 7120, 388, 270, 256.0, 270, 255),
    ("KENJI   ", "2025- 6-12", 12, 2410, 220, 231, 214.33333333333, 231, 208),
    ("YUKI    ", "2025- 9-30", 7, 1190, 96, 187, 171.66666666667, 162, 166),
    ("SATOSHI ", "2026- 1-15", 3, 402, 61, 130, 113.66666666667, 130, 104),
]


def ensure_tools():
    missing = [p for p, probe in (("python3-pil", "/usr/lib/python3/dist-packages/PIL"),
                                  ("fonts-dejavu-core", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"),
                                  ("tmux", "/usr/bin/tmux")) if not os.path.exists(probe)]
    if missing:
        sudo = [] if os.geteuid() == 0 else ["sudo"]
        subprocess.run(sudo + ["apt-get", "install", "-y", "-qq"] + missing, check=True)


def tmux(*args):
    return subprocess.run(["tmux", "-L", SOCKET] + list(args), check=False,
                          capture_output=True, text=True).stdout


def screen_text():
    return tmux("capture-pane", "-p", "-t", "pictures")


def wait_for(text, seconds=15):
    end = time.time() + seconds
    while time.time() < end:
        if text in screen_text():
            return
        time.sleep(0.05)
    raise SystemExit("timed out waiting for %r; the screen was:\n%s" % (text, screen_text()))


def capture(name, rows=25):
    path = os.path.join(tempfile.gettempdir(), "keydash-%s.ansi" % name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(tmux("capture-pane", "-p", "-e", "-t", "pictures"))
    subprocess.run([sys.executable, os.path.join(HERE, "ansi_to_png.py"), path,
                    os.path.join(HERE, name + ".png"), "80", str(rows)], check=True)
    os.remove(path)


def start(binary, directory, *arguments, rows=25):
    """Runs the game in a new tmux server (each start its own socket)."""
    global SOCKET, starts
    tmux("kill-server")
    starts += 1
    SOCKET = "keydash-pictures-%d-%d" % (os.getpid(), starts)
    command = "cd %s && env -u KEYDASH_DIR TERM=xterm-256color LANG=C.UTF-8 %s %s; sleep 5" % (
        directory, binary, " ".join(arguments))
    tmux("-f", "/dev/null", "new-session", "-d", "-s", "pictures", "-x", "80", "-y", str(rows), command)
    tmux("set", "-g", "status", "off")


def write_dump(directory):
    with open(os.path.join(directory, "keydash.tmp"), "wb") as f:
        for name, date, games, hits, misses, best, average, last, previous in MEMBERS:
            mantissa, exponent = ("%.10E" % average).split("E")
            line = "%s%s %d %d %d %d  %sE%+03d %d %d\r\n" % (
                name, date, games, hits, misses, best, mantissa, int(exponent), last, previous)
            f.write(line.encode("ascii"))


def add_club_day(directory):
    """Today's games of a few more players, as the game writes them: ordinary
    ones, the challenge of the day (mode daily) and two races (mode race,
    the racers sharing `started`), for the Club page's picture.  Each line
    is one of the history's own, renamed and moved to its new time."""
    path = os.path.join(directory, "keydash.log")
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    header, lines = rows[0], rows[1:]
    now = datetime.datetime.now().astimezone().replace(microsecond=0)
    pick = random.Random(7)
    games = []

    def game(minutes_ago, name, mode):
        line = list(pick.choice(lines))
        line[header.index("started")] = (now - datetime.timedelta(minutes=minutes_ago)).isoformat()
        line[header.index("name")] = name
        line[header.index("mode")] = mode
        games.append(line)

    players = ["AIKO", "MIKA", "SORA", "RIN", "KEN", "NAO"]
    for i, name in enumerate(players):
        game(90 - 7 * i, name, "")
    for i, name in enumerate(players[:4]):
        game(60 - 5 * i, name, "daily")
    for name in players[1:5]:
        game(30, name, "race")
    for name in players[:3]:
        game(20, name, "race")
    games.sort(key=lambda line: line[0])
    out = io.StringIO()
    csv.writer(out, lineterminator="\n").writerows(games)
    with open(path, "a", encoding="utf-8") as f:
        f.write(out.getvalue())


def type_for(seconds, rate):
    """Types what the marker asks for at `rate` keys a second, with a miss now and then."""
    end = time.time() + seconds
    rng = random.Random(7)
    while time.time() < end:
        rows = screen_text().split("\n")
        line, marks = rows[10], rows[11]
        position = marks.find("_")
        if 0 <= position < len(line):
            key = line[position] if rng.random() > 0.06 else "q"
            tmux("send-keys", "-t", "pictures", "-l", key)
        time.sleep(1.0 / rate)


def racer_tmux(socket, *args):
    return subprocess.run(["tmux", "-L", socket] + list(args), check=False,
                          capture_output=True, text=True).stdout


def racer_screen(socket):
    return racer_tmux(socket, "capture-pane", "-p", "-t", "pictures")


def racer_wait(socket, text, seconds=15):
    end = time.time() + seconds
    while time.time() < end:
        if text in racer_screen(socket):
            return
        time.sleep(0.05)
    raise SystemExit("timed out waiting for %r; the screen was:\n%s" % (text, racer_screen(socket)))


def race_pictures(binary):
    """Three racers in one folder: the first one's lobby once all three
    have joined, his race twelve seconds in, and the race's result."""
    global SOCKET
    directory = tempfile.mkdtemp(prefix="keydash-race-pictures-")
    names = ["hanako", "taro", "kenji"]
    sockets = ["keydash-race-pictures-%d-%s" % (os.getpid(), name) for name in names]
    try:
        for name, socket in zip(names, sockets):
            command = "cd %s && env -u KEYDASH_DIR TERM=xterm-256color LANG=C.UTF-8 %s -s -r %s; sleep 5" % (
                directory, binary, name)
            racer_tmux(socket, "-f", "/dev/null", "new-session", "-d", "-s", "pictures", "-x", "80", "-y", "25",
                       command)
            racer_tmux(socket, "set", "-g", "status", "off")
            racer_wait(socket, "Escape leaves the lobby.")
        SOCKET = sockets[0]
        wait_for("Racers: 3")
        capture("race-lobby")
        tmux("send-keys", "-t", "pictures", "Enter")
        for socket in sockets:
            racer_wait(socket, "GO !!!!")
        time.sleep(1.2)
        # Each racer at his own pace, a miss now and then.
        rates = [7.0, 5.5, 4.0]
        rngs = [random.Random(11 + i) for i in range(3)]
        due = [time.time()] * 3
        end = time.time() + 12
        while time.time() < end:
            for i, socket in enumerate(sockets):
                if time.time() < due[i]:
                    continue
                rows = racer_screen(socket).split("\n")
                position = rows[11].find("_")
                if 0 <= position < len(rows[10]):
                    key = rows[10][position] if rngs[i].random() > 0.05 else "q"
                    racer_tmux(socket, "send-keys", "-t", "pictures", "-l", key)
                due[i] += 1.0 / rates[i]
            time.sleep(0.01)
        capture("race")
        for socket in sockets:
            racer_tmux(socket, "send-keys", "-t", "pictures", "Escape")
        wait_for("Try again? (Y/N)")
        time.sleep(0.5)
        capture("race-result")
    finally:
        for socket in sockets:
            racer_tmux(socket, "kill-server")
        shutil.rmtree(directory, ignore_errors=True)


def ghost_picture(binary):
    """TARO against his best game of the stats history, twenty seconds in."""
    directory = tempfile.mkdtemp(prefix="keydash-pictures-")
    try:
        shutil.copy(os.path.join(ROOT, "tests", "stats", "history", "keydash.log"), directory)
        start(binary, directory, "-s", "-g", "taro")
        wait_for("GO !!!!")
        time.sleep(1.2)
        type_for(20, 5)
        capture("ghost")
        tmux("send-keys", "-t", "pictures", "Escape")
        wait_for("Try again? (Y/N)")
        tmux("send-keys", "-t", "pictures", "n")
        wait_for("RANKING")
        tmux("send-keys", "-t", "pictures", "x")
    finally:
        tmux("kill-server")
        shutil.rmtree(directory, ignore_errors=True)


def main():
    arguments = [a for a in sys.argv[1:] if a not in ("--race", "--ghost")]
    build = arguments[0] if arguments else os.path.join(ROOT, "build")
    binary = os.path.join(os.path.abspath(build), "keydash")
    ensure_tools()
    if "--race" in sys.argv:
        race_pictures(binary)
        return
    if "--ghost" in sys.argv:
        ghost_picture(binary)
        return
    directory = tempfile.mkdtemp(prefix="keydash-pictures-")
    try:
        start(binary, directory, "-s")
        wait_for("Your Name?")
        capture("title")
        tmux("kill-server")

        write_dump(directory)
        start(binary, directory, "-s", "loadrec")
        time.sleep(1)
        # The history of many games for the keydash-stats picture; the game
        # below adds its own line to it.
        shutil.copy(os.path.join(ROOT, "tests", "stats", "history", "keydash.log"), directory)
        add_club_day(directory)

        start(binary, directory, "-s", "kenji")
        wait_for("GO !!!!")
        time.sleep(1.2)
        type_for(14, 6)
        capture("game")
        tmux("send-keys", "-t", "pictures", "Escape")
        wait_for("Try again? (Y/N)")
        tmux("send-keys", "-t", "pictures", "n")
        wait_for("RANKING")
        capture("ranking")
        tmux("send-keys", "-t", "pictures", "x")

        # keydash-stats' pages on the same history, TARO's and the club's.
        stats = os.path.join(os.path.dirname(binary), "keydash-stats")
        start(stats, directory, "taro")
        wait_for("[1 Progress]")
        capture("stats-progress")
        for key, page, name in (("2", "[2 Keys]", "stats-keys"), ("4", "[4 Words]", "stats-words"),
                                ("5", "[5 Club]", "stats-club"), ("3", "[3 Minute]", None)):
            tmux("send-keys", "-t", "pictures", key)
            wait_for(page)
            if name:
                capture(name)
        # The Club page's races.
        tmux("send-keys", "-t", "pictures", "5", "r")
        wait_for("races, the newest first")
        capture("stats-club-races")
        tmux("send-keys", "-t", "pictures", "r", "3")
        wait_for("[3 Minute]")
        # The minute replayed against the best game, 20 seconds in.
        tmux("send-keys", "-t", "pictures", "Up", "Up", "Space")
        wait_for("20 s  ", 30)
        capture("stats-minute")
        tmux("send-keys", "-t", "pictures", "q")
    finally:
        tmux("kill-server")
        shutil.rmtree(directory, ignore_errors=True)
    race_pictures(binary)
    ghost_picture(binary)


if __name__ == "__main__":
    main()
