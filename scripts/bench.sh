#!/usr/bin/env bash
# Builds KEYDASH and its benchmarks, then runs them: the terminal benchmark
# (pty_bench: the real binary in a pseudo-terminal, next to the machine's
# floor, with sound against a paced dummy audio device when JACK is at hand
# and against ALSA's null device, and the idle game against its tick loop in
# rounds of their own)
# then races of the real binary (race_bench: a race of ten beside a solo
# game, a hit's delay on another racer's board, twenty racers at once), and
# the Google Benchmark figures (keydash_bench).  Prints a Markdown report.
#
#   scripts/bench.sh [pty_bench options, e.g. --window 20 --runs 20]
#
# The build directory is build/ (as for scripts/play.sh); set
# KEYDASH_BUILD_DIR to use another.  Takes about ten minutes.  With
# KEYDASH_SOUND_CAPTURE=FILE.wav, everything the game plays into the dummy
# device is recorded there (jack_rec, in real time, silences included), for
# bench/sound_tones.py to list or compare; with KEYDASH_NULL_SOUND_CAPTURE=
# FILE.raw, everything the runs on ALSA's null device play is appended there
# (16-bit mono at 48000 Hz, as written, without the rests a stopped stream
# leaves out).  KEYDASH_GAME names another keydash binary to measure in
# place of the build's; KEYDASH_BEFORE an earlier one, whose start-up and
# memory are measured beside it in the same run (pty_bench --before).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KEYDASH_BUILD_DIR:-$root/build}

# The packages and the configured build come from setup.sh; the benchmark
# needs only three of its targets, so a test that does not build yet does
# not stop it.
if ! "$root/scripts/setup.sh" "$build"; then
  echo "bench.sh: the full build failed; building the benchmark's targets only" >&2
fi
cmake --build "$build" -j"$(nproc)" --target keydash pty_bench race_bench >&2
cmake --build "$build" -j"$(nproc)" --target keydash_bench >&2 || echo "bench.sh: no keydash_bench" >&2

game=${KEYDASH_GAME:-$build/keydash}
before_args=()
[ -z "${KEYDASH_BEFORE:-}" ] || before_args=(--before "$KEYDASH_BEFORE")

# The paced dummy audio device: a JACK server with its dummy driver and an
# ALSA configuration whose default device plays into it; the game's peers,
# whose memory and start are measured beside it; and mawk, the floor beside
# which keydash-stats reads a million games (StatsBesideMawkBench).
sound_packages=(jackd2 libasound2-plugins alsa-utils)
peer_packages=(typespeed gtypist)
"$root/scripts/install-packages.sh" "${sound_packages[@]}" "${peer_packages[@]}" || true
"$root/scripts/install-packages.sh" mawk

sound_home=$(mktemp -d /tmp/keydash-bench-sound-XXXXXX)
jack_pid=""
recorder_pid=""
cleanup() {
  # jack_rec writes out what it holds on SIGINT.
  if [ -n "$recorder_pid" ]; then kill -INT "$recorder_pid" 2>/dev/null || true; wait "$recorder_pid" 2>/dev/null || true; fi
  if [ -n "$jack_pid" ]; then kill "$jack_pid" 2>/dev/null || true; wait "$jack_pid" 2>/dev/null || true; fi
  rm -rf "$sound_home"
}
trap cleanup EXIT

# The ALSA default device of the sound runs: a plug into the JACK port $1.
write_asoundrc() {
  cat >"$sound_home/.asoundrc" <<EOF
pcm.!default {
  type plug
  slave.pcm {
    type jack
    playback_ports { 0 $1 }
  }
}
EOF
}

sound_args=()
server="keydash-bench-$$"
if command -v jackd >/dev/null 2>&1; then
  write_asoundrc system:playback_1
  jackd --no-realtime -n "$server" -d dummy -r 48000 -p 256 >"$sound_home/jackd.log" 2>&1 &
  jack_pid=$!
  # Ready once a client can play into it.
  for _ in $(seq 50); do
    if HOME=$sound_home JACK_DEFAULT_SERVER=$server \
       aplay -q -D default -f S16_LE -r 48000 -c 1 -s 480 /dev/zero >/dev/null 2>&1; then
      sound_args=(--sound-env "HOME=$sound_home" --sound-env "JACK_DEFAULT_SERVER=$server")
      break
    fi
    sleep 0.1
  done
fi
if [ ${#sound_args[@]} -eq 0 ]; then
  echo "bench.sh: no JACK dummy device; the runs with sound use this machine's audio only" >&2
elif [ -n "${KEYDASH_SOUND_CAPTURE:-}" ]; then
  # The recorder's input takes the game's output in place of the dummy
  # playback port.  jack_rec wants a port to record from: it gets the
  # dummy capture port, disconnected again once its input is there.
  JACK_DEFAULT_SERVER=$server jack_rec -f "$KEYDASH_SOUND_CAPTURE" -d 36000 system:capture_1 \
    >"$sound_home/jack_rec.log" 2>&1 &
  recorder_pid=$!
  for _ in $(seq 50); do
    JACK_DEFAULT_SERVER=$server jack_lsp jackrec:input1 2>/dev/null | grep -q jackrec && break
    sleep 0.1
  done
  JACK_DEFAULT_SERVER=$server jack_disconnect system:capture_1 jackrec:input1 || true
  write_asoundrc jackrec:input1
  echo "bench.sh: recording the sound runs into $KEYDASH_SOUND_CAPTURE" >&2
fi

# A device that is not paced, as many containers and headless machines make
# the default to silence programs: ALSA's null device takes every sample at
# once.
null_home="$sound_home/null"
mkdir -p "$null_home"
if [ -n "${KEYDASH_NULL_SOUND_CAPTURE:-}" ]; then
  : >"$KEYDASH_NULL_SOUND_CAPTURE"
  printf 'pcm.!default { type file slave.pcm "null" file "|cat >>%s" format "raw" }\n' \
    "$KEYDASH_NULL_SOUND_CAPTURE" >"$null_home/.asoundrc"
  echo "bench.sh: recording the runs on the null device into $KEYDASH_NULL_SOUND_CAPTURE" >&2
else
  printf 'pcm.!default { type null }\n' >"$null_home/.asoundrc"
fi
sound_args+=(--null-sound-env "HOME=$null_home")

"$build/bench/pty_bench" --keydash "$game" "${before_args[@]}" "${sound_args[@]}" "$@"

echo
"$build/bench/race_bench" --keydash "$build/keydash"

if [ -x "$build/bench/keydash_bench" ]; then
  echo
  echo "## Google Benchmark (virtual platform)"
  echo
  echo '```'
  "$build/bench/keydash_bench" --benchmark_min_time=0.2 2>&1
  echo '```'
fi
