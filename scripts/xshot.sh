#!/usr/bin/env bash
# Runs a program under a private Xvfb display and saves a picture of the whole screen.
# usage: scripts/xshot.sh OUT.png SECONDS COMMAND [ARG...]
#   SECONDS: how long the program runs before the picture is taken; it is then ended.
#   XSHOT_SIZE: the screen, WIDTHxHEIGHTxDEPTH (default 1600x1000x24).
# Needs xvfb and imagemagick (scripts/install-deps.sh test installs them).
set -u
if [ $# -lt 3 ]; then
    echo "usage: $0 OUT.png SECONDS COMMAND [ARG...]" >&2
    exit 2
fi
out=$1 seconds=$2
shift 2
screen=${XSHOT_SIZE:-1600x1000x24}

# Xvfb picks a free display itself and writes its number to the pipe.
exec {dfd}<> <(:)
Xvfb -displayfd "$dfd" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -t 20 -u "$dfd" num || { echo "xshot: Xvfb did not start" >&2; kill "$xvfb" 2>/dev/null; exit 1; }
exec {dfd}<&-
log=$(mktemp /tmp/xshot-$num.XXXXXX.log)
DISPLAY=":$num" "$@" >"$log" 2>&1 &
prog=$!
trap 'kill "$prog" 2>/dev/null; wait "$prog" 2>/dev/null; kill "$xvfb" 2>/dev/null' EXIT
sleep "$seconds"
DISPLAY=":$num" import -window root "$out" && echo "screenshot: $out (program log: $log)"
