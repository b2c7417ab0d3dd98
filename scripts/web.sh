#!/usr/bin/env bash
# Builds the web page into build/web and serves it at http://127.0.0.1:8000/
# until stopped with Ctrl+C; another port as the first argument
# (scripts/web.sh 8080).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8000}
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
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)" >/dev/null
# The server says where the magazine is once it serves, or that the port is busy.
exec node "$top/scripts/serve_web.js" "$top/build/web" "$port"
