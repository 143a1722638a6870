#!/usr/bin/env bash
# Builds KEYDASH, its tests and benchmarks (installing what is missing on the
# first run) and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j"$(nproc)"
