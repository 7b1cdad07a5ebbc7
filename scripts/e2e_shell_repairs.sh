#!/usr/bin/env bash
# End-to-end run under a private X display of the shell's repairs: the
# program starts without connection warnings; Default after another style
# (a light one, a dark one) shows the title row and its logo badge as at
# start; the field-file conversion refuses a file without a whole trace with
# the reason; a new project that runs out of room leaves no folders behind; a
# one-click run removes the copy a killed run left in its batch folder; an
# anomaly report that no program can show says where it was written. The
# logo badge reads on the title row under every style (repairs-badges.png).
# Under a window manager (openbox), a style chosen through the Options menu
# shows the screen a start under that style shows, Default after a dark style
# included, also with an open profile from a first start (style-menu-*.png
# against style-restart-*.png). The real program (--live below) is driven
# with xdotool: a style chosen in the menu against a restart, and the tool
# panel folded by its ^ button with a profile open.
# Screenshots go to build/screenshots/ (or $SHOTS) as
# shell-repairs-SIZE/repairs-*.png; E2E_SIZE picks one screen size, by
# default the run is made at 1920x1080 and 1366x768. Run as root: root only
# prepares (the user "mirdale-e2e", made when missing; the folders; a small
# file system, where one can be mounted; the displays), the driver
# (tools/shell_repairs_driver.cpp) and the program run as that user.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
program=$root/build/bin/mirdale
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"

