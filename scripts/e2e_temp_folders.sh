#!/usr/bin/env bash
# End-to-end run, as a user who is not root, of what the start-up takes from
# the temporary folder (TMPDIR, one of the run's own), at 1920x1080 and
# 1366x768 (E2E_SIZE picks one). The one-click dialog's automatic gain curve
# is computed in a private folder that stays while the gain page shows it:
# the program is killed there, so that the folder is left as a killed run
# leaves it. Beside it the user has folders of the program's name shapes,
# each an hour old with a file inside: mirdale-<ended process>-survey and
# mirdale-Survey (0700), mirdale-report-<ended process>-backup (0755), and
# one made by mktemp -d -t mirdale-XXXXXX. The next start removes the killed
# run's folder and leaves the user's folders with their files.
# Screenshots tempfolders-SIZE-*.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots

# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"

program=$root/build/bin/mirdale
prepare_user_run "$program"
mkdir -p "$shots"

# Clicks at (x, y) of the one-click dialog's own area (under openbox the
# window's reported position leaves out its frame).
click_dialog() {
    xdotool mousemove --window "$(xdotool search --onlyvisible --name "一键处理" | head -1)" "$1" "$2" click 1
}

# The private folders of the program in $work/tmp, one a line.
private_folders() {
    find "$work/tmp" -mindepth 1 -maxdepth 1 -type d -newer "$work/started" -name 'mirdale-*' | sort
}

private_folder_made() { [ -n "$(private_folders)" ]; }

for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    tag=${size%x24}
    make_user_work tempfolders tmp
    trap end_user_work EXIT
    start_user_display "$size"
    /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$work"
    chown "$user:" "$work"/demo-*
    in_tmp="export TMPDIR=$work/tmp; cd $work;"

    touch "$work/started"
    start_as_user "$in_tmp"
    open_demo_profile
    one_click_dialog || fail "$tag: no one-click dialog"
    click_dialog 216 213; sleep 2                 # the gain step
    click_dialog 689 206; sleep 1                 # the gain type
    xdotool key End Up Return                     # "自动": the curve from the flow's output
    wait_until 20 private_folder_made || fail "$tag: no private folder while the gain page shows its curve"
    killed=$(private_folders)
    import -window root "$shots/tempfolders-$tag-1-gain.png"
    kill -KILL "$prog"
    wait_ended "$prog" 10 || fail "$tag: the program did not end"
    stop_program
    [ -d "$killed" ] || fail "$tag: the killed run's folder went with it"
    [ -f "$killed/.mirdale-folder" ] || fail "$tag: the killed run's folder has no mark"

    # The user's own folders, made as the user.
    ended_writer
    dead=${writer##*.}
    run_as_user "" bash -c '
        set -e
        cd "$0"
        for d in "mirdale-$1-survey" mirdale-Survey "mirdale-report-$1-backup"; do
            mkdir -m 0700 "$d"; echo "the user'"'"'s $d" >"$d/notes.txt"
        done
        chmod 0755 "mirdale-report-$1-backup"
        made=$(TMPDIR="$0" mktemp -d -t mirdale-XXXXXX)
        echo "the user'"'"'s mktemp" >"$made/notes.txt"
        touch -d "1 hour ago" mirdale-*/notes.txt mirdale-*' "$work/tmp" "$dead"
    users=$(find "$work/tmp" -mindepth 1 -maxdepth 1 -name 'mirdale-*' ! -path "$killed" | sort)
    expect_equal "$tag: the user's folders made" "$(wc -l <<<"$users")" 4
    before=$(cd "$work/tmp" && find . -path "./${killed##*/}" -prune -o -type f -print0 | sort -z | xargs -0 -r sha1sum)

    start_as_user "$in_tmp"
    wait_until 20 test ! -e "$killed" || fail "$tag: the killed run's folder stayed: $killed"
    import -window root "$shots/tempfolders-$tag-2-next-start.png"
    stop_program
    after=$(cd "$work/tmp" && find . -type f -print0 | sort -z | xargs -0 -r sha1sum)
    expect_equal "$tag: the user's folders and files after the start" "$after" "$before"
    echo "$tag: the killed run's ${killed##*/} went; the user's folders stayed:" $(cd "$work/tmp" && ls -d mirdale-*)
    end_user_work
done
end_checks
