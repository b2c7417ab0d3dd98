#!/usr/bin/env bash
# Long randomised runs: the seeded random reader over the sample issue and over
# the issue of edge cases, KEYS keystrokes each (default 250000), built with
# AddressSanitizer and UndefinedBehaviorSanitizer. Prints the figures of each
# run: keystrokes, invariant checks passed, program runs, articles opened.
#   scripts/long_run.sh [KEYS] [SEED]
# VELMIRA_BUILD_DIR names another build folder, already configured, to use
# instead of the asan preset's; VELMIRA_JOBS the parallel build jobs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
keys=${1:-250000}
seed=${2:-1995}
jobs=${VELMIRA_JOBS:-$(nproc)}
source "$top/scripts/packages.sh"
velmira_install_packages "${VELMIRA_BUILD_PACKAGES[@]}"
cd "$top"
build=${VELMIRA_BUILD_DIR:-}
if [ -z "$build" ]; then
  cmake --preset asan >/dev/null
  build=build/asan
fi
cmake --build "$build" -j"$jobs" --target reliability_tests sample_issue
start=$(date +%s)
VELMIRA_RANDOM_KEYS=$keys VELMIRA_RANDOM_SEED=$seed \
  "$build/tests/reliability_tests" --gtest_filter='RandomReader.*' --gtest_brief=1
echo "long run: $keys keystrokes an issue, seed $seed, $(( $(date +%s) - start )) s" >&2
