# Shared by the set-up scripts: packages, build, demonstration databases.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${SOLVARTA_BUILD_DIR:-$ROOT/build}"
DATA="${SOLVARTA_DATA_DIR:-$ROOT/data}"
CONFIG_INI="$BUILD/config/solvarta.ini"

PACKAGES=(cmake ninja-build g++ pkg-config
  qt6-base-dev libqt6sql6-ibase qt6-charts-dev libqt6opengl6-dev libgl-dev fonts-dejavu-core fonts-liberation2
  qt6-translations-l10n qt6-webengine-dev
  firebird3.0-server firebird3.0-utils firebird-dev
  libcurl4-openssl-dev googletest libgtest-dev libgmock-dev
  poppler-utils libxml2-utils libxml2-dev xvfb xauth faketime)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "== installo: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# With targets, builds only those (the program needs no test to start).
build() {
  echo "== compilo in $BUILD"
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${SOLVARTA_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
  local targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$BUILD" -j"$(nproc)" "${targets[@]}"
}

make_demo() {
  echo "== installazione dimostrativa in $DATA"
  "$BUILD/db/solvarta-db" demo "$DATA" "$CONFIG_INI"
}

setup() {
  install_packages
  build "$@"
  make_demo
}

# ctest with its arguments in the build folder. A failing run ends with the
# failures' own lines, so that a log cut in the middle still says what failed.
run_ctest() {
  local status=0
  ctest --output-on-failure -j"$(nproc)" "$@" || status=$?
  if [ "$status" -ne 0 ] && [ -f Testing/Temporary/LastTest.log ]; then
    echo "== i test falliti, in breve:"
    grep -v "This plugin does not support" Testing/Temporary/LastTest.log |
      grep -E -A8 ': Failure$|^\[  FAILED  \] [^ ]+ \(' | head -300
  fi
  return "$status"
}
