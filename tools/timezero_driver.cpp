// Drives the running main window through the time-zero step with its default
// zero at the first sample, for the end-to-end run under a private X display:
// a line whose header gives a 6.45 ns window (or WINDOW) is zeroed, and its
// output zeroed again. Each output's window is printed as stored, and the output's header
// dialog is shot. Messages are shown, shot and printed.
//
// usage: mirdale_e2e_timezero WORKDIR SHOTDIR [WINDOW]
#include "DriverSupport.h"
#include "batch/FileHeadDialog.h"
#include "core/RadarHeader.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"
#include "processing/ZeroPointDialog.h"
#include "shell/MainWindow.h"
#include "shell/MdiArea.h"
#include "support/ProfileWriter.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace driver;

namespace {
// The time-zero dialog on doc, confirmed with its defaults as the user does.
void timeZero(MainWindow &mw, GRDView *doc, const QString &shotName)
{
    ZeroPointDialog dialog(&mw);
    dialog.setGrdView(doc);
    dialog.show();
    pause(500);
    shot(shotName);
    if (auto *b = dialog.findChild<QPushButton *>(QStringLiteral("pushButton_confirm")))
        b->click();
    pause(300);
}

GRDView *document(MainWindow &mw, const QString &title)
{
    QMdiSubWindow *w = mw.findSubWindow(title);
    return w ? qobject_cast<GRDView *>(w->widget()) : nullptr;
}

// The stored window of the data file at path, to the float's precision.
QString storedWindow(const QString &path)
{
    QFile f(path);
    RadarHeader h;
    if (!f.open(QIODevice::ReadOnly) || !h.read(&f))
        return QStringLiteral("unreadable");
    return QString::number(double(h.timeWnd()), 'g', 7);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!setUpWithShots(argc, argv, &work, QStringLiteral("timezero")))
        return 2;

    MainWindow mw;
    mw.show();
    pause(1500);

    ProfileWriter line(512, 1500);
    line.header().setTag(0);
    line.header().setTimeWnd(argc > 3 ? QString::fromLocal8Bit(argv[3]).toFloat() : 6.45f);
    line.noise(300).reflector({120, 0.02, 9000}).reflector({300, -0.01, 6000});
    const QString field = work + QStringLiteral("/field");
    QDir().mkpath(field);
    const QString a = field + QStringLiteral("/T.grd");
    line.write(a);
    print(QStringLiteral("input window: ") + storedWindow(a));

    GRDView *doc = mw.openGrdView({QFileInfo(a)}, QStringLiteral("T"), false);
    if (!doc)
        return 1;
    pause(1500);
    timeZero(mw, doc, QStringLiteral("timezero-dialog.png"));
    pause(4000);
    const QString proc = field + QStringLiteral("/proc");
    print(QStringLiteral("outputs: ") + entries(proc).join(QLatin1Char(' ')));
    const QString first = proc + QStringLiteral("/T-P00.grd");
    print(QStringLiteral("first output window: ") + storedWindow(first));

    // The output zeroed once more.
    GRDView *out = document(mw, QStringLiteral("T-P00"));
    if (!out)
        return 1;
    timeZero(mw, out, QStringLiteral("timezero-dialog-again.png"));
    pause(4000);
    const QStringList outputs = entries(proc);
    print(QStringLiteral("outputs: ") + outputs.join(QLatin1Char(' ')));
    for (const QString &name : outputs)
        if (name.endsWith(QLatin1String(".grd")) && name != QLatin1String("T-P00.grd"))
            print(QStringLiteral("second output window: ") + storedWindow(proc + QLatin1Char('/') + name));

    // The header of the last output as the user reads it.
    GRDView *last = nullptr;
    for (QMdiSubWindow *w : mw.mdiArea()->subWindowList(QMdiArea::CreationOrder))
        if (auto *v = qobject_cast<GRDView *>(w->widget()))
            last = v;
    if (last) {
        FileHeadDialog head(&mw);
        head.setGrdView(last);
        head.show();
        pause(500);
        shot(QStringLiteral("timezero-header.png"));
        if (auto *box = head.findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBox_timewnd")))
            print(QStringLiteral("header dialog window: ") + box->text());
    }
    print(QStringLiteral("done"));
    return app.exec();
}
