#!/usr/bin/env bash
# Builds velmira and starts it; arguments go to velmira.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/packages.sh"
velmira_install_packages "${VELMIRA_BUILD_PACKAGES[@]}"
cd "$top"
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" >/dev/null
exec "$top/build/release/app/velmira" "$@"
