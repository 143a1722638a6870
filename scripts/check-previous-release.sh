#!/usr/bin/env bash
# A folder shared with a player who still plays the previous release: its
# keydash, built once from its commit in this repository's history (cached
# in the build directory), and this build's keydash and keydash-stats take
# turns in one folder.  The previous release follows a header it finds, so
# its lines fit the new header; this version brings its older history to the
# new header; keydash-stats reads every game of both, and every line has as
# many fields as the header.  The pair test of the suite runs this; it skips
# (77) with the reason when git, tmux or the commit is not there, or when the
# release cannot be built here.
#
#   scripts/check-previous-release.sh BUILD_DIR
set -uo pipefail
release=db895c2  # the last commit before the history's later columns
build_dir=$(cd "${1:?usage: scripts/check-previous-release.sh BUILD_DIR}" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
skip() { echo "check-previous-release: skipped: $*" >&2; exit 77; }
fail() { echo "check-previous-release: $*" >&2; exit 1; }

command -v git >/dev/null 2>&1 || skip "git is not installed"
command -v tmux >/dev/null 2>&1 || skip "tmux is not installed"
git -C "$source_dir" cat-file -e "$release^{commit}" 2>/dev/null || skip "the repository's history lacks $release"

work=$(mktemp -d /tmp/keydash-pair-XXXXXX)
socket="keydash-pair-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  if [ -d "$work/release" ]; then git -C "$source_dir" worktree remove --force "$work/release" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The release's keydash alone, in a temporary worktree of its commit.
previous="$build_dir/previous-release-$release/keydash"
if [ ! -x "$previous" ]; then
  started=$(date +%s)
  git -C "$source_dir" worktree add --detach "$work/release" "$release" >"$work/build.log" 2>&1 ||
    skip "no worktree of $release: $(tail -1 "$work/build.log")"
  if ! { cmake -S "$work/release" -B "$work/release/build" -DCMAKE_BUILD_TYPE=Release -DKEYDASH_TESTS=OFF &&
         cmake --build "$work/release/build" -j"$(nproc)" --target keydash; } >>"$work/build.log" 2>&1; then
    tail -20 "$work/build.log" >&2
    skip "$release does not build here"
  fi
  mkdir -p "$build_dir/previous-release-$release"
  cp "$work/release/build/keydash" "$previous.tmp" && mv "$previous.tmp" "$previous"
  echo "built the release $release's keydash in $(( $(date +%s) - started )) s on $(nproc) cores"
fi
current="$build_dir/keydash"
stats="$build_dir/keydash-stats"
[ -x "$current" ] && [ -x "$stats" ] || fail "build keydash and keydash-stats first"

# One game of NAME by BINARY in FOLDER, in a terminal of 80x25: the line's
# first word typed as soon as it shows, Escape, N to "Try again?", then a key on the ranking.
play() {
  local binary=$1 folder=$2 name=$3
  tmux -L "$socket" -f /dev/null new-session -d -s game -x 80 -y 25 \
    "cd '$folder' && env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC0 '$binary' -s $name 2>>'$work/stderr'"
  local tries
  for tries in $(seq 100); do
    tmux -L "$socket" capture-pane -p -t game 2>/dev/null | sed -n 12p | grep -q '^_' && break
    sleep 0.2
  done
  local word
  word=$(tmux -L "$socket" capture-pane -p -t game | sed -n 11p | awk '{ print $1 }')
  tmux -L "$socket" send-keys -t game -l "$word "
  sleep 0.5
  tmux -L "$socket" send-keys -t game Escape
  for tries in $(seq 100); do
    tmux -L "$socket" has-session -t game 2>/dev/null || return 0
    sleep 0.2
    tmux -L "$socket" send-keys -t game n 2>/dev/null
  done
  fail "$name's game by $binary did not end"
}

# Every game of the folder's history as keydash-stats prints them.
games_of() { "$stats" --csv --log "$1/keydash.log" | tail -n +2; }

# Every line of the history has as many fields as its header.
fields_even() {
  awk -F, 'NR == 1 { n = NF } NF != n { print FILENAME ": line " NR " has " NF " fields, the header " n; bad = 1 }
           END { exit bad }' "$1/keydash.log"
}

header_of() { head -1 "$1/keydash.log"; }
new_header=started,name,hits,misses,score,miss_rate,ended,seconds,hits_per_second,hits_by_key,missed,milliseconds,laps,miss_seconds,typed,mode

# This version first: the release appends under the new header.
mkdir "$work/new-first"
play "$current" "$work/new-first" HANAKO
play "$previous" "$work/new-first" JIRO
[ "$(header_of "$work/new-first")" = "$new_header" ] || fail "new-first: header $(header_of "$work/new-first")"
fields_even "$work/new-first" || fail "new-first: the release's line does not fit the header"
[ "$(games_of "$work/new-first" | cut -d, -f2 | tr '\n' ' ')" = "HANAKO JIRO " ] ||
  fail "new-first: keydash-stats reads: $(games_of "$work/new-first")"

# The release first: this version brings its history to the new header,
# and the release goes on appending under it.
mkdir "$work/old-first"
play "$previous" "$work/old-first" JIRO
[ "$(header_of "$work/old-first" | tr ',' '\n' | wc -l)" = 11 ] || fail "old-first: the release wrote $(header_of "$work/old-first")"
play "$current" "$work/old-first" HANAKO
play "$previous" "$work/old-first" JIRO
[ "$(header_of "$work/old-first")" = "$new_header" ] || fail "old-first: not upgraded: $(header_of "$work/old-first")"
fields_even "$work/old-first" || fail "old-first: a line does not fit the header"
[ "$(games_of "$work/old-first" | cut -d, -f2 | tr '\n' ' ')" = "JIRO HANAKO JIRO " ] ||
  fail "old-first: keydash-stats reads: $(games_of "$work/old-first")"
# This version's game has its length; the release's games have none.
[ "$(games_of "$work/old-first" | awk -F, '{ print ($12 != "") }' | tr -d '\n')" = "010" ] ||
  fail "old-first: the milliseconds of the games: $(games_of "$work/old-first" | cut -d, -f12)"
grep -q "damaged\|skipped" <("$stats" --text --log "$work/old-first/keydash.log" 2>&1) &&
  fail "old-first: keydash-stats skips lines"
echo "the release $release and this version share a history: every game read"
