#!/usr/bin/env bash
# End-to-end check under a private X display: open a generated two-channel
# profile, compose and preview its one-click flow, add two more generated
# files for batch processing, run the flow and read the result's history.
# Screenshots go to build/screenshots/oneclick-*.png.
#
# Then, at 1920x1080 and 1366x768 (E2E_SIZE picks one), runs that stop or
# fail (screenshots oneclick-stops-SIZE-*.png), with a finished output
# demo-L1-B01.grd, the user's demo-L1-B01.rst and .dpm and a dead writer's
# hidden copy of demo-L1-B01.grd in the batch folder:
# - the program's file-size limit (ulimit -f) lets the first channel's run
#   through and stops the second channel's copy: one message, no document
#   opens, the first channel's output and the user's files stay;
# - with the limit lifted, the user stops the run (Escape, then Yes) while
#   the second channel runs: nothing opens, the first channel's output stays;
# - and while a file added for batch processing runs: both channels'
#   outputs stay.
#
# Then, at the same sizes, a run on the demo profile with an ".idx" track
# beside each channel file (a local tile server stands in for the tile
# service, as in scripts/e2e_map.sh): the flow keeps the traces in place, so
# each output gets its channel's ".idx" byte for byte and the result opens
# with the track on its map (screenshots oneclick-track-SIZE-*.png).
# E2E_PART=stops runs only the stop runs, E2E_PART=track only the track
# runs, E2E_PART=main only the first run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots

# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"

demo_and_more() {
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1"
    mkdir -p "$1/more"
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1/more" "more-"
}

# The demo profile with an ".idx" track beside each channel file.
demo_with_tracks() {
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$1"
    /usr/bin/python3 "$root/scripts/make_demo_track.py" "$1/demo-L1.idx" 1500
    /usr/bin/python3 "$root/scripts/make_demo_track.py" "$1/demo-L2.idx" 1500 104.07284 30.57899
}

# Repeats the traces of a data file until it holds times as many.
lengthen() {
    /usr/bin/python3 -c 'import sys; d=open(sys.argv[1],"rb").read(); open(sys.argv[1],"wb").write(d[:1024]+d[1024:]*int(sys.argv[2]))' "$1" "$2"
}

# The demo profile with a second channel of 48000 traces, a finished output
# of the first channel beside the user's results and history and a dead
# writer's hidden copy of it, and a long file to add to the second channel.
make_stop_fixture() {
    local w=$1 writer
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$w"
    lengthen "$w/demo-L2.grd" 32
    mkdir -p "$w/more" "$w/批量处理"
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$w/more" "more-"
    lengthen "$w/more/more-2.grd" 32
    cp "$w/demo-L1.grd" "$w/批量处理/demo-L1-B01.grd"
    printf "the user's results" >"$w/批量处理/demo-L1-B01.rst"
    printf "the user's history" >"$w/批量处理/demo-L1-B01.dpm"
    ended_writer
    printf 'half' >"$w/批量处理/.demo-L1-B01.grd.$writer.0123abcd.part"
    touch -d '1 hour ago' "$w/批量处理/"* "$w/批量处理/".*.part
}

# From the confirm button's menu just opened: "add other files", and the
# files $1 (as typed into the file dialog) of $work/more added.
add_more_files() {
    sleep 1
    xdotool key Down Down Return                    # add other files
    sleep 2
    click_in "选择文件" 170 655                      # add
    sleep 2
    xdotool type --delay 20 "$work/more"; xdotool key Return
    sleep 1
    xdotool type --delay 20 "$1"; xdotool key Return
    sleep 2
}
# The user stops the run in the progress window: Escape, then Yes.
stop_run() {
    xdotool search --onlyvisible --name "^批量处理\$" windowfocus --sync
    xdotool key Escape
    wait_window "询问" 10
    xdotool search --onlyvisible --name "^询问\$" windowfocus --sync
    xdotool key Return
    import -window root "$shots/oneclick-stops-$tag-$1-stopping.png"
    wait_gone "批量处理" 60
    sleep 2
}

if [ "${1:-}" = --drive ] && [ "${3:-}" = stops ]; then
    drive_screen "$2"
    # The copies the flow's pages make (at most 10000 traces) fit under the
    # limit, the second channel's whole copy (48000 traces) does not.
    start_mirdale_limited 11000
    open_demo_profile
    # 1. The second channel's copy fails.
    one_click_dialog
    click_in "一键处理" 378 518                      # confirm: this file only
    wait_window "提示" 120
    sleep 1
    import -window root "$shots/oneclick-stops-$tag-1-failed.png"
    xdotool key Return                              # the message's OK
    wait_gone "批量处理" 60
    sleep 2
    import -window root "$shots/oneclick-stops-$tag-2-after-failure.png"
    ls -A "$work/批量处理" >"$work/after-failure"
    # Room again: the limit lifted.
    prlimit --pid "$app" --fsize=unlimited
    # 2. Stopped while the second channel runs.
    one_click_dialog
    click_in "一键处理" 378 518
    wait_file "$work/批量处理/demo-L1-B03.grd" 120
    stop_run 3
    import -window root "$shots/oneclick-stops-$tag-4-stopped.png"
    ls -A "$work/批量处理" >"$work/after-stop"
    # 3. Stopped while the file added to the second channel runs.
    one_click_dialog
    click_in "一键处理" 466 518                      # confirm's menu
    add_more_files '"more-2.grd"'
    import -window root "$shots/oneclick-stops-$tag-5-added.png"
    click_in "选择文件" 400 655                      # confirm
    wait_file "$work/批量处理/demo-L2-B00.dpm" 120
    stop_run 6
    import -window root "$shots/oneclick-stops-$tag-7-stopped.png"
    ls -A "$work/批量处理" >"$work/after-added-stop"
    ls -A "$work/more" >"$work/more-after-added-stop"
    echo driven >"$work/driven"
    sleep 300
    exit 0
