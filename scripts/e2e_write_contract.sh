#!/usr/bin/env bash
# End-to-end run of the one write contract as a user who is not root, under a
# private X display with a window manager (openbox). Run as root: root only
# prepares (the user "mirdale-e2e", made when missing; a 2 MB tmpfs; folders
# owned by the user), then the driver (tools/writecontract_driver.cpp) runs
# the main window as that user with a private HOME and prints what was told
# and what is on disk:
#  1. the amplitude export on the 2 MB file system with no room, a few KB,
#     part of one file and most of the output: whole (as on a big disk) or
#     refused with 088 and "磁盘已满", every earlier file as before;
#  2. an export and a results save under a file size limit inside the file;
#  3. a protected (0444) channel file: delete trace, a mark and the file
#     parameters refused for both channels, whose files keep bytes and inode;
#  4. a protected flow file is not replaced, and the save says why;
#  5. results reached through a symbolic link are written where it points;
#  6. the folder journal, larger than a 1 KiB file size limit the program
#     starts under, keeps its bytes when a new folder is noted and at close;
#  7. a visible "<name>-1-9.jpg.part" beside profile pictures stays;
#  8. one-click processing into a read-only batch folder: each channel's
#     copy refused (054) naming the folder with why, no working copy left once the program ends;
#  9. positions and KML under a 242-byte name.
# Screenshots go to build/screenshots/ (or $SHOTS) as writecontract-SIZE/;
# E2E_SIZE picks one screen size, by default 1920x1080 and 1366x768.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${SHOTS:-$root/build/screenshots}
driver=$root/build/bin/mirdale_e2e_writecontract
# shellcheck source=e2e_common.sh
source "$root/scripts/e2e_common.sh"
prepare_user_run "$driver"

# Runs the driver as the user: $1 the log, $2 the mode, the rest shell text
# run before it (e.g. a file size limit).
drive_as_user() {
    local out=$1 mode=$2
    shift 2
    run_as_user "$*" timeout 300 "$driver" "$work/data" "$work/shots" "$mode" >"$out" 2>&1 \
        || echo "driver ended with $?" >>"$out"
}

for size in ${E2E_SIZE:-1920x1080x24 1366x768x24}; do
    make_user_work writecontract data shots
    mount_user_disk 2m "$work/data/full"
    start_user_display "$size"
    trap end_user_work EXIT

    # The journal: 40 folders noted, then a run under a 1 KiB limit.
    log=$work/journal.log
    drive_as_user "$work/fill.log" fill
    cat "$work/fill.log"
    journal=$(sed -n 's/^user [0-9]*, journal \(.*\)$/\1/p' "$work/fill.log")
    journal_before=$(stat -c '%i %s' "$journal")-$(md5sum <"$journal")
    drive_as_user "$log" note "ulimit -S -f 1;"
    cat "$log"
    journal_after=$(stat -c '%i %s' "$journal")-$(md5sum <"$journal")
    expect_equal "the journal under a 1 KiB limit" "$journal_after" "$journal_before"
    expect_match "^file size limit: 1024$"
    expect_match "^journal csv: [1-9][0-9]* bytes$"
    expect_match "^closed"
    expect_no_match "^message: .*leftovers.ini"
    expect_equal "working files beside the journal" "$(find "$(dirname "$journal")" -maxdepth 1 -name '*.part' | wc -l)" 0
    echo "journal: $(stat -c '%s bytes' "$journal"), kept whole: $journal_after"

    log=$work/main.log
    drive_as_user "$log" main
    cat "$log"
    expect_match "^done"
    expect_match "^closed"
    expect_no_match "BAD"
    expect_no_match "CHANGED"
    expect_no_match "导出振幅完成！.*088"
    # 1. The full disk.
    if [ -n "$full" ]; then
        expect_match "^fulldisk all (room -1): complete, every file as on the big disk$"
        for level in none few-kb part-of-one-file most-of-output; do
            expect_match "^fulldisk $level (room [0-9]*): refused, every earlier file as before, nothing new$"
            expect_match "^fulldisk $level told: 创建CSV文件.*/full/field/F-报告报表/F-导出振幅/.*\.csv失败！- 088 / 磁盘已满"
            expect_no_match "^fulldisk $level told: .*导出振幅完成"
        done
    else
        echo "full disk: skipped (no tmpfs can be mounted here)"
    fi
    # 2. The file size limit.
    expect_match "^sizelimit export told: 创建CSV文件.*/limit/L-报告报表/L-导出振幅/L-[0-9]*\.csv失败！- 088 / 文件超过文件系统允许的大小"
    expect_match "^sizelimit export changes: none$"
    expect_match "^sizelimit results told: 保存结果文件.*/limit/L.rst失败！- 059 / 文件超过文件系统允许的大小$"
    expect_match "^sizelimit results file: as before$"
    # 3. The protected channel file: refused for both channels, with why.
    for what in "delete trace" "mark" "file parameters"; do
        expect_match "^protected $what told: .*/protected/a.grd.*无法写入（Permission denied）"
        expect_match "^protected $what a.grd: same bytes and inode$"
        expect_match "^protected $what b.grd: same bytes and inode$"
    done
    expect_match "^protected traces left: 300 300$"
    expect_match "^protected marks: 0 0$"
    expect_match "^protected folder: a.grd a.idx b.grd$"
    # 4. The protected flow file.
    expect_match "^flow first save: saved$"
    expect_match "^flow second save: failed$"
    expect_match "^flow told: 保存处理流程文件.*/flow/flow.bpm失败！- 061 / 无法写入（Permission denied）"
    expect_match "^flow file: same bytes and inode$"
    expect_match "^flow folder: W.grd W.idx flow.bpm$"
    # 5. The linked results.
    expect_match "^link told: nothing$"
    expect_match "^link still a link: yes, to .*/elsewhere/S.rst$"
    expect_match "^linked file written: yes$"
    expect_match "^elsewhere folder: S.rst$"
    # 7. The visible ".part".
    expect_match "^part told: .*导出剖面完成！$"
    expect_match "^part file: stays$"
    expect_match "^part folder: V-1-9.jpg.part V-1.jpg$"
    # 8. The read-only batch folder.
    expect_match "^batch told: 拷贝文件.*/oneclick/批量处理/K-1-B00.grd失败！- 054 / 无法写入（Permission denied） || 拷贝文件.*/oneclick/批量处理/K-2-B00.grd失败！- 054 / 无法写入（Permission denied）$"
    expect_match "^batch documents opened: 0$"
    batch=$(sed -n 's/^batch folder: //p' "$log")
    expect_equal "entries of the batch folder once the program ended" "$(find "$batch" -mindepth 1 | wc -l)" 0
    # 9. The 242-byte names.
    expect_match "^longname csv told: 导出异常坐标成功！$"
    expect_match "^longname kml told: 导出KML文件成功！$"
    expect_match "^longname csv: [1-9][0-9]* bytes in a 242-byte name$"
    expect_match "^longname kml: [1-9][0-9]* bytes in a 242-byte name$"
    expect_match "^longname folder: N.grd N.idx \(N.rst \)\?kkkk...kkkk.kml pppp...pppp.csv$"

    mkdir -p "$shots/writecontract-${size%x*}"
    cp "$work"/shots/*.png "$shots/writecontract-${size%x*}/" 2>/dev/null || true
    end_user_work
    echo "${size%x*}: checked (see $shots/writecontract-${size%x*}/)"
done
end_checks
echo "the write contract holds for a user who is not root"
