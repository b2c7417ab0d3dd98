#!/usr/bin/env bash
# Builds velmira and starts it; arguments go to velmira. The build happens in
# the repository, but velmira runs in the caller's folder, so that relative
# ISSUE_DIR and --script paths mean what they say and F12 shots land there.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/packages.sh"
velmira_install_packages "${VELMIRA_BUILD_PACKAGES[@]}"
# The build's progress goes to standard error: a first build takes minutes.
(
  cd "$top"
  cmake --preset release >/dev/null
  echo "Building velmira (build/release)..." >&2
  cmake --build --preset release -j"$(nproc)" >&2
)
exec "$top/build/release/app/velmira" "$@"
