#!/usr/bin/env bash
# End-to-end check under a private X display: exports leave the profile where
# the user put it, and saved pictures carry no selection. A generated
# two-channel line of 1040 traces with an anomaly is opened, zoomed in and
# scrolled into its middle, and the anomaly is selected. Then, each followed
# by a screenshot of the profile: "导出剖面" (300 traces a picture) to its
# end; the same export into a folder whose place a file takes (one message);
# "导出振幅" into that place (one message); "保存图像" of the profile pane.
# The script compares the profile on the screen before and after each of
# them, and the saved picture with the anomaly selected with the one saved
# with nothing selected.
# Screen size: E2E_SIZE (default 1920x1080x24); screenshots go to E2E_SHOTS
# (default build/screenshots/), named exportview-SIZE-*.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${E2E_SHOTS:-$root/build/screenshots}
size=${E2E_SIZE:-1920x1080x24}
tag=${size%x*}
driver=$root/build/e2e_export_view_driver

. "$root/scripts/e2e_common.sh"
name=line-L1-line-L2
if [ "${1:-}" != "--drive" ]; then
    cat > "$driver.cpp" <<'CPP'
#include "core/Exception.h"
#include "document/GRDView.h"
#include "support/ProfileWriter.h"

#include <QApplication>

// Writes FOLDER/line-L1.grd and line-L2.grd (1040 traces) and an anomaly
// in the first channel's results.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Vesk");
    QApplication::setApplicationName("Mirdale");
    if (argc < 2)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QList<QFileInfo> files;
    for (int c = 1; c <= 2; ++c) {
        files << QFileInfo(QStringLiteral("%1/line-L%2.grd").arg(dir).arg(c));
        ProfileWriter w(512, 1040);
        w.header().setTag(3);
        w.noise(500, quint32(c)).wavelet(0.07);
        w.reflector({20, 0, 14000}).reflector({260, 0.05, 6000});
        for (int a = 60; a < 1040; a += 120)
            w.diffractor({double(a), 150.0 + 20 * c, 10000});
        if (!w.write(files.last().filePath()))
            return 1;
    }
    GRDView doc;
    doc.openFiles(files, "line");
    auto *exc = new Exception(QRectF(470, 120, 80, 140));
    exc->setTypeName(QString::fromUtf8("空洞"));
    exc->setText(QString::fromUtf8("空洞"));
    exc->setShape(1);
    exc->setPenWidth(2);
    exc->setPenColor(qRgb(255, 0, 0));
    doc.appendExc(exc, 0);
    doc.setModified(0);
    doc.saveResults();
    return QFileInfo::exists(dir + "/line-L1.rst") ? 0 : 1;
}
CPP
    build_fixture_driver "$driver.cpp" "$driver"
    E2E_SIZE=$size drive_under_xvfb "exportview-$tag-end.png" "${E2E_SECONDS:-110}" "$0" env QT_QPA_PLATFORM=offscreen "$driver"
    cat "$shots/exportview-$tag-result.txt"
    ! grep -q FAIL "$shots/exportview-$tag-result.txt"
    exit 0
fi

work=$2
# Screen positions: the first channel's radargram, the anomaly's row in the
# anomaly list, and the part of the screen the profile shows in.
case $tag in
    1366x768) centre="840 330" listed="108 516" profile="1000x600+290+150" ;;
    *) centre="800 400" listed="109 671" profile="1650x900+270+140" ;;
esac
result=$shots/exportview-$tag-result.txt
: > "$result"
# The profile part of the screen now against the one before the exports.
same_profile() {
    import -window root "$shots/exportview-$tag-$1.png"
    local diff
    diff=$(compare -metric AE -crop "$profile" "$shots/exportview-$tag-before.png" \
        "$shots/exportview-$tag-$1.png" null: 2>&1 || true)
    if [ "$diff" = "0" ]; then echo "$1: profile as before" >> "$result"
    else echo "$1: FAIL profile moved ($diff pixels differ)" >> "$result"; fi
}

