#!/usr/bin/env bash
# End-to-end run, as a user who is not root, of where the program keeps its
# private folders and of what it leaves in the temporary folder (TMPDIR, one
# of the run's own), at 1920x1080 and 1366x768 (E2E_SIZE picks one). The
# one-click dialog's automatic gain curve is computed in a private folder
# that stays while the gain page shows it.
#  1. TMPDIR is the user's own folder: the private folder is made there. The
#     program is killed on the gain page, so the folder stays as a killed run
#     leaves it; the user renames it mirdale-keep-survey and puts a file in
#     it, and has folders of the program's name shapes beside it (0700, 0755,
#     mktemp -d -t mirdale-XXXXXX), each an hour old with a file inside. The
#     next start leaves every folder and file as it was: the program does not
#     sweep the temporary folder.
#  2. TMPDIR is open to all without the sticky bit, and another user (nobody)
#     swaps every entry of the program's names there for a link to a folder
#     of the user's own, over and over while the gain page is shown: the
#     private folder is made in the user's own ~/.cache/Vesk/Mirdale/temp
#     instead, readable by the user alone; the user's folder keeps its files,
#     byte for byte, and gets none of the program's.
# Screenshots tempfolders-SIZE-*.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots

# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"

program=$root/build/bin/mirdale
prepare_user_run "$program"
id -u nobody >/dev/null 2>&1 || { echo "no user nobody to stand for another user" >&2; exit 2; }
mkdir -p "$shots"

# Clicks at (x, y) of the one-click dialog's own area (under openbox the
# window's reported position leaves out its frame).
click_dialog() {
    xdotool mousemove --window "$(xdotool search --onlyvisible --name "一键处理" | head -1)" "$1" "$2" click 1
}

# The program's private folders made since the run started in $1, one a line.
private_folders() {
    find "$1" -mindepth 1 -maxdepth 1 -type d -newer "$work/started" -name 'mirdale-*' | sort
}

private_folder_in() { [ -n "$(private_folders "$1")" ]; }

# Opens the one-click dialog on the demo profile and its gain page with the
# automatic curve, which is computed in a private folder.
gain_page() {
    open_demo_profile
    one_click_dialog || fail "$tag: no one-click dialog"
    click_dialog 216 213; sleep 2                 # the gain step
    click_dialog 689 206; sleep 1                 # the gain type
    xdotool key End Up Return                     # "自动": the curve from the flow's output
}

# Every file under $1 (whose path matches $2 when given) with its sha1, by
# relative path.
digest_of() { (cd "$1" && find . -type f -path "${2:-*}" -print0 | sort -z | xargs -0 -r sha1sum); }

for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    tag=${size%x24}
    make_user_work tempfolders tmp open survey
    trap end_user_work EXIT
    start_user_display "$size"
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$work"
    chown "$user:" "$work"/demo-*

    # 1. A killed run's folder and the user's folders stay through the next start.
    touch "$work/started"
    start_as_user "export TMPDIR=$work/tmp; cd $work;"
    gain_page
    wait_until 20 private_folder_in "$work/tmp" || fail "$tag: no private folder in TMPDIR on the gain page"
    killed=$(private_folders "$work/tmp")
    import -window root "$shots/tempfolders-$tag-1-gain.png"
    kill -KILL "$prog"
    wait_ended "$prog" 10 || fail "$tag: the program did not end"
    stop_program
    [ -d "$killed" ] || fail "$tag: the killed run's folder went with it"

    ended_writer
    dead=${writer##*.}
    run_as_user "" bash -c '
        set -e
        cd "$0"
        mv "$2" mirdale-keep-survey
        echo "the user'"'"'s notes" >mirdale-keep-survey/notes.txt
        for d in "mirdale-$1-survey" mirdale-Survey "mirdale-report-$1-backup"; do
            mkdir -m 0700 "$d"; echo "the user'"'"'s $d" >"$d/notes.txt"
        done
        chmod 0755 "mirdale-report-$1-backup"
        made=$(TMPDIR="$0" mktemp -d -t mirdale-XXXXXX)
        echo "the user'"'"'s mktemp" >"$made/notes.txt"
        touch -d "1 hour ago" mirdale-*/* mirdale-*' "$work/tmp" "$dead" "$killed"
    folders_before=$(cd "$work/tmp" && find . -mindepth 1 -maxdepth 1 -name 'mirdale-*' | sort)
    expect_equal "$tag: the user's folders made" "$(wc -l <<<"$folders_before")" 5
    before=$(digest_of "$work/tmp" './mirdale-*')

    start_as_user "export TMPDIR=$work/tmp; cd $work;"
    import -window root "$shots/tempfolders-$tag-2-next-start.png"
    stop_program
    expect_equal "$tag: the temporary folder's folders after the start" \
        "$(cd "$work/tmp" && find . -mindepth 1 -maxdepth 1 -name 'mirdale-*' | sort)" "$folders_before"
    expect_equal "$tag: the files there after the start" "$(digest_of "$work/tmp" './mirdale-*')" "$before"
    echo "$tag: after the next start the temporary folder still holds:" $(cd "$work/tmp" && ls -d mirdale-*)

    # 2. A temporary folder open to all without the sticky bit.
    chmod 0777 "$work/open"
    run_as_user "" bash -c 'for n in 1 2 3; do echo "the user'"'"'s survey $n" >"$0/line-$n.txt"; done' "$work/survey"
    theirs=$(digest_of "$work/survey")
    own=$work/home/.cache/Vesk/Mirdale/temp
    rm -f "$work/swapped"
    # Another user turns every name of the program's there into a link to the
    # user's folder, 3,000 rounds at most and 120 s at most.
    runuser -u nobody -- timeout 120 bash -c '
        for ((round = 0; round < 3000; round++)); do
            for d in "$0"/mirdale-*; do
                [ -d "$d" ] && [ ! -L "$d" ] || continue
                mv "$d" "$d.moved" 2>/dev/null && ln -s "$1" "$d" && echo "$d" >>"$2"
            done
            sleep 0.02
        done' "$work/open" "$work/survey" "$work/swapped" 2>/dev/null &
    swapper=$!
    touch "$work/started"
    start_as_user "export TMPDIR=$work/open; cd $work;"
    gain_page
    wait_until 20 private_folder_in "$own" || fail "$tag: no private folder in the user's own $own"
    made=$(private_folders "$own")
    import -window root "$shots/tempfolders-$tag-3-open-temp.png"
    expect_equal "$tag: the private folder's mode" "$(stat -c '%a %U' "$made")" "700 $user"
    stop_program
    kill "$swapper" 2>/dev/null || true
    wait "$swapper" 2>/dev/null || true
    expect_equal "$tag: private folders in the open folder" "$(find "$work/open" -mindepth 1 -name 'mirdale-*')" ""
    expect_equal "$tag: the user's folder after the run" "$(digest_of "$work/survey")" "$theirs"
    echo "$tag: the private folder ${made##*/} was made in $own, not in the open TMPDIR"
    end_user_work
done
end_checks
