#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, first replays every kept crash input, then fuzzes
# each target for a bounded time.
#   scripts/fuzz.sh --short      7 minutes shared by the targets (the test command)
#   scripts/fuzz.sh [SECONDS]    SECONDS a target (default 600)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=600
short=0
case "${1:-}" in
  --short) short=420 ;;
  "") ;;
  *) seconds=$1 ;;
esac
# clang and its libFuzzer runtime come with the test packages.
source "$top/scripts/packages.sh"
velmira_install_packages "${VELMIRA_BUILD_PACKAGES[@]}" "${VELMIRA_TEST_PACKAGES[@]}"
cd "$top"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
# The short runs share one budget, so that a new target does not make the
# test command longer; each still gets at least 10 s.
if [ "$short" -gt 0 ]; then
  targets=(tests/fuzz/*_fuzz.cpp)
  seconds=$((short / ${#targets[@]}))
  [ "$seconds" -ge 10 ] || seconds=10
fi
for source in tests/fuzz/*_fuzz.cpp; do
  [ -e "$source" ] || continue
  name=$(basename "$source" .cpp)
  binary="build/fuzz/tests/fuzz/$name"
  seeds="tests/fuzz/corpus/$name"
  crashes="tests/fuzz/crashes/$name"
  # The target's words (chunk names, header, script steps), when it has them.
  dict=()
  [ -f "tests/fuzz/dict/$name.dict" ] && dict=(-dict="tests/fuzz/dict/$name.dict")
  mkdir -p "$work/$name"
  if [ -d "$crashes" ] && [ -n "$(ls -A "$crashes")" ]; then
    "$binary" -runs=0 "$crashes"/* >"$work/$name.replay.log" 2>&1 ||
      { echo "$name: a kept crash input fails again" >&2; tail -40 "$work/$name.replay.log" >&2; status=1; continue; }
  fi
  if "$binary" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$work/$name-" "$work/$name" "$seeds" >"$work/$name.log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || echo "?")
    echo "$name: $runs executions in ${seconds} s, no failure" >&2
  else
    echo "$name: FAILED" >&2
    tail -60 "$work/$name.log" >&2
    for artifact in "$work/$name"-*; do
      [ -e "$artifact" ] || continue
      mkdir -p "$crashes"
      cp "$artifact" "$crashes/"
      echo "$name: input kept as $crashes/$(basename "$artifact")" >&2
    done
    status=1
  fi
done
exit $status
