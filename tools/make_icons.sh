#!/usr/bin/env bash
# Builds tools/make_icons.cpp and redraws the icons into resources/.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++17 -O1 -fPIC tools/make_icons.cpp -o "$tmp/make_icons" $(pkg-config --cflags --libs Qt5Gui)
"$tmp/make_icons" resources
