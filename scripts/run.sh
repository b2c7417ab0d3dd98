#!/usr/bin/env bash
# Builds velmira and starts it; arguments go to velmira. The build happens in
# the repository, but velmira runs in the caller's folder, so that relative
# ISSUE_DIR and --script paths mean what they say and F12 shots land there.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/packages.sh"
velmira_install_packages "${VELMIRA_BUILD_PACKAGES[@]}"
(
  cd "$top"
  cmake --preset release >/dev/null
  cmake --build --preset release -j"$(nproc)" >/dev/null
)
exec "$top/build/release/app/velmira" "$@"
