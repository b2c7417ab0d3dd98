# The checks of a command test: each failed one is told and counted, and the
# test goes on to the end, where finish gives the verdict. Sourced.
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A scratch folder in $work, removed when the test ends.
make_work() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

# Status 1 with the count of failed checks, or one line that WHAT passed.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$1: $failures checks failed" >&2
    exit 1
  fi
  echo "$1: all checks passed"
}