fi

if [ "${1:-}" = --drive ] && [ "${3:-}" = track ]; then
    drive_screen "$2"
    start_tile_server
    mkdir -p "$work/home/Vesk"
    { echo '[General]'; tile_hosts; } >"$work/home/Vesk/Mirdale.conf"
    start_mirdale
    trap 'kill $app $server 2>/dev/null' EXIT
    open_demo_profile
    sleep 2
    import -window root "$shots/oneclick-track-$tag-1-source.png"
    one_click_dialog
    click_in "一键处理" 378 518                      # confirm: this file only
    wait_file "$work/批量处理/demo-L2-B00.grd" 120
    wait_gone "批量处理" 60
    sleep 5                                         # the result's window and map tiles
    import -window root "$shots/oneclick-track-$tag-2-result.png"
    ls -A "$work/批量处理" >"$work/after-track"
    echo driven >"$work/driven"
    kill "$app" "$server" 2>/dev/null || true
    exit 0
fi

check_track() {
    local w=$1 tag=$2 c
    [ -e "$w/driven" ] || { echo "$tag: the track run did not finish" >&2; exit 1; }
    for c in 1 2; do
        cmp "$w/demo-L$c.idx" "$w/批量处理/demo-L$c-B00.idx" ||
            { echo "$tag: demo-L$c-B00.idx is not the source's" >&2; cat "$w/after-track" >&2; exit 1; }
    done
    echo "$tag: both outputs got their channel's .idx; the result's map shows the track" \
        "($shots/oneclick-track-$tag-2-result.png)"
}

check_stops() {
    local w=$1 tag=$2
    [ -e "$w/driven" ] || { echo "$tag: the stop runs did not finish" >&2; exit 1; }
    local theirs="demo-L1-B01.dpm
demo-L1-B01.grd
demo-L1-B01.rst"
    expect_same "$tag: after-failure" "$(cat "$w/after-failure")" "$theirs
demo-L1-B02.dpm
demo-L1-B02.grd"
    expect_same "$tag: after-stop" "$(cat "$w/after-stop")" "$theirs
demo-L1-B02.dpm
demo-L1-B02.grd
demo-L1-B03.dpm
demo-L1-B03.grd"
    expect_same "$tag: after-added-stop" "$(cat "$w/after-added-stop")" "$theirs
demo-L1-B02.dpm
demo-L1-B02.grd
demo-L1-B03.dpm
demo-L1-B03.grd
demo-L1-B04.dpm
demo-L1-B04.grd
demo-L2-B00.dpm
demo-L2-B00.grd"
    expect_same "$tag: more-after-added-stop" "$(cat "$w/more-after-added-stop")" "more-1.grd
more-2.grd"
    end_checks
    [ "$(cat "$w/批量处理/demo-L1-B01.rst")" = "the user's results" ] || { echo "$tag: results changed" >&2; exit 1; }
    [ "$(cat "$w/批量处理/demo-L1-B01.dpm")" = "the user's history" ] || { echo "$tag: history changed" >&2; exit 1; }
    echo "$tag: after a failed second channel and two stops the outputs made and the user's files" \
        "stayed, the dead writer's copy went (the screenshots show no new document:" \
        "$shots/oneclick-stops-$tag-*.png)"
}

if [ "${1:-}" != "--drive" ]; then
    if [ "${E2E_PART:-}" != stops ]; then
        E2E_SIZE=1600x1000x24 drive_under_xvfb oneclick-8-end.png 75 "$0" demo_and_more
        ls "$work"/批量处理/demo-L1-B00.grd "$work"/more/批量处理/more-2-B00.grd
        rm -rf "$work"
    fi
    [ "${E2E_PART:-}" != main ] || exit 0
    sizes=${E2E_SIZE:-1920x1080x24 1366x768x24}
    if [ "${E2E_PART:-}" != stops ]; then
        for size in $sizes; do
            export E2E_SIZE=$size
            drive_work demo_with_tracks
            drive_in_work "oneclick-track-${size%x24}-end.png" 60 "$0" track || true
            check_track "$work" "${size%x24}"
            rm -rf "$work"
        done
        [ "${E2E_PART:-}" != track ] || exit 0
    fi
    for size in $sizes; do
        export E2E_SIZE=$size
        drive_work make_stop_fixture
        drive_in_work "oneclick-stops-${size%x24}-end.png" 200 "$0" stops || true
        check_stops "$work" "${size%x24}"
        rm -rf "$work"
    done
    exit 0
fi

work=$2
start_with_demo_profile
one_click_dialog
xdotool mousemove 620 313 click 1               # the filter step: its page
sleep 1
import -window root "$shots/oneclick-1-dialog.png"
xdotool mousemove 553 706 click 1               # preview
sleep 6
import -window root "$shots/oneclick-2-preview.png"
xdotool mousemove 553 706 click 1               # undo
sleep 3
xdotool mousemove 872 706 click 1               # confirm's menu
add_more_files '"more-1.grd" "more-2.grd"'
import -window root "$shots/oneclick-3-files.png"
click_in "选择文件" 400 655                      # confirm
sleep 0.3
import -window root "$shots/oneclick-4-progress.png"
sleep 20
import -window root "$shots/oneclick-5-result.png"
xdotool mousemove 98 15 click 1                 # home page
sleep 1
import -window root "$shots/oneclick-6-home.png"
xdotool mousemove 279 67 click 1     # processing history
sleep 3
import -window root "$shots/oneclick-7-history.png"
xdotool key Escape
sleep 1
kill $app
