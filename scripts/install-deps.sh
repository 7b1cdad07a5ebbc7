#!/usr/bin/env bash
# Installs the Debian packages Mirdale needs. Idempotent.
#   install-deps.sh build   - what building and running needs
#   install-deps.sh test    - build set plus tests and benchmarks (default)
set -euo pipefail
set_kind=${1:-test}

build_pkgs=(cmake ninja-build g++ pkg-config qtbase5-dev qttools5-dev qttools5-dev-tools
  qttranslations5-l10n libfftw3-dev libopencv-core-dev libopencv-imgproc-dev libopencv-dnn-dev
  libxlsxwriter-dev libzip-dev fonts-wqy-microhei fonts-liberation2 libqt5x11extras5-dev libxcb1-dev xdg-utils)
# The end-to-end scripts drive the program under Xvfb, some with a real window
# manager (openbox), through xdotool and python3. (xdg-utils, above, is the desktop's
# opener that hands written files to their programs.) The reports and
# workbooks are opened in a real reader: LibreOffice without its GUI.
test_pkgs=(xvfb xauth xdotool imagemagick python3 openbox libgtest-dev libbenchmark-dev unzip clang
  libclang-rt-14-dev libreoffice-writer-nogui libreoffice-calc-nogui)

pkgs=("${build_pkgs[@]}")
[ "$set_kind" = build ] || pkgs+=("${test_pkgs[@]}")

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