start_mirdale
open_files '"line-L1.grd" "line-L2.grd"'
import -window root "$shots/exportview-$tag-open.png"
# Zoomed in, the anomaly chosen in the list: the window goes to it.
# shellcheck disable=SC2086
xdotool mousemove $centre keydown ctrl click --repeat 16 --delay 100 4 keyup ctrl; sleep 1
# shellcheck disable=SC2086
xdotool mousemove $listed click --repeat 2 --delay 150 1; sleep 1.5
xdotool mousemove 5 700; sleep 0.5
import -window root "$shots/exportview-$tag-before.png"

# "导出剖面", 300 traces a picture.
click 32 14 1.5                                  # application menu
click 68 220 2                                   # export profile
click_in "导出图像" 419 291 "--repeat 3 1"; sleep 0.3
xdotool type --delay 30 "300"; sleep 0.5
import -window root "$shots/exportview-$tag-dialog.png"
click_in "导出图像" 107 343; sleep 8              # confirm: the job runs
import -window root "$shots/exportview-$tag-done.png"      # "导出剖面完成！"
xdotool key Return; sleep 1.5
xdotool mousemove 5 700; sleep 0.5
same_profile after-images

# The same export where a file takes the picture folder's place: one message.
rm -rf "${work:?}/$name-图形图像"
printf 'a file' > "$work/$name-图形图像"
click 32 14 1.5
click 68 220 2
click_in "导出图像" 107 343; sleep 6
import -window root "$shots/exportview-$tag-images-failed.png"   # 087 twice, then the note
xdotool key Return; sleep 1.5
xdotool mousemove 5 700; sleep 0.5
same_profile after-failed-images
rm "$work/$name-图形图像"

# "导出振幅" into a path that is a file: one message.
printf 'a file' > "$work/occupied"
click 32 14 1.5
click 68 261 2                                   # export amplitude
click_in "导出振幅" 270 29 "--repeat 3 1"; sleep 0.3
xdotool key ctrl+a; xdotool type --delay 20 "$work/occupied"; sleep 0.5
click_in "导出振幅" 120 231; sleep 5
import -window root "$shots/exportview-$tag-amplitude-failed.png"
xdotool key Return; sleep 1.5
xdotool mousemove 5 700; sleep 0.5
same_profile after-failed-amplitude

# "保存图像" with the anomaly selected, with nothing selected, and selected
# again: the last two pictures are the same.
save_picture() {
    rm -f "$shots/exportview-$tag-$1.png"
    click 899 60 3                               # ribbon: 保存图像
    import -window root "$shots/exportview-$tag-$1-dialog.png"
    xdotool key ctrl+a; xdotool type --delay 20 "$shots/exportview-$tag-$1.png"; xdotool key Return; sleep 2
}
save_picture picture-selected
xdotool mousemove 5 700; sleep 0.5
same_profile after-picture
# shellcheck disable=SC2086
xdotool mousemove $centre; xdotool mousemove_relative 0 160 click 1; sleep 1   # free ground: deselects
save_picture picture-plain
# shellcheck disable=SC2086
xdotool mousemove $listed click --repeat 2 --delay 150 1; sleep 1.5   # selected again
save_picture picture-selected
# The first channel's half of the pictures, where the anomaly is.
half=$(identify -format '%wx%[fx:h/2]+0+0' "$shots/exportview-$tag-picture-plain.png")
diff=$(compare -metric AE -crop "$half" "$shots/exportview-$tag-picture-selected.png" \
    "$shots/exportview-$tag-picture-plain.png" null: 2>&1 || true)
if [ "$diff" = "0" ]; then echo "saved picture: no selection marks" >> "$result"
else echo "saved picture: FAIL $diff pixels differ with the anomaly selected" >> "$result"; fi
