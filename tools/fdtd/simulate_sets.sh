#!/bin/sh
# Simulates the detector's training and validation scans (and the validation
# scenes without each of their rows, see own_echo.py).
#   tools/fdtd/simulate_sets.sh OUTDIR [TRAIN] [VAL] [TWO_ROWS] [ROWS_TRAIN] [ROWS_VAL] [VAL_FREE] [LONG_TRAIN] [LONG_VAL]
# Builds the simulator, writes the scenes and runs them on every core; a
# scan already simulated is kept, so an interrupted run can be started again.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:?usage: simulate_sets.sh OUTDIR [TRAIN] [VAL] [TWO_ROWS] [ROWS_TRAIN] [ROWS_VAL] [VAL_FREE] [LONG_TRAIN] [LONG_VAL]}
train=${2:-500}
val=${3:-60}
two_rows=${4:-0}  # further training slabs that always hold a second row
rows_train=${5:-0}  # slabs with evenly laid rows whose tails cross
rows_val=${6:-0}
val_free=${7:-30}  # target-free validation scenes
long_train=${8:-0}  # such slabs over long lines
long_val=${9:-0}
g++ -O3 -march=native -std=c++17 -o "$here/gprsim" "$here/gprsim.cpp"
/usr/bin/python3 "$here/make_scenes.py" "$out" --train "$train" --val "$val" --train-two-rows "$two_rows" \
    --train-rows "$rows_train" --val-rows "$rows_val" --val-free "$val_free" \
    --train-long "$long_train" --val-long "$long_val"
# the validation scenes again without each row, to judge visibility by a target's own echo
/usr/bin/python3 "$here/own_echo.py" "$out" --set val
jobs=${SIM_JOBS:-$(nproc)}
ls "$out" | sed -n 's/\.scene$//p' | sort -t_ -k1,1r -k2,2 |
    while read -r name; do
        [ -f "$out/$name.f32" ] || echo "$name"
    done |
    xargs -P "$jobs" -I{} nice -n 19 "$here/gprsim" "$out/{}.scene" "$out/{}.f32"
