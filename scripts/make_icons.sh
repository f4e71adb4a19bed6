#!/bin/sh
# Redraws the icon sets under ProgramImages (IconeProgramma, IconeMeteo,
# Hardware; run once, the PNGs
# are kept in the repository).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O1 -fPIC "$here/make_icons.cpp" -o "$tmp/make_icons" $(pkg-config --cflags --libs Qt6Gui)
"$tmp/make_icons" "$root/ProgramImages/IconeProgramma"
