#!/usr/bin/env bash
# End-to-end check under a private X display: exports that fail keep the
# earlier export whole. The generated two-channel profile is exported as
# pictures (500 traces a picture); a picture left by a killed export is put
# beside them and the name of a later picture is taken by a folder; the
# export again with 300 traces a picture fails on that name, and the
# earlier pictures are checked to be unchanged, the leftover gone and no
# picture of the failed run left. Then the amplitude export is pointed at a
# path that is a file. A workbook's working file in a folder the journal
# notes, left by a killed run, is checked to be gone after the start-up; a
# folder named as a report's picture folder but without the program's mark
# (the user's) stays with its file. Screen size: E2E_SIZE (default 1600x1000x24);
# screenshots go to E2E_SHOTS (default build/screenshots/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${E2E_SHOTS:-$root/build/screenshots}
tag=${E2E_SIZE:-1600x1000x24}
tag=${tag%x*}
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"

name=demo-L1-demo-L2

# The demo profile in $1, and what a killed run left: a workbook's working
# file in a folder the journal notes, and a picture folder of a process that
# is gone. Working files name this computer and a process that has ended
# ($1/writer).
killed_run_leftovers() {
    local writer
    demo_with_tmp "$1"
    ended_writer
    echo "$writer" >"$1/writer"
    mkdir -p "$1/stale" "$1/home/Vesk/Mirdale" "$1/tmp/mirdale-report-999999-a1B2c3"
    printf "the user's" >"$1/tmp/mirdale-report-999999-a1B2c3/notes.txt"
    printf 'left' > "$1/stale/.old.xlsx.$writer.0123abcd.part"
    touch -d '1 hour ago' "$1/stale/.old.xlsx.$writer.0123abcd.part"   # fresh ones may be another computer's
    printf 'mine' > "$1/stale/old.xlsx"
    printf '[General]\nfolders=%s\n' "$1/stale" > "$1/home/Vesk/Mirdale/leftovers.ini"
}

if [ "${1:-}" != "--drive" ]; then
    drive_under_xvfb "exportfail-$tag-end.png" 75 "$0" killed_run_leftovers
    dead=$(cat "$work/writer").0123abcd.part
    top="$work/$name-图形图像/$name-导出剖面"
    ls -A "$top"/CH01 "$top"/CH02
    # The earlier pictures are whole, the killed run's leftover went, and
    # nothing of the failed run stayed.
    (cd "$top" && md5sum -c "$work/before.md5")
    [ ! -e "$top/CH01/.$name-1-9.jpg.$dead" ]
    [ "$(ls -A "$top/CH01")" = "$(printf '%s\n' "$name-1-1.jpg" "$name-1-2.jpg" "$name-1-3.jpg")" ]
    [ -d "$top/CH02/$name-2-5.jpg" ]
    [ ! -e "$work/occupied/$name-导出振幅" ]
    echo "earlier export whole"
    [ ! -e "$work/stale/.old.xlsx.$dead" ] && [ -f "$work/stale/old.xlsx" ]
    [ "$(cat "$work/tmp/mirdale-report-999999-a1B2c3/notes.txt")" = "the user's" ]
    echo "leftovers of a killed run removed at start-up; the unmarked folder stayed"
    exit 0
fi

work=$2
dead=$(cat "$work/writer").0123abcd.part
export TMPDIR=$work/tmp
start_with_demo_profile

# Exports the profile as pictures of $1 traces each.
export_pictures() {
    click 32 14 1.5                              # application menu
    click 68 220 2                               # export profile
    click_in "导出图像" 419 291 "--repeat 3 1"; sleep 0.3
    xdotool type --delay 30 "$1"; sleep 0.5
    import -window root "$shots/exportfail-$tag-dialog-$1.png"
    click_in "导出图像" 107 343; sleep 8         # confirm: the job runs
}
top="$work/$name-图形图像/$name-导出剖面"
export_pictures 500
import -window root "$shots/exportfail-$tag-first.png"
xdotool key Return; sleep 1
(cd "$top" && md5sum CH01/* CH02/* > "$work/before.md5")
printf 'left' > "$top/CH01/.$name-1-9.jpg.$dead"    # a killed export's picture
touch -d '1 hour ago' "$top/CH01/.$name-1-9.jpg.$dead"
mkdir "$top/CH02/$name-2-5.jpg"                              # a name taken by a folder
export_pictures 300
import -window root "$shots/exportfail-$tag-failed.png"      # "保存图片…失败！- 073"
xdotool key Return; sleep 1.5
import -window root "$shots/exportfail-$tag-after.png"
xdotool key Return; sleep 1

# The amplitude export into a path that is a file.
printf 'a file' > "$work/occupied"
click 32 14 1.5                                  # application menu
click 68 261 2                                   # export amplitude
import -window root "$shots/exportfail-$tag-ampdialog.png"
click_in "导出振幅" 270 29 "--repeat 3 1"; sleep 0.3
xdotool key ctrl+a; xdotool type --delay 20 "$work/occupied"; sleep 0.5
click_in "导出振幅" 120 231; sleep 5
import -window root "$shots/exportfail-$tag-amplitude.png"   # "创建文件夹…失败！- 087"
xdotool key Return; sleep 1
import -window root "$shots/exportfail-$tag-amplitude-after.png"
