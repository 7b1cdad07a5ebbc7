#!/usr/bin/env bash
# End-to-end check under a private X display of what the sweeps of leftovers
# take and what programs started from the ribbon inherit.
# - A noted data folder holds the user's survey.grd.part and notes.grd.part
#   and four hidden files without a writer tag (an hour old), and a dead
#   writer's hidden working copy: after the start the user's files are there
#   and the working copy is gone.
# - A one-click run of the demo profile with the user's dl.grd.part and the
#   same four hidden files in its (noted) batch folder: the output is made
#   and the user's files stay.
# - The paint command of the ribbon, set to a script that writes the ignored
#   signals of its own status: SIGXFSZ (25) is not among them.
# Screenshots go to build/screenshots/ (or $SHOTS) as leftovers-SIZE-*.png;
# E2E_SIZE picks one screen size, by default the run is made at 1920x1080
# and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}

# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"

if [ "${1:-}" = "--drive" ]; then
    drive_screen "$2"
    start_mirdale
    import -window root "$shots/leftovers-$tag-1-start.png"
    ls -A "$work/data" | LC_ALL=C sort >"$work/data-after-start"
    xdotool mousemove 1063 70 click 1                  # home page: paint
    wait_file "$work/paint.sigign" 10 || true
    import -window root "$shots/leftovers-$tag-2-paint.png"
    open_demo_profile
    one_click_dialog
    import -window root "$shots/leftovers-$tag-3-dialog.png"
    click_in "一键处理" 378 518                         # confirm: the flow on this profile
    wait_file "$work/批量处理/demo-L1-B00.grd" 60 && wait_file "$work/批量处理/demo-L2-B00.dpm" 60 || true
    sleep 3
    import -window root "$shots/leftovers-$tag-4-one-click.png"
    ls -A "$work/批量处理" >"$work/batch-after-run"
    echo "driven" >"$work/driven"
    sleep 60
    exit 0
fi

# Hidden names that no writer of this program makes (no writer tag).
hidden=".budget.xlsx.1a2b3c4d.tmp .notes.docx.1a2b3c4d.part .photo-1.jpg.1a2b3c4d.part .table-2.csv.1a2b3c4d.part"

data_with_leftovers() {
    local w=$1 writer
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$w"
    mkdir -p "$w/data" "$w/批量处理" "$w/home/Vesk/Mirdale"
    ended_writer
    printf 'half' >"$w/data/.line-P00.grd.$writer.0123abcd.part"
    printf 'survey download' >"$w/data/survey.grd.part"
    printf 'notes download' >"$w/data/notes.grd.part"
    printf 'download' >"$w/批量处理/dl.grd.part"
    for name in $hidden; do
        printf "the user's" >"$w/data/$name"
        printf "the user's" >"$w/批量处理/$name"
    done
    touch -d '1 hour ago' "$w/data/"* "$w/data/".*.* "$w/批量处理/dl.grd.part" "$w/批量处理/".*.*
    printf '[General]\nfolders=%s, %s\n' "$w/data" "$w/批量处理" >"$w/home/Vesk/Mirdale/leftovers.ini"
    cat >"$w/sigign.sh" <<SCRIPT
#!/bin/sh
while read -r key value; do
  [ "\$key" = SigIgn: ] && echo "\$value" >"$w/paint.tmp" && mv "$w/paint.tmp" "$w/paint.sigign"
done </proc/self/status
SCRIPT
    chmod +x "$w/sigign.sh"
    printf '[General]\npaintProgram=%s\n' "$w/sigign.sh" >"$w/home/Vesk/Mirdale.conf"
}

for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    tag=${size%x24}
    mkdir -p "$shots"
    export E2E_SIZE=$size
    drive_under_xvfb "leftovers-$tag-end.png" 90 "$0" data_with_leftovers
    [ -e "$work/driven" ] || { echo "the run did not finish" >&2; exit 1; }
    # The start: the user's files stay, the dead writer's working copy goes.
    [ "$(cat "$work/data-after-start")" = "$(printf '%s\n' $hidden notes.grd.part survey.grd.part | LC_ALL=C sort)" ] ||
        { echo "data folder after the start:" >&2; cat "$work/data-after-start" >&2; exit 1; }
    # The one-click run: its outputs are made and the download stays.
    grep -qx 'demo-L1-B00.grd' "$work/batch-after-run" || { echo "no one-click output" >&2; exit 1; }
    grep -qx 'dl.grd.part' "$work/batch-after-run" || { echo "dl.grd.part was removed" >&2; exit 1; }
    [ "$(cat "$work/批量处理/dl.grd.part")" = download ] || { echo "dl.grd.part changed" >&2; exit 1; }
    for name in $hidden; do
        [ "$(cat "$work/批量处理/$name")" = "the user's" ] || { echo "$name was taken from the batch folder" >&2; exit 1; }
    done
    # The paint program: SIGXFSZ (25) not ignored.
    [ -s "$work/paint.sigign" ] || { echo "the paint program did not start" >&2; exit 1; }
    ignored=$((16#$(cat "$work/paint.sigign")))
    (( (ignored >> 24) & 1 )) && { echo "the paint program ignores SIGXFSZ" >&2; exit 1; }
    echo "$tag: start kept $(tr '\n' ' ' <"$work/data-after-start")and took the working copy;" \
        "one-click left: $(tr '\n' ' ' <"$work/batch-after-run");" \
        "paint's SigIgn $(cat "$work/paint.sigign") (SIGXFSZ clear) (see $shots/leftovers-$tag-*.png)"
    rm -rf "$work"
done
