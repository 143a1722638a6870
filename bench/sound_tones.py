#!/usr/bin/env python3
"""The tones in a capture of the game's sound, and how two captures differ.

    sound_tones.py CAPTURE.wav            list the tones
    sound_tones.py BEFORE.wav AFTER.wav   compare two captures tone by tone

A capture is a 16-bit mono WAV as jack_rec writes it (scripts/bench.sh with
KEYDASH_SOUND_CAPTURE); one cut short by a kill, with a zero data length in
its header, is read to its end.  A tone is a stretch of one pitch: it ends
at a silence of 1 ms or more, or where the spacing of the rising edges
changes by more than 3 % (the warbles change pitch with no gap).  The odd
edge where the wave restarts or changes pitch belongs to the tone after it,
and a restart within one pitch (two equal notes with no silence between
them) does not split the tone: both would sound the same.
"""

import statistics
import struct
import sys

SILENCE_SAMPLES = 48    # 1 ms of zeros ends a tone
PITCH_STEP = 0.03       # a spacing change of more than 3 % starts a new tone


def read_capture(path):
    """The samples and the sample rate of a 16-bit mono WAV."""
    data = open(path, "rb").read()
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


def compare(before_path, after_path):
    before, after = tones_of(before_path), tones_of(after_path)
    print(f"tones: {len(before)} before, {len(after)} after")
    same_pitches = len(before) == len(after) and all(
        abs(a[2] - b[2]) <= 0.01 * max(b[2], 1) for a, b in zip(after, before))
    print(f"same pitches in the same order: {'yes' if same_pitches else 'NO'}")
    lengths = [abs(a[1] - b[1]) for a, b in zip(after, before)]
    gaps = []
    for i in range(1, min(len(before), len(after))):
        gap_b = (before[i][0] - before[i - 1][0]) * 1000 - before[i - 1][1]
        gap_a = (after[i][0] - after[i - 1][0]) * 1000 - after[i - 1][1]
        if gap_b < 1000 and gap_a < 1000:  # a rest within one sound, not the time between two
            gaps.append(abs(gap_a - gap_b))
    if lengths:
        print(f"length difference, ms: median {statistics.median(lengths):.1f}, max {max(lengths):.1f}")
    if gaps:
        print(f"rest difference (rests under 1 s), ms: median {statistics.median(gaps):.1f}, max {max(gaps):.1f}")
    print("| # | Hz before | Hz after | ms before | ms after | rest before | rest after |\n|---|---|---|---|---|---|---|")
    for i in range(max(len(before), len(after))):
        b = before[i] if i < len(before) else None
        a = after[i] if i < len(after) else None
        def rest(t, k):
            return "" if k == 0 or t is None else f"{(t[k][0] - t[k - 1][0]) * 1000 - t[k - 1][1]:.1f}"
        print(f"| {i + 1} | {b[2]:.1f} | " if b else f"| {i + 1} | - | ", end="")
        print(f"{a[2]:.1f} | " if a else "- | ", end="")
        print(f"{b[1]:.1f} | " if b else "- | ", end="")
        print(f"{a[1]:.1f} | " if a else "- | ", end="")
        print(f"{rest(before, i) if b else '-'} | {rest(after, i) if a else '-'} |")


if __name__ == "__main__":
    if len(sys.argv) == 2:
        show(sys.argv[1])
    elif len(sys.argv) == 3:
        compare(sys.argv[1], sys.argv[2])
    else:
        raise SystemExit(__doc__)
