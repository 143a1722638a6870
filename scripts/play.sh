#!/usr/bin/env bash
# Builds the game alone (installing what it needs on the first run: no test
# packages) and starts it with the given arguments, if any:
#   scripts/play.sh            the title screen, then the name prompt
#   scripts/play.sh -s alice   alice at once, without sound
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! "$root/scripts/setup.sh" --game-only "$root/build" 2>"$log"; then
  cat "$log" >&2
  exit 1
fi
rm -f "$log"
trap - EXIT
exec "$root/build/keydash" "$@"
