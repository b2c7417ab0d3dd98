#!/usr/bin/env bash
# Builds the web page into build/web and serves it at http://127.0.0.1:8000/
# until stopped with Ctrl+C; another port as the first argument
# (scripts/web.sh 8080).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8000}
usage="usage: scripts/web.sh [PORT]   (PORT from 1 to 65535, 8000 when not given)"
if [ $# -gt 1 ] || ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || [ "$((10#$port))" -lt 1 ] || [ "$((10#$port))" -gt 65535 ]; then
  [ $# -gt 1 ] && echo "web.sh: one port at most" >&2 || echo "web.sh: '$port' is not a port" >&2
  echo "$usage" >&2
  exit 64
fi
port=$((10#$port))
source "$top/scripts/packages.sh"
velmira_install_packages "${VELMIRA_BUILD_PACKAGES[@]}" "${VELMIRA_WEB_PACKAGES[@]}"
cd "$top"
# A busy port is said before the build, not after it.
node -e '
  const port = process.argv[1];
  require("net").createServer().once("error", (error) => {
    console.error(error.code === "EADDRINUSE"
      ? `web.sh: port ${port} of 127.0.0.1 is busy (another server runs there); ` +
        `give another port, for example: scripts/web.sh ${Number(port) + 1}`
      : `web.sh: cannot serve on 127.0.0.1:${port}: ${error.message}`);
    process.exit(1);
  }).listen(Number(port), "127.0.0.1", function () { this.close(); });' "$port"
# A first build takes a minute or more: its progress goes to standard error,
# less the lines of targets already up to date, make's own and those of the
# native tools' steps, which run every time, so that a later start with
# nothing to build says nothing.
[ -e build/web-build/CMakeCache.txt ] || echo "web.sh: configuring build/web-build" >&2
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)" 2>&1 |
  awk '/Built target |^Consolidate compiler generated|^Scanning dependencies of/ { next }
       /^g?make\[[0-9]+\]: (Entering|Leaving) directory/ { next }
       /\] Performing (build|install) step for |\] Completed '"'"'/ { next }
       !said { print "web.sh: building the web page (build/web)"; said = 1 }
       { print; fflush() }' >&2
# The server says where the magazine is once it serves, or that the port is busy.
exec node "$top/scripts/serve_web.js" "$top/build/web" "$port"
