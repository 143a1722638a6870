#!/usr/bin/env bash
# Builds KEYDASH (installing what is missing on the first run) and starts it
# with the given arguments, e.g.  scripts/play.sh -s alice
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! "$root/scripts/setup.sh" "$root/build" 2>"$log"; then
  cat "$log" >&2
  exit 1
fi
rm -f "$log"
trap - EXIT
exec "$root/build/keydash" "$@"
