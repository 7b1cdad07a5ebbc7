#!/usr/bin/env bash
# End-to-end check of automatic detection under a private X display: a
# generated two-channel profile of 30000 traces with hyperbolas is opened;
# "自动识别" on the profile's tool panel shows the options dialog ("所有通道",
# 0.35, 0.5), which is confirmed; blue anomalies appear while the window
# follows the run, and the count message shows. The profile is closed, its
# ".rst" files read back by the document's reader and the anomalies listed
# with their unconfirmed bit (build/screenshots/detect-rst.txt). Screenshots
# go to build/screenshots/ (detect-*.png). Positions are screen positions of
# the default 1600x1000 screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots
driver=$root/build/e2e_detect_driver

. "$root/scripts/e2e_common.sh"
if [ "${1:-}" != "--drive" ]; then
    # Writes the profile and reads the results back.
    cat > "$driver.cpp" <<'CPP'
#include "core/Exception.h"
#include "document/GRDView.h"
#include "support/ProfileWriter.h"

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
    const QString dir = QString::fromLocal8Bit(argv[2]);
    QList<QFileInfo> files;
    for (int c = 1; c <= 2; ++c)
        files << QFileInfo(QStringLiteral("%1/line-L%2.grd").arg(dir).arg(c));
    if (mode == "write") {
        for (int c = 0; c < 2; ++c) {
            ProfileWriter w(512, 30000);
            w.noise(600, quint32(c + 3)).wavelet(0.07).hyperbolaSlope(1.5);
            w.reflector({10, 0, 16000}).reflector({26, 0, -9000}).reflector({435, 0, 3000});
            for (int a : {700, 1900, 3000, 3860, 5200, 6400, 7700, 8800, 12000, 16000, 21000, 26000})
                w.diffractor({double(a + 40 * c), 150.0 + 30 * (a % 3), 10500});
            w.write(files.at(c).filePath());
        }
        return 0;
    }
    if (mode == "read") {
        GRDView doc;
        doc.openFiles(files, "line");
        for (int c = 0; c < 2; ++c) {
            int unconfirmed = 0;
            for (int i = 0; i < doc.excCount(c); ++i)
                unconfirmed += doc.exc(i, c)->isUnconfirmed() ? 1 : 0;
            std::printf("channel %d: %d anomalies, %d unconfirmed (bit 31)\n", c + 1, doc.excCount(c), unconfirmed);
            for (int i = 0; i < doc.excCount(c); ++i) {
                const QRectF r = doc.exc(i, c)->rect();
                std::printf("  %s traces %g-%g samples %g-%g shape 0x%08x\n",
                            doc.exc(i, c)->typeName().toUtf8().constData(), r.left(), r.right(), r.top(),
                            r.bottom(), unsigned(doc.exc(i, c)->shape()));
            }
        }
        return 0;
    }
    return 2;
}
CPP
    build_fixture_driver "$driver.cpp" "$driver"
    drive_under_xvfb detect-closed.png 45 "$0" env QT_QPA_PLATFORM=offscreen "$driver" write
    QT_QPA_PLATFORM=offscreen "$driver" read "$work" | tee "$shots/detect-rst.txt"
    grep -q '12 unconfirmed' "$shots/detect-rst.txt"
    exit 0
fi

work=$2
start_mirdale
open_files '"line-L1.grd" "line-L2.grd"'
import -window root "$shots/detect-open.png"
xdotool mousemove 296 585 click 1; sleep 1.5            # panel: 自动识别 (last button)
import -window root "$shots/detect-dialog.png"
click_in "自动识别 - line" 110 190                        # 确定: the job starts
sleep 0.4
import -window root "$shots/detect-running.png"
sleep 10
import -window root "$shots/detect-done.png"            # "自动识别完成，共识别到%1个异常！"
xdotool key Return; sleep 1
import -window root "$shots/detect-anomalies.png"
xdotool mousemove 1576 144 click 1; sleep 3              # close the profile
