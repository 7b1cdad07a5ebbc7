# Shared steps of the end-to-end scripts (sourced; needs $root and $work).
# The clicks are screen positions of the default 1600x1000 screen.

# Starts Mirdale with its settings under $work/home and opens the generated
# demo profile through the open-file dialog; $app is the program's process.
start_with_demo_profile() {
    # A private IPC namespace keeps the single-instance guard of another
    # running Mirdale out of the way.
    local run=()
    if unshare -i true 2>/dev/null; then run=(unshare -i); fi
    HOME=$work/home XDG_CONFIG_HOME=$work/home "${run[@]}" "$root/build/bin/mirdale" &
    app=$!
    trap 'kill $app 2>/dev/null' EXIT
    sleep 5
    xdotool mousemove 115 92 click 1                # Home page: open file
    sleep 2
    xdotool type --delay 20 "$work"; xdotool key Return
    sleep 1
    xdotool type --delay 20 '"demo-L1.grd" "demo-L2.grd"'; xdotool key Return
    sleep 5
}
