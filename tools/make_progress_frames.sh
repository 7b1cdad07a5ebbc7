#!/usr/bin/env bash
# Draws the eight frames of the progress animation (106 x 105 PNG): a ring of
# eight dots whose highlight moves one step per frame.
set -euo pipefail
out=${1:-$(dirname "$0")/../resources/progress}
mkdir -p "$out"
cx=53; cy=52; r=34; dot=8
shades=("#1f5fbf" "#4f82cf" "#7ea3dd" "#a9c3ea" "#cbdaf2" "#cbdaf2" "#cbdaf2" "#cbdaf2")
for f in 1 2 3 4 5 6 7 8; do
  args=()
  for i in 0 1 2 3 4 5 6 7; do
    # Dot i sits at angle i * 45 degrees, clockwise from the top.
    x=$(awk -v c=$cx -v r=$r -v i=$i 'BEGIN{printf "%.1f", c + r*sin(i*3.14159265/4)}')
    y=$(awk -v c=$cy -v r=$r -v i=$i 'BEGIN{printf "%.1f", c - r*cos(i*3.14159265/4)}')
    age=$(( ( (f - 1) - i + 8 ) % 8 ))
    ex=$(awk -v x=$x -v d=$dot 'BEGIN{printf "%.1f", x + d}')
    args+=(-fill "${shades[$age]}" -draw "circle $x,$y $ex,$y")
  done
  convert -size 106x105 xc:none "${args[@]}" -strip "PNG32:$out/progress_$f.png"
done
