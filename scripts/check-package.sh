#!/usr/bin/env bash
# Makes the Debian package of a built build directory (cpack -G DEB, into a
# temporary folder: the build directory gets no package) and runs lintian
# on it.  Fails on any error or warning of lintian; its information tags
# are shown but pass.  The package test of the suite runs this.
#
#   scripts/check-package.sh BUILD_DIR
set -euo pipefail
build_dir=$(cd "${1:?usage: scripts/check-package.sh BUILD_DIR}" && pwd)
if ! command -v lintian >/dev/null 2>&1; then
  echo "check-package: lintian is not installed (scripts/setup.sh installs it with the test packages)" >&2
  exit 77
fi
out=$(mktemp -d /tmp/keydash-package-XXXXXX)
trap 'rm -rf "$out"' EXIT
if ! cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  exit 1
fi
package=$(find "$out" -maxdepth 1 -name 'keydash_*.deb')
echo "lintian --fail-on error,warning --display-info $(basename "$package")"
lintian --fail-on error,warning --display-info "$package"
