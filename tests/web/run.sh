#!/usr/bin/env bash
# Installs the tests' pinned npm packages (npm ci) and runs the web page's
# tests in headless Chromium against the native program.
#   tests/web/run.sh VELMIRA SITE_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
velmira=$(realpath "$1")
site=$(realpath "$2")
cd "$here"
npm ci --no-audit --no-fund --loglevel=error >/dev/null
exec node web_test.js "$velmira" "$site"
