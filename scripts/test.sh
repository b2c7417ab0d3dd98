#!/usr/bin/env bash
# Builds everything twice (optimised, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds; then builds
# the Debian package and checks it installed (as root) or unpacked.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/packages.sh"
velmira_install_packages "${VELMIRA_BUILD_PACKAGES[@]}" "${VELMIRA_TEST_PACKAGES[@]}"
cd "$top"
jobs=$(nproc)
for preset in release asan; do
  echo "== $preset build" >&2
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  echo "== $preset tests" >&2
  ctest --preset "$preset" -j"$jobs"
done
echo "== Debian package" >&2
"$top/scripts/package.sh" >/dev/null
"$top/tests/package/package_test.sh" "$top/build/package"
if [ -x "$top/scripts/fuzz.sh" ]; then
  echo "== fuzzing, short runs" >&2
  "$top/scripts/fuzz.sh" --short
fi
