#!/usr/bin/env bash
# Builds the plain Release configure that packagers use, then everything twice
# (optimised, and with AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs every test in both builds; then builds the Debian package and checks it
# installed (as root) or unpacked; then builds the web page and tests it in
# headless Chromium.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/packages.sh"
velmira_install_packages "${VELMIRA_BUILD_PACKAGES[@]}" "${VELMIRA_TEST_PACKAGES[@]}" \
  "${VELMIRA_WEB_PACKAGES[@]}" "${VELMIRA_WEB_TEST_PACKAGES[@]}"
velmira_need_npm
cd "$top"
jobs=$(nproc)
# A packager's plain configure, with the compiler's own Release flags (-O3),
# must build too; no tests run in it.
echo "== plain Release build" >&2
cmake -S "$top" -B "$top/build/plain-release" -DCMAKE_BUILD_TYPE=Release \
  -DVELMIRA_BUILD_TESTS=OFF -DVELMIRA_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$top/build/plain-release" -j"$jobs"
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
echo "== web page build" >&2
cmake --preset web >/dev/null
cmake --build --preset web -j"$jobs"
echo "== web page tests" >&2
"$top/tests/web/run.sh" "$top/build/release/app/velmira" "$top/build/web"
if [ -x "$top/scripts/fuzz.sh" ]; then
  echo "== fuzzing, short runs" >&2
  "$top/scripts/fuzz.sh" --short
fi