# "--live WORK DIR": the real program as the user under openbox on this
# display (start_user_display), driven with the pointer and the keys; its
# settings are those its own closes write.
# A style chosen through the Options menu against a restart under it, from a
# first start and from a start after a close under the first-start style;
# the style menu at a first start (live-first-menu.png); the tool panel
# folded by its ^ button with a profile open (live-panel-*.png).
if [ "${1:-}" = --live ]; then
    work=$2 dir=$3
    log=$work/live.log
    : >"$log"
    eval "$(xdotool getdisplaygeometry --shell)"
    # The window's close button; the program writes its settings and ends.
    close() {
        xdotool mousemove $((WIDTH - 20)) 14 click 1
        wait_ended "$app" 10 && return
        echo "the program did not end" >>"$log"
        kill "$app"
    }
    # Opens the style menu of the Options menu and goes down the keys given.
    menu() {
        xdotool mousemove $((WIDTH - 264)) 14 click 1
        sleep 0.8
        for key in Down Down Down Right "$@"; do xdotool key "$key"; sleep 0.3; done
    }
    settle_shot() {
        xdotool mousemove $((WIDTH / 2)) $((HEIGHT - 1))
        sleep 2
        import -window root "$dir/$1"
    }
    # Down keys from Default to the sub-menu, then to the style in it.
    vsdark="Down Down Down Right Down Down"
    psblack="Down Down Right Down Down Down"
    for case in "first:vsdark" "closed:vsdark" "closed:psblack"; do
        from=${case%%:*} style=${case#*:}
        rm -rf "$work/home"
        user_folders home/.config
        if [ "$from" = closed ]; then start_as_user; close; fi
        start_as_user
        if [ "$from" = first ] && [ "$style" = vsdark ]; then
            # The style in force at a first start is marked: Office 2016, Colorful.
            menu Down Down Down Down Down Down Down Down Right
            sleep 0.8
            import -window root "$dir/live-first-menu.png"
            xdotool key Escape Escape Escape
            sleep 0.5
        fi
        # shellcheck disable=SC2086
        menu ${!style} Return
        settle_shot "live-$from-$style-menu.png"
        close
        grep -o '^style=.*' "$work/home/.config/Vesk/Mirdale.conf" >>"$log"
        start_as_user
        settle_shot "live-$from-$style-restart.png"
        close
        echo "style $style chosen after a start ($from) against a restart:" \
            "$(differing "$dir/live-$from-$style-menu.png" "$dir/live-$from-$style-restart.png") pixels differ" >>"$log"
    done

    # A profile open, the tool panel folded by its ^ button and unfolded.
    run_as_user "" /usr/bin/python3 "$root/scripts/make_demo_profile.py" "$work/data" >/dev/null
    start_as_user
    work=$work/data open_demo_profile
    sleep 1
    settle_shot live-panel-shown.png
    fold=${E2E_FOLD_BUTTON:-296 183}
    # shellcheck disable=SC2086
    xdotool mousemove $fold click 1
    settle_shot live-panel-folded.png
    # shellcheck disable=SC2086
    xdotool mousemove $fold click 1
    settle_shot live-panel-unfolded.png
    close
    echo "live done" >>"$log"
    exit 0
fi
prepare_user_run
for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    dir="$shots/shell-repairs-${size%x*}"
    mkdir -p "$dir"
    make_user_work repairs data shots
    # A small file system that the new project fills up, where one can be
    # mounted; the driver limits its file size otherwise.
    mount_user_disk 64k
    start_user_display "$size"
    trap end_user_work EXIT
    run_driver_as_user "$dir/repairs-end.png" 90 "${full:+export E2E_FULL_DISK=$full;}" \
        "$root/build/bin/mirdale_e2e_shell_repairs" "$work/data" "$work/shots"
    cat "$log"
    cp "$work"/shots/*.png "$dir/"
    expect_match "^done"
    expect_match "^connection warnings at start-up: 0$"
    expect_match "^connection warnings: 0$"
    start=$(sed -n 's/^start style: Office2016Colorful, title row \(#[0-9a-f]*\)$/\1/p' "$log")
    [ -n "$start" ] || fail "no title row of the start style"
    for other in Office2013White Office2016Black; do
        expect_match "^style $other: title row "
        expect_no_match "^style $other: title row $start$"
        expect_match "^Default after $other: title row $start, badge as at start 1$"
    done
    # The refusal names the file and says why; the sound file is converted.
    expect_match "^message: 提示|打开数据文件.*/field/P2.grd失败！- 052$"
    expect_match "^没有完整的数据道：文件头后只有100字节，每道512字节$"
    expect_match "^field copies: F1-P.grd$"
    # One message: what failed, that no project was made; no folder is left.
    expect_match "^message: 提示|拷贝文件.*/projects/T/雷达数据/A.grd失败！- 042$"
    expect_match "^项目.*/projects/T/T.prj未创建，本次拷贝的文件均已删除！"
    expect_match "^out of room by: "
    if [ -n "$full" ]; then
        expect_match "^project root: $"
    else
        expect_match "^project root: data field$"
    fi
    expect_match "^batch folder before: \.\.A-IN\.grd\..*\.part$"
    expect_match "^batch folder after: A-B00.dpm A-B00.grd$"
    expect_match "^message: 提示|未能启动打开报告的程序！- 111$"
    expect_match "^已写入的报告: .*/A-异常报告.docx$"
    expect_match "^report written: 1$"
    expect_equal "badges measured" "$(grep -c "^badge .*: contrast " "$log")" 24
    if grep "^badge .*: contrast " "$log" | awk '$NF < 4.5 {bad = 1} END {exit !bad}'; then
        fail "a badge's contrast under 4.5"
    fi
    end_user_work
    # The folder the "doc" cases open their profile from, the user's.
    rm -rf /tmp/mirdale-e2e-style

    # Styles chosen in the menu against a start under the last of them; the
    # "doc" cases start as a first start does and hold an open profile.
    for case in "Office2013Dark:Office2013Dark" "Office2016Black,Default:Default" \
                "AdobePhotoshopBlack,Default:Default" "VisualStudioDark:VisualStudioDark" \
                "doc:Office2016Black,Default:Default" "doc:VisualStudioDark,Default:Default"; do
        doc=()
        if [ "${case%%:*}" = doc ]; then case=${case#doc:}; doc=(--document); fi
        chosen=${case%%:*} stored=${case##*:}
        tag=${chosen//,/-}${doc:+-doc}
        for run in menu restart; do
            make_user_work repairs-style data shots home/.config/Vesk
            conf=$work/home/.config/Vesk/Mirdale.conf
            if [ $run = menu ]; then
                [ ${#doc[@]} -gt 0 ] || printf '[General]\nstyle=Default\n' >"$conf"
                args=(--styles "$chosen" "style-$run-$tag.png" "${doc[@]}")
            else
                printf '[General]\nstyle=%s\n' "$stored" >"$conf"
                args=(--styles "" "style-$run-$tag.png" "${doc[@]}")
            fi
            [ ! -e "$conf" ] || chown "$user:" "$conf"
            start_user_display "$size"
            trap end_user_work EXIT
            run_driver_as_user "$work/end.png" 25 "" \
                "$root/build/bin/mirdale_e2e_shell_repairs" "$work/data" "$work/shots" "${args[@]}"
            cp "$work/shots/style-$run-$tag.png" "$dir/"
            expect_match "^style $stored$"
            expect_match "^done"
            end_user_work
        done
        differ=$(differing "$dir/style-menu-$tag.png" "$dir/style-restart-$tag.png")
        echo "style $chosen in the menu against a start under $stored: $differ pixels differ"
        expect_equal "$chosen in the menu against a start: pixels differing" "$differ" 0
    done
    rm -rf /tmp/mirdale-e2e-style

    # The real program, with the pointer and the keys (see --live above).
    make_user_work repairs-live data
    start_user_display "$size"
    trap end_user_work EXIT
    timeout 150 "$0" --live "$work" "$dir" >/dev/null || true
    import -window root "$dir/live-end.png"
    log=$work/live.log
    cat "$log"
    expect_match "^live done$"
    expect_equal "styles VisualStudioDark stored" "$(grep -c "^style=VisualStudioDark$" "$log")" 2
    expect_match "^style=AdobePhotoshopBlack$"
    expect_equal "styles in the menu as at a restart" "$(grep -c "against a restart: 0 pixels differ$" "$log")" 3
    end_user_work
done
end_checks
