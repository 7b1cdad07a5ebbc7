#!/usr/bin/env bash
# End-to-end run of the file dialogs in English as a user who is not root,
# under a private X display with a window manager (openbox). Run as root:
# root only prepares (the user "mirdale-e2e", made when missing), then the
# driver (tools/english_saves_driver.cpp) runs the main window as that user
# and the keyboard answers its real dialogs:
#  1. the palette's Load dialog, titled "Open Colour Value File": cancelled;
#  2. the layer thickness, proposed as "dune-Layer 1 Thickness.xlsx": "t"
#     typed over an earlier "t.xlsx", the question over the dialog titled as
#     the dialog, its title whole on the screen; "no" (its default) keeps the
#     earlier bytes;
#  3. the profile picture's dialog ("Save Image", "JPG Image"), cancelled;
#  4. the profile's dialog ("Save Profile"), cancelled;
#  5. two channels' workbooks into a folder that refuses them (typed into
#     the folder dialog): one notice names both with the reason.
# The driver itself shows the amplitude export's and the file split's dialogs.
# Screenshots go to build/screenshots/ (or $SHOTS) as english-saves-SIZE-*.png;
# E2E_SIZE picks one screen size, by default 1920x1080 and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
driver=$root/build/bin/mirdale_e2e_english_saves
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
prepare_user_run "$driver"
mkdir -p "$shots"

# The visible windows named exactly $1.
windows_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }
# Whether the save dialog and its question (titled as the dialog) both show.
question_shows() { [ "$(windows_named "Save Layer Thickness" | wc -l)" -ge 2 ]; }

snap() { sleep 0.8; import -window root "$shots/english-saves-$tag-$1.png"; }

for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    tag=${size%x24}
    make_user_work englishsaves data shots
    start_user_display "$size"
    trap end_user_work EXIT
    log=$work/driver.log
    run_as_user "export ASAN_OPTIONS=detect_leaks=0;" timeout 180 "$driver" "$work/data" "$work/shots" >"$log" 2>&1 &
    drive=$!

    wait_window "Open Colour Value File" 40 || fail "no Load dialog titled Open Colour Value File"
    snap 1-palette-load
    xdotool key Escape

    wait_window "Save Layer Thickness" 30 || fail "no Save Layer Thickness dialog"
    snap 2-thickness-dialog
    xdotool key ctrl+a
    xdotool type --delay 30 "t"
    xdotool key Return
    wait_until 10 question_shows || true
    expect_equal "windows named Save Layer Thickness" "$(windows_named "Save Layer Thickness" | wc -l)" 2
    snap 3-thickness-question
    xdotool key Return
    sleep 1
    expect_equal "windows named Save Layer Thickness after no" "$(windows_named "Save Layer Thickness" | wc -l)" 1
    xdotool key Escape

    wait_window "Save Image" 30 || fail "no Save Image dialog"
    snap 4-picture-dialog
    xdotool key Escape

    wait_window "Save Profile" 30 || fail "no Save Profile dialog"
    snap 5-profile-dialog
    xdotool key Escape

    wait_window "File Path" 30 || fail "no folder dialog"
    xdotool key ctrl+a
    xdotool type --delay 20 "$work/data/refusing"
    snap 6-folder-dialog
    xdotool key Return
    # A completion list may take the first Enter.
    sleep 1
    [ -n "$(windows_named "File Path")" ] && xdotool key Return
    wait_window "Notice" 15 || fail "no notice for the folder"
    expect_equal "notices" "$(windows_named Notice | wc -l)" 1
    snap 7-folder-notice
    xdotool key Return
    sleep 1
    expect_equal "notices after the first" "$(windows_named Notice | wc -l)" 0

    wait "$drive" || true
    for f in "$work/shots"/*.png; do
        [ -e "$f" ] && cp "$f" "$shots/english-saves-$tag-driver-$(basename "$f")"
    done
    cat "$log"
    expect_match "^done"

    earlier=$(sed -n 's/^earlier workbook: //p' "$log")
    expect_equal "after no" "$(sed -n 's/^after no: //p' "$log")" "$earlier"
    expect_text "refusing folder entries: "
    expect_no_match "^refusing folder entries: ."
    expect_match "^dialog: Export Amplitude - "
    expect_no_match "^opened "
    end_user_work
done
end_checks
echo "english saves: all checks passed"
