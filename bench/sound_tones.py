#!/usr/bin/env python3
"""The tones in a capture of the game's sound, and how two captures differ.

    sound_tones.py CAPTURE.wav            list the tones
    sound_tones.py BEFORE.wav AFTER.wav   compare two captures tone by tone

A capture is a 16-bit mono WAV as jack_rec writes it (scripts/bench.sh with
KEYDASH_SOUND_CAPTURE); one cut short by a kill, with a zero data length in
its header, is read to its end.  A .raw capture is 16-bit little-endian
mono samples at 48000 Hz with no header, as the runs on ALSA's null device
write them (KEYDASH_NULL_SOUND_CAPTURE).  A tone is a stretch of one pitch: it ends
at a silence of 1 ms or more, or where the spacing of the rising edges
changes by more than 3 % (the warbles change pitch with no gap).  The odd
edge where the wave restarts or changes pitch belongs to the tone after it,
and a restart within one pitch (two equal notes with no silence between
them) does not split the tone: both would sound the same.
"""

import difflib
import statistics
import struct
import sys

SILENCE_SAMPLES = 48    # 1 ms of zeros ends a tone
PITCH_STEP = 0.03       # a spacing change of more than 3 % starts a new tone


def read_capture(path):
    """The samples and the sample rate of a 16-bit mono WAV, or of raw samples."""
    data = open(path, "rb").read()
    if path.endswith(".raw"):
        return struct.unpack(f"<{len(data) // 2}h", data[:len(data) // 2 * 2]), 48000
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SystemExit(f"{path}: not a WAV file")
    at, rate, samples = 12, 48000, None
    while at + 8 <= len(data):
        kind, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        body = at + 8
        if kind == b"fmt ":
            channels, rate, _, _, bits = struct.unpack("<HIIHH", data[body + 2:body + 16])
            if channels != 1 or bits != 16:
                raise SystemExit(f"{path}: {channels} channels of {bits} bits, not 16-bit mono")
        elif kind == b"data":
            end = len(data) if size == 0 else min(len(data), body + size)
            end -= (end - body) % 2
            samples = struct.unpack(f"<{(end - body) // 2}h", data[body:end])
            break
        at = body + size + (size & 1)
    if samples is None:
        raise SystemExit(f"{path}: no data")
    return samples, rate


def sounding_runs(samples):
    """(first, end) of each stretch of sound, split at 1 ms of zeros."""
    runs, start, zeros = [], None, 0
    for i, s in enumerate(samples):
        if s != 0:
            if start is None:
                start = i
            zeros = 0
        elif start is not None:
            zeros += 1
            if zeros >= SILENCE_SAMPLES:
                runs.append((start, i - zeros + 1))
                start, zeros = None, 0
    if start is not None:
        runs.append((start, len(samples) - zeros))
    return runs


def tones_in_run(samples, first, end, rate):
    """The tones of one stretch of sound: (start s, length ms, Hz)."""
    rises = [i - 1 + samples[i - 1] / (samples[i - 1] - samples[i])
             for i in range(first + 1, end) if samples[i - 1] < 0 <= samples[i]]
    if len(rises) < 3:
        return [(first / rate, (end - first) * 1000 / rate, 0.0)]  # a click: too short for a pitch
    tones, begin, spacings = [], first, []
    for a, b in zip(rises, rises[1:]):
        spacing = b - a
        if spacings and abs(spacing - statistics.median(spacings)) > PITCH_STEP * statistics.median(spacings):
            cut = a
            tones.append((begin, cut, spacings))
            begin, spacings = cut, []
        spacings.append(spacing)
    tones.append((begin, end, spacings))
    pieces = [[b / rate, (e - b) * 1000 / rate, rate / statistics.median(sp) if sp else 0.0, len(sp)]
              for b, e, sp in tones]
    merged = []
    for piece in pieces:
        if merged and merged[-1][3] <= 1:  # a lone edge spacing: the transition joins the tone after it
            piece = [merged[-1][0], merged[-1][1] + piece[1], piece[2], piece[3]]
            merged.pop()
        if merged and abs(merged[-1][2] - piece[2]) <= PITCH_STEP * piece[2]:
            merged[-1][1] += piece[1]  # the same pitch again, without a gap
            continue
        merged.append(piece)
    return [tuple(t[:3]) for t in merged]


def tones_of(path):
    samples, rate = read_capture(path)
    tones = []
    for first, end in sounding_runs(samples):
        tones.extend(tones_in_run(samples, first, end, rate))
    return tones


def show(path):
    tones = tones_of(path)
    print(f"{path}: {len(tones)} tones")
    print("| # | start s | length ms | Hz | gap before ms |\n|---|---|---|---|---|")
    previous_end = None
    for n, (start, length, hz) in enumerate(tones, 1):
        gap = "" if previous_end is None else f"{(start - previous_end) * 1000:.1f}"
        print(f"| {n} | {start:.3f} | {length:.1f} | {hz:.1f} | {gap} |")
        previous_end = start + length / 1000


def rests(tones):
    """The silence before each tone, ms (None for the first)."""
    return [None] + [(b[0] - a[0]) * 1000 - a[1] for a, b in zip(tones, tones[1:])]


def compare(before_path, after_path):
    """Pair the tones of two captures by pitch, in order (a tone that one
    capture has and the other lacks, such as a warble's first half cut to
    nothing by the tick it began on, is listed apart), then compare the
    lengths of the pairs and the rests under 1 s before them."""
    before, after = tones_of(before_path), tones_of(after_path)
    key = lambda tones: [round(t[2] / 5) for t in tones]  # pitch to within about 0.5 %
    matcher = difflib.SequenceMatcher(a=key(before), b=key(after), autojunk=False)
    rest_b, rest_a = rests(before), rests(after)
    pairs = [(i, j) for block in matcher.get_matching_blocks()
             for i, j in zip(range(block.a, block.a + block.size), range(block.b, block.b + block.size))]
    print(f"tones: {len(before)} before, {len(after)} after, {len(pairs)} paired by pitch in order")
    for tag, i1, i2, j1, j2 in matcher.get_opcodes():
        if tag != "equal":
            print(f"- unpaired: before #{i1 + 1}..{i2} {[(round(t[2]), round(t[1], 1)) for t in before[i1:i2]]}, "
                  f"after #{j1 + 1}..{j2} {[(round(t[2]), round(t[1], 1)) for t in after[j1:j2]]}")
    lengths = [after[j][1] - before[i][1] for i, j in pairs]
    gaps = [rest_a[j] - rest_b[i] for i, j in pairs
            if rest_b[i] is not None and rest_a[j] is not None and rest_b[i] < 1000 and rest_a[j] < 1000]
    for name, values in (("length", lengths), ("rest under 1 s", gaps)):
        if values:
            print(f"{name}, after minus before, ms: mean {statistics.mean(values):+.1f}, "
                  f"median {statistics.median(values):+.1f}, min {min(values):+.1f}, max {max(values):+.1f} "
                  f"({len(values)} pairs)")
    print("\n| # before | # after | Hz | ms before | ms after | rest before | rest after |\n|---|---|---|---|---|---|---|")
    for i, j in pairs:
        fmt = lambda r: "" if r is None else f"{r:.1f}"
        print(f"| {i + 1} | {j + 1} | {after[j][2]:.1f} | {before[i][1]:.1f} | {after[j][1]:.1f} | "
              f"{fmt(rest_b[i])} | {fmt(rest_a[j])} |")


if __name__ == "__main__":
    if len(sys.argv) == 2:
        show(sys.argv[1])
    elif len(sys.argv) == 3:
        compare(sys.argv[1], sys.argv[2])
    else:
        raise SystemExit(__doc__)
