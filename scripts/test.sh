#!/usr/bin/env bash
# Builds the plain Release configure that packagers use, then everything twice
# (optimised, and with AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs every test in both builds; then builds the Debian package and checks it
# installed (as root) or unpacked; then builds the web page and tests it in
# headless Chromium. Every step runs even when one before it failed (a step
# that needs a failed build fails with it); the last line counts the steps,
# "N passed, N failed", and the status is 1 when any failed.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/packages.sh"
velmira_install_packages "${VELMIRA_BUILD_PACKAGES[@]}" "${VELMIRA_TEST_PACKAGES[@]}" \
  "${VELMIRA_WEB_PACKAGES[@]}" "${VELMIRA_WEB_TEST_PACKAGES[@]}" || exit 1
velmira_need_npm || exit 1
cd "$top"
jobs=$(nproc)
passed=0
failed=0
failures=()

# step NAME COMMAND...: runs one step and counts it.
step() {
  local name=$1
  shift
  echo "== $name" >&2
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    failures+=("$name")
    echo "== $name: FAILED" >&2
  fi
}

# A packager's plain configure, with the compiler's own Release flags (-O3),
# must build too; no tests run in it.
plain_release() {
  cmake -S "$top" -B "$top/build/plain-release" -DCMAKE_BUILD_TYPE=Release \
    -DVELMIRA_BUILD_TESTS=OFF -DVELMIRA_WARNINGS_AS_ERRORS=ON >/dev/null &&
    cmake --build "$top/build/plain-release" -j"$jobs"
}
build_preset() {
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j"$jobs"
}
package() {
  "$top/scripts/package.sh" >/dev/null && "$top/tests/package/package_test.sh" "$top/build/package"
}

step "plain Release build" plain_release
for preset in release asan; do
  step "$preset build" build_preset "$preset"
  step "$preset tests" ctest --preset "$preset" -j"$jobs"
done
step "Debian package" package
step "web page build" build_preset web
step "web page tests" "$top/tests/web/run.sh" "$top/build/release/app/velmira" "$top/build/web"
if [ -x "$top/scripts/fuzz.sh" ]; then
  step "fuzzing, short runs" "$top/scripts/fuzz.sh" --short
fi

[ "$failed" -eq 0 ] || echo "failed: ${failures[*]}" >&2
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
