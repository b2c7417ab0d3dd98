#!/usr/bin/env bash
# Builds the web page and measures it in headless Chromium on a local server
# (bench/web_page.js): bytes sent for a first visit with the sample issue
# (precompressed, the service worker's copy too), time to the first picture,
# and the browser's CPU while the main menu idles and while its tab is hidden.
#   bench/web_page.sh [SECONDS] [LOADS]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/packages.sh"
velmira_install_packages "${VELMIRA_BUILD_PACKAGES[@]}" "${VELMIRA_WEB_PACKAGES[@]}" \
  "${VELMIRA_WEB_TEST_PACKAGES[@]}"
velmira_need_npm
cd "$top"
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)" >/dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
exec node bench/web_page.js build/web "$@"
