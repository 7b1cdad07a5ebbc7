#!/usr/bin/env bash
# End-to-end check of automatic detection on a dense rebar row under a
# private X display of the given size (E2E_SIZE, default 1600x1000x24): a
# generated 1.5 GHz profile of 14 bars 15 cm apart (0.85 cm between traces)
# is opened, "自动识别" on the tool panel run at the dialog's defaults, the
# profile closed and its ".rst" file read back: one anomaly per bar, each
# holding one apex (build/screenshots/dense-row-rst-SIZE.txt). Screenshots go
# to build/screenshots/dense-row-*-SIZE.png. The panel keeps its place at
# every screen size, the message box is centred and the profile's close
# button is 24 pixels from the right.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots
driver=$root/build/e2e_dense_row_driver
tag=${E2E_SIZE:-1600x1000x24}
tag=${tag%x24}

. "$root/scripts/e2e_common.sh"

if [ "${1:-}" != "--drive" ]; then
    cat > "$driver.cpp" <<'CPP'
#include "core/Exception.h"
#include "document/GRDView.h"
#include "support/DenseRow.h"

#include <QApplication>
#include <cstdio>

// argv: "write" | "read", folder
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Vesk");
    QApplication::setApplicationName("Mirdale");
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString file = QString::fromLocal8Bit(argv[2]) + "/row-L1.grd";
    const DenseRow row = denseRow(15 / 0.85, 14, 75.0, 11);
    if (mode == "write")
        return row.writer.write(file) ? 0 : 1;
    if (mode != "read")
        return 2;
    GRDView doc;
    doc.openFiles({QFileInfo(file)}, "row");
    int alone = 0, merged = 0, none = 0;
    for (int i = 0; i < doc.excCount(0); ++i) {
        const QRectF r = doc.exc(i, 0)->rect();
        int inside = 0;
        for (const QPoint &a : row.apexes)
            inside += r.contains(a) ? 1 : 0;
        (inside == 1 ? alone : inside == 0 ? none : merged)++;
        std::printf("  %s traces %g-%g samples %g-%g: %d bar(s)\n", doc.exc(i, 0)->typeName().toUtf8().constData(),
                    r.left(), r.right(), r.top(), r.bottom(), inside);
    }
    std::printf("%d bars: %d anomalies, %d over one bar, %d over two or more, %d over none\n",
                int(row.apexes.size()), doc.excCount(0), alone, merged, none);
    return 0;
}
CPP
    build_fixture_driver "$driver.cpp" "$driver"
    drive_under_xvfb "dense-row-end-$tag.png" 45 "$0" env QT_QPA_PLATFORM=offscreen "$driver" write
    QT_QPA_PLATFORM=offscreen "$driver" read "$work" | tee "$shots/dense-row-rst-$tag.txt"
    grep -q '^14 bars: 14 anomalies, 14 over one bar, 0 over two or more, 0 over none' "$shots/dense-row-rst-$tag.txt"
    exit 0
fi

work=$2
start_mirdale
open_files '"row-L1.grd"'
import -window root "$shots/dense-row-open-$tag.png"
xdotool mousemove 296 585 click 1; sleep 1.5             # panel: 自动识别 (last button)
import -window root "$shots/dense-row-dialog-$tag.png"
# 确定 at the defaults: the dialog's bottom-left button, 50 pixels above its
# lower edge (the dialog is as tall as its rows).
eval "$(xdotool search --onlyvisible --name "自动识别 - row" getwindowgeometry --shell %1)"
xdotool mousemove $((X + 81)) $((Y + HEIGHT - 50)) click 1
sleep 6
import -window root "$shots/dense-row-done-$tag.png"     # "自动识别完成，共识别到%1个异常！"
size=${tag#*x}
xdotool mousemove $((${tag%x*} / 2 + 81)) $((size / 2 - 22)) click 1; sleep 1   # the message's 确定 (centred)
import -window root "$shots/dense-row-anomalies-$tag.png"
xdotool mousemove $((${tag%x*} - 24)) 144 click 1; sleep 3   # close the profile
import -window root "$shots/dense-row-closed-$tag.png"
