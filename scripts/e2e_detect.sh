#!/usr/bin/env bash
# End-to-end check of automatic detection under a private X display: a
# generated two-channel profile of 30000 traces with hyperbolas opens in the
# main window; the main window's detection command shows the options dialog
# ("所有通道", 0.35, 0.5), which is confirmed with a click; blue anomalies
# appear while the window follows the run, and the count message shows. The
# profile is closed, its ".rst" files read back by the document's reader and
# the anomalies listed with their unconfirmed bit. The small driver stands
# in for the tool panel's "自动识别" entry, which calls the same command.
# Screenshots go to build/screenshots/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/build/screenshots

if [ "${1:-}" != "--drive" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir -p "$shots" "$work/home" "$work/tmp"
    cat > "$work/driver.cpp" <<'CPP'
#include "core/Exception.h"
#include "detection/AutoDetectDialog.h"
#include "document/GRDView.h"
#include "shell/MainWindow.h"
#include "shell/MdiArea.h"
#include "support/ProfileWriter.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QTimer>
#include <cstdio>

// argv: folder, "write" | "run" | "read"
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Vesk");
    QApplication::setApplicationName("Mirdale");
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QString mode = QString::fromLocal8Bit(argv[2]);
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
    MainWindow w;
    w.openGrdView(files, "line", false);
    QTimer::singleShot(1500, &w, [&w] { w.autoDetect(); });
    // Closes the profile when asked through a file, as the user would.
    auto *poll = new QTimer(&w);
    QObject::connect(poll, &QTimer::timeout, &w, [&w, dir] {
        if (QFile::exists(dir + "/close") && w.activeGrdView()) {
            QFile::remove(dir + "/close");
            w.mdiArea()->activeSubWindow()->close();
        }
    });
    poll->start(200);
    return app.exec();
}
CPP
    g++ -std=c++17 -fPIC -O1 -I"$root" -I"$root/tests" $(pkg-config --cflags Qt5Widgets) "$work/driver.cpp" \
        -o "$work/driver" -L"$root/build/bin" -lmirdale_gui -lmirdale_engine -lmirdale_core \
        "$root/build/libmirdale_fixtures.a" -lmirdale_core $(pkg-config --libs Qt5Widgets) -Wl,-rpath,"$root/build/bin"
    QT_QPA_PLATFORM=offscreen "$work/driver" "$work" write
    XSHOT_SIZE=1600x1000x24 "$root/../shared/tools/xshot.sh" "$shots/detect-closed.png" 40 "$0" --drive "$work"
    QT_QPA_PLATFORM=offscreen "$work/driver" "$work" read | tee "$shots/detect-rst.txt"
    grep -q 'unconfirmed' "$shots/detect-rst.txt"
    exit 0
fi

work=$2
HOME=$work/home XDG_CONFIG_HOME=$work/home TMPDIR=$work/tmp "$work/driver" "$work" run &
app=$!
trap 'kill $app 2>/dev/null' EXIT
sleep 6
import -window root "$shots/detect-dialog.png"
win=$(xdotool search --name "自动识别 - line" | head -1)
eval "$(xdotool getwindowgeometry --shell "$win")"
# The confirm button: left of the button row at the foot of the 360 x 220 form.
xdotool mousemove $((X + 110)) $((Y + HEIGHT - 30)) click 1
sleep 0.4
import -window root "$shots/detect-running.png"
sleep 10
import -window root "$shots/detect-done.png"        # "自动识别完成，共识别到%1个异常！"
xdotool key Return; sleep 1
import -window root "$shots/detect-anomalies.png"
touch "$work/close"; sleep 3
