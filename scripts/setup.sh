#!/usr/bin/env bash
# Installs the Debian packages a build needs, then configures and builds one
# build directory.  Safe to run again: packages already present are not
# touched, the build is configured again only when it does not hold the
# settings asked for here, and the build only redoes what changed.
#
#   scripts/setup.sh [--game-only] [--sanitize] BUILD_DIR
#
#   --game-only  what the game needs and the keydash target alone (no
#                GoogleTest, Google Benchmark or tmux)
#   --sanitize   everything built with clang under ASan and UBSan
set -euo pipefail

game_packages=(cmake g++ make pkg-config libncurses-dev libasound2-dev)
# The package test makes the Debian package (dpkg-shlibdeps and file for
# CPack) and checks it with lintian.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev tmux dpkg-dev file lintian)
game_only=0
sanitize=0
while [ $# -gt 0 ]; do
  case "$1" in
    --game-only) game_only=1 ;;
    --sanitize) sanitize=1 ;;
    -*) echo "setup.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
  shift
done
build_dir=${1:?usage: scripts/setup.sh [--game-only] [--sanitize] BUILD_DIR}

packages=("${game_packages[@]}")
[ $game_only -eq 1 ] || packages+=("${test_packages[@]}")
[ $sanitize -eq 0 ] || packages+=(clang libclang-rt-14-dev)
scripts_dir=$(cd "$(dirname "$0")" && pwd)
"$scripts_dir/install-packages.sh" "${packages[@]}"

# The cache settings this build must have.  The game alone leaves the tests
# as they are (AUTO on a first configure: built when GoogleTest is there).
if [ $sanitize -eq 1 ]; then
  settings=(CMAKE_BUILD_TYPE=Debug KEYDASH_SANITIZE=ON "CMAKE_CXX_COMPILER=$(command -v clang++)")
else
  settings=(CMAKE_BUILD_TYPE=RelWithDebInfo KEYDASH_SANITIZE=OFF)
fi
[ $game_only -eq 1 ] || settings+=(KEYDASH_TESTS=ON)

# True when the build's cache holds NAME=VALUE (of any type).
cache_holds() {
  local name=${1%%=*} value=${1#*=}
  awk -v name="$name" -v value="$value" '
    index($0, name ":") == 1 && substr($0, index($0, "=") + 1) == value { found = 1 }
    END { exit !found }' "$build_dir/CMakeCache.txt"
}

configure=0
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  configure=1
else
  for setting in "${settings[@]}"; do cache_holds "$setting" || configure=1; done
fi
src_dir=$(cd "$scripts_dir/.." && pwd)
if [ $configure -eq 1 ]; then
  cmake -S "$src_dir" -B "$build_dir" "${settings[@]/#/-D}" >&2
fi

if [ $game_only -eq 1 ]; then
  cmake --build "$build_dir" -j"$(nproc)" --target keydash >&2
else
  cmake --build "$build_dir" -j"$(nproc)" >&2
fi
