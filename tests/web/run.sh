#!/usr/bin/env bash
# Installs the tests' pinned npm packages (npm ci) and runs the web page's
# tests against the native program (a file for each of the page's jobs,
# each in a browser of its own), in headless Chromium and then in Firefox
# ESR, where the tests that need what only Chromium offers are reported as
# skipped; then the tests of the sample's static edition and of a shelf of
# three issues, made by
# velmira-issue beside VELMIRA (in the build tree or installed).
#   tests/web/run.sh VELMIRA SITE_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
velmira=$(realpath "$1")
site=$(realpath "$2")
cd "$here"
npm ci --no-audit --no-fund --loglevel=error >/dev/null
failed=0
for browser in chromium firefox; do
  for test in input issue languages controls run mirror page; do
    VELMIRA_BROWSER=$browser node "${test}_test.js" "$velmira" "$site" || failed=1
  done
done
[ "$failed" = 0 ] || { echo "web page tests failed" >&2; exit 1; }
folder=$(dirname "$velmira")
for tool in "$folder/velmira-issue" "$folder/../tools/issue/velmira-issue"; do
  if [ -x "$tool" ]; then
    node edition_test.js "$tool" "$site/issue" || failed=1
    node shelf_test.js "$tool" "$site" || failed=1
    exit "$failed"
  fi
done
echo "no velmira-issue beside $velmira for the edition's tests" >&2
exit 1
