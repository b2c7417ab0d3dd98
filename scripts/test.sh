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
# Said first: the package step changes the machine it runs on.
if [ "$(id -u)" -eq 0 ]; then
  echo "test.sh: run as root, the Debian package step installs velmira on this machine" \
    "with apt-get and purges it after its checks (as another user it unpacks the package instead)" >&2
fi
velmira_install_packages "${VELMIRA_BUILD_PACKAGES[@]}" "${VELMIRA_TEST_PACKAGES[@]}" \
  "${VELMIRA_WEB_PACKAGES[@]}" "${VELMIRA_WEB_TEST_PACKAGES[@]}" || exit 1
velmira_need_npm || exit 1
cd "$top"
jobs=$(nproc)
passed=0
failed=0
failures=()

# Each step's whole output goes to its log in build/test-logs; the run shows
# one line a step with its time, and a failed step's output in full (less
# ctest's lines of tests that passed, which its log keeps, and ctest's rows
# of dots).
logs="$top/build/test-logs"
rm -rf "$logs"
mkdir -p "$logs"
echo "test.sh: each step's output is kept in build/test-logs/" >&2

# The time since start, as "1 min 05 s" or "42 s".
took() {
  local seconds=$((SECONDS - $1))
  if [ "$seconds" -ge 60 ]; then
    printf '%d min %02d s' $((seconds / 60)) $((seconds % 60))
  else
    printf '%d s' "$seconds"
  fi
}

# step NAME COMMAND...: runs one step and counts it.
step() {
  local name=$1
  shift
  local log
  log="$logs/$(printf '%02d' $((passed + failed + 1)))-${name//[^A-Za-z0-9]/-}.log"
  local start=$SECONDS
  printf '%-24s ' "$name" >&2
  if "$@" >"$log" 2>&1; then
    passed=$((passed + 1))
    echo "ok      $(took "$start")" >&2
  else
    failed=$((failed + 1))
    failures+=("$name")
    echo "FAILED  $(took "$start")  (whole output: ${log#"$top"/})" >&2
    grep -Ev '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$' "$log" | sed -E 's/ \.{4,}/ .../' >&2
    echo "-- end of $name" >&2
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

echo "all steps: $(took 0)" >&2
[ "$failed" -eq 0 ] || echo "failed: ${failures[*]}" >&2
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
