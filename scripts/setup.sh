#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and CI need, then
# configures and builds one build directory.  Safe to run again: packages
# already present are not touched and the build only redoes what changed.
#
#   scripts/setup.sh [--sanitize] BUILD_DIR
set -euo pipefail

packages=(cmake g++ make pkg-config libncurses-dev libasound2-dev
          libgtest-dev libgmock-dev libbenchmark-dev tmux)
sanitize=0
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=1
  packages+=(clang libclang-rt-14-dev)
  shift
fi
build_dir=${1:?usage: scripts/setup.sh [--sanitize] BUILD_DIR}

scripts_dir=$(cd "$(dirname "$0")" && pwd)
"$scripts_dir/install-packages.sh" "${packages[@]}"

src_dir=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  if [ $sanitize -eq 1 ]; then
    cmake -S "$src_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_COMPILER=clang++ -DKEYDASH_SANITIZE=ON >&2
  else
    cmake -S "$src_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
  fi
fi
cmake --build "$build_dir" -j"$(nproc)" >&2
