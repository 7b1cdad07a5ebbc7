// Drives the running main window through data files that change or cannot be
// written under an open document, for the end-to-end run under a private X
// display: a running average whose output runs out of room after its document
// opened (the document closes, nothing of the output stays, the next run gets
// the same name), a line cut short and then deleted while it is shown (one
// message each, the picture stays, nothing is written beside the gone file,
// an anomaly drawn on it with the pointer is refused, the one marked before
// is told unsaved as it closes) and the last trace of a file, which cannot be
// deleted. Every message is
// shown as the user sees it, shot and printed; what was left on disk is printed.
//
// usage: mirdale_e2e_changedfile WORKDIR SHOTDIR
#include "DriverSupport.h"
#include "core/Exception.h"
#include "core/QProcessParam.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"
#include "processing/MoveAveDialog.h"
#include "shell/MainWindow.h"
#include "shell/MdiArea.h"
#include "support/ProfileWriter.h"
#include "views/QWaveView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <cstdio>

using namespace driver;

namespace {
QStringList documents(MainWindow &mw)
{
    QStringList titles;
    for (QMdiSubWindow *w : mw.mdiArea()->subWindowList(QMdiArea::CreationOrder))
        titles << w->windowTitle();
    return titles;
}

// The running average dialog on doc, confirmed as the user does.
void runningAverage(MainWindow &mw, GRDView *doc, const QString &shotName)
{
    MoveAveDialog dialog(&mw);
    dialog.setGrdView(doc);
    dialog.show();
    pause(500);
    if (!shotName.isEmpty())
        shot(shotName);
    if (auto *b = dialog.findChild<QPushButton *>(QStringLiteral("pushButton_confirm")))
        b->click();
    pause(300);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    // Messages are shown as they are, shot and closed.
    if (!setUpWithShots(argc, argv, &work, QStringLiteral("changedfile")))
        return 2;

    MainWindow mw;
    mw.show();
    pause(1500);

    ProfileWriter line(256, 3000);
    line.header().setTag(0);
    line.noise(300).reflector({60, 0.02, 9000}).reflector({150, -0.01, 6000});
    const QString field = work + QStringLiteral("/field");
    QDir().mkpath(field);
    const QString a = field + QStringLiteral("/A.grd");
    line.write(a);
    writeIdxFile(field + QStringLiteral("/A.idx"), straightTrack(3000));
    {
        // A processing history of one dewow step.
        auto *step = new QProcessParam;
        step->setType(StepType::Dewow);
        auto *p = new ZeroOffParam;
        p->freq = 400, p->timeWnd = 50.f, p->ratio = 0.5f;
        step->setParam(p);
        QFile dpm(field + QStringLiteral("/A.dpm"));
        if (dpm.open(QIODevice::WriteOnly))
            dpm.write(stepListBytes({step}));
    }

    // A running average whose output runs out of room once its document is
    // open: the job's first block of traces cannot be written.
    g_prompts.step = QStringLiteral("full");
    GRDView *doc = mw.openGrdView({QFileInfo(a)}, QStringLiteral("A"), false);
    if (!doc)
        return 1;
    pause(1500);
    const QString proc = field + QStringLiteral("/proc");
    QMetaObject::Connection limit =
        QObject::connect(mw.mdiArea(), &QMdiArea::subWindowActivated, [](QMdiSubWindow *w) {
            if (w && w->windowTitle() == QStringLiteral("A-P00"))
                limitFileSize(RadarHeader::Size + 4096);
        });
    runningAverage(mw, doc, QStringLiteral("changedfile-full-dialog.png"));
    pause(2000);
    QObject::disconnect(limit);
    limitFileSize(-1);
    print(QStringLiteral("documents after the failed run: ") + documents(mw).join(QLatin1Char(' ')));
    print(QStringLiteral("output folder after the failed run: ") + entries(proc).join(QLatin1Char(' ')));
    shot(QStringLiteral("changedfile-full-after.png"));

    g_prompts.step = QStringLiteral("again");
    mw.mdiArea()->setActiveSubWindow(mw.findSubWindow(QStringLiteral("A")));
    runningAverage(mw, doc, QString());
    pause(3000);
    print(QStringLiteral("documents after the next run: ") + documents(mw).join(QLatin1Char(' ')));
    print(QStringLiteral("output folder after the next run: ") + entries(proc).join(QLatin1Char(' ')));
    shot(QStringLiteral("changedfile-again.png"));

    // The line cut short while it is shown, then deleted.
    g_prompts.step = QStringLiteral("cut");
    mw.mdiArea()->setActiveSubWindow(mw.findSubWindow(QStringLiteral("A")));
    pause(800);
    {
        QFile f(a);
        if (f.open(QIODevice::ReadWrite))
            f.resize(RadarHeader::Size + 2 * 256 * 100 + 5);
    }
    for (int k = 0; k < 3; ++k) {
        doc->fillAllView();
        doc->updateStatusBar();
        pause(200);
    }
    shot(QStringLiteral("changedfile-cut-view.png"));
    doc->scrollRight(); // the next window shows what the file still holds
    pause(300);
    shot(QStringLiteral("changedfile-cut-scrolled.png"));
    doc->scrollLeft();
    pause(300);

    g_prompts.step = QStringLiteral("gone");
    // An anomaly marked just before the line is moved away with its history,
    // before the save timer wrote it.
    doc->addExc(new Exception(QRectF(200, 40, 300, 60)), 0);
    QFile::remove(a);
    QFile::remove(field + QStringLiteral("/A.dpm"));
    for (int k = 0; k < 3; ++k) {
        doc->refreshView();
        doc->updateStatusBar();
        pause(200);
    }
    pause(2500); // the save timer ticks
    shot(QStringLiteral("changedfile-gone-view.png"));

    // An anomaly drawn with the pointer on the gone line is refused.
    doc->startMarkExc();
    pause(300);
    {
        QWaveView *v = doc->waveView(0);
        const QPoint from = v->mapToGlobal(v->plotRect().center().toPoint());
        const QPoint to = from + QPoint(120, 60);
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                           QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                           QString::number(to.x()), QString::number(to.y()), QStringLiteral("mouseup"),
                           QStringLiteral("1")});
    }
    pause(1500);
    print(QStringLiteral("anomalies after drawing: %1").arg(doc->excCount(0)));
    shot(QStringLiteral("changedfile-gone-drawn.png"));
    doc->setArrowTool();

    // Closing tells the anomaly that could not be saved.
    mw.findSubWindow(QStringLiteral("A"))->close();
    pause(500);
    print(QStringLiteral("field folder after closing: ") + entries(field).join(QLatin1Char(' ')));

    // A file of one trace keeps it.
    g_prompts.step = QStringLiteral("last");
    ProfileWriter one(256, 1);
    one.noise(300);
    const QString b = field + QStringLiteral("/B.grd");
    one.write(b);
    GRDView *bdoc = mw.openGrdView({QFileInfo(b)}, QStringLiteral("B"), false);
    if (!bdoc)
        return 1;
    pause(1000);
    bdoc->deleteScan(0);
    print(QStringLiteral("B size: %1").arg(QFileInfo(b).size()));
    shot(QStringLiteral("changedfile-last-after.png"));
    print(QStringLiteral("done"));
    return app.exec();
}
