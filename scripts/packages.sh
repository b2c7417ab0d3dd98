# Installs the Debian packages that the given list names, when they are
# missing: with apt-get as root or through sudo, else says what to install.
# Sourced by run.sh, test.sh and the other commands.
velmira_install_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if ! velmira_as_root true 2>/dev/null; then
    echo "Please install these Debian packages: ${missing[*]}" >&2
    return 1
  fi
  echo "Installing ${missing[*]}" >&2
  if ! { velmira_apt update -qq && velmira_apt install -y -qq "${missing[@]}"; } >&2; then
    echo "Could not install them; please install these Debian packages: ${missing[*]}" >&2
    return 1
  fi
}

# velmira_as_root COMMAND...: runs COMMAND as root, itself when root already,
# else through sudo; fails without running it where neither is possible.
velmira_as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "not root and no sudo: cannot run $*" >&2
    return 1
  fi
}

# velmira_apt ARGUMENTS...: apt-get as root, one installation at a time where
# several builds share a machine.
velmira_apt() {
  local lock=()
  command -v flock >/dev/null 2>&1 && lock=(flock /tmp/apt.lock)
  velmira_as_root "${lock[@]}" env DEBIAN_FRONTEND=noninteractive apt-get "$@"
}

# console-setup-linux: the console font the window writes its own text in,
# read at run time; gettext: the catalogues of the host texts; po4a: the
# translated manual pages; kainjow mustache and nlohmann json: the web
# edition's and the shelf's pages and structure; libhunspell-dev and
# hunspell-pl: the stems of Polish word forms for the shelf's search.
VELMIRA_BUILD_PACKAGES=(cmake g++ make libsdl2-dev libpng-dev libgif-dev libcli11-dev libgtest-dev
  libicu-dev libbenchmark-dev librsvg2-bin zlib1g-dev libx11-dev console-setup-linux gettext po4a
  libkainjow-mustache-dev nlohmann-json3-dev libhunspell-dev hunspell-pl)
VELMIRA_TEST_PACKAGES=(xvfb xauth xdotool imagemagick python3 clang libclang-rt-14-dev
  lintian desktop-file-utils appstream man-db shared-mime-info)
# What scripts/package.sh needs beyond the build: Debian's compiler flags and
# the tool that finds the package's run-time dependencies.
VELMIRA_PACKAGE_PACKAGES=(dpkg-dev)
# The web page: Emscripten builds it, terser minifies its scripts, gzip and
# brotli precompress its files, zip packs the files for saving, Node
# serves it; its tests drive Chromium, and Firefox ESR for a second engine,
# with a client from npm.
VELMIRA_WEB_PACKAGES=(emscripten nodejs terser gzip brotli zip)
VELMIRA_WEB_TEST_PACKAGES=(chromium firefox-esr)

# npm comes as Debian's package, or with a Node.js from elsewhere.
velmira_need_npm() {
  command -v npm >/dev/null 2>&1 || velmira_install_packages npm
}
