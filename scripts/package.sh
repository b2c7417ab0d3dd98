#!/usr/bin/env bash
# Builds the Debian package build/package/velmira_VERSION_ARCH.deb: a build
# with Debian's own compiler and hardening flags, installed under /usr and
# packed by CPack. Prints the package's path. VELMIRA_JOBS limits the build's
# parallel jobs (all processors by default).
#   scripts/package.sh            build the package
#   scripts/package.sh --install  build it, then install it with apt-get (as
#                                 root, or through sudo)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
install=no
case "${1:-}" in
  --install) install=yes ;;
  "") ;;
  *)
    echo "package.sh: unknown argument '$1'" >&2
    echo "usage: scripts/package.sh [--install]" >&2
    exit 64
    ;;
esac
source "$top/scripts/packages.sh"
velmira_install_packages "${VELMIRA_BUILD_PACKAGES[@]}" "${VELMIRA_PACKAGE_PACKAGES[@]}"
cd "$top"
build=build/package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DVELMIRA_BUILD_TESTS=OFF -DVELMIRA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"${VELMIRA_JOBS:-$(nproc)}" >&2
rm -f "$build"/velmira_*.deb
(cd "$build" && cpack -G DEB >&2)
deb=$(ls "$top/$build"/velmira_*.deb)
echo "$deb"
if [ "$install" = yes ]; then
  echo "Installing $deb (apt-get purge velmira removes it)" >&2
  velmira_apt install -y -qq "$deb" >&2
fi
