#!/usr/bin/env bash
# Builds what reading needs (velmira, its catalogues of texts and the sample
# issue, not the tests or benchmarks) and starts it; arguments go to velmira.
# The build happens in the repository, but velmira runs in the caller's
# folder, so that relative ISSUE_DIR and --script paths mean what they say and
# F12 shots land there. A build that has nothing to do says nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/packages.sh"
velmira_install_packages "${VELMIRA_BUILD_PACKAGES[@]}"
# The build's progress goes to standard error: a first build takes a minute
# or more. Lines of targets already up to date, and make's own, are left out.
(
  cd "$top"
  [ -e build/release/CMakeCache.txt ] || echo "run.sh: configuring build/release" >&2
  cmake --preset release >/dev/null
  cmake --build --preset release -j"$(nproc)" --target velmira catalogues sample_issue 2>&1 |
    awk '/Built target |^Consolidate compiler generated|^Scanning dependencies of/ { next }
         /^g?make\[[0-9]+\]: (Entering|Leaving) directory/ { next }
         !said { print "run.sh: building velmira, its catalogues and the sample issue (build/release)"; said = 1 }
         { print; fflush() }' >&2
)
exec "$top/build/release/app/velmira" "$@"
