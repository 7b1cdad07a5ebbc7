// Drives the running main window through results that cannot be saved, for
// the end-to-end run under a private X display: anomalies added on a line in
// a read-only folder (059 with its reason at the first save, nothing more at
// the next; as the document closes one 113 names the results file with its
// reason, the folder is made writable while it is shown, and OK saves both
// anomalies), then a line whose data file is gone: a sort of its targets and
// a click on an anomaly's handle with the pointer are refused with one 108
// each, and its close tells no unsaved results. Every message is shown as
// the user sees it, shot and printed.
//
// usage: mirdale_e2e_unsaved WORKDIR SHOTDIR
#include "DriverSupport.h"
#include "core/Exception.h"
#include "core/Target.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"
#include "shell/MainWindow.h"
#include "shell/MdiArea.h"
#include "support/ProfileWriter.h"
#include "support/ReadOnlyFolder.h"
#include "views/QWaveView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QProcess>
#include <memory>

using namespace driver;

namespace {
std::unique_ptr<ReadOnlyFolder> g_locked;

// The screen point of a (scan, sample) of the view.
QPoint screenOf(QWaveView *v, const QPointF &profile)
{
    const QPointF a = v->plotRect().center(), b = a + QPointF(100, 100);
    const QPointF pa = v->pixelToProfile(a.x(), a.y()), pb = v->pixelToProfile(b.x(), b.y());
    const QPointF at = a + QPointF((profile.x() - pa.x()) * 100 / (pb.x() - pa.x()),
                                   (profile.y() - pa.y()) * 100 / (pb.y() - pa.y()));
    return v->mapToGlobal(at.toPoint());
}

void xdo(const QStringList &args)
{
    QProcess::execute(QStringLiteral("xdotool"), args);
    pause(800);
}

GRDView *openLine(MainWindow &mw, const QString &path, const QString &name)
{
    ProfileWriter line(256, 1200);
    line.noise(300).reflector({60, 0.02, 9000}).reflector({150, -0.01, 6000});
    line.header().setPegRange(0, 0.f, 0, 120.f, 10);
    QDir().mkpath(QFileInfo(path).path());
    line.write(path);
    GRDView *doc = mw.openGrdView({QFileInfo(path)}, name, false);
    pause(1500);
    return doc;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    // Messages are shown as they are, shot and closed; the read-only folder
    // is made writable while the message of the close is shown.
    if (!setUpWithShots(argc, argv, &work, QStringLiteral("unsaved")))
        return 2;
    g_prompts.afterShown = [](const prompt::Request &r) {
        if (r.text.endsWith(QStringLiteral("- 113")) || r.text.contains(QStringLiteral("- 113\n"))) {
            g_locked.reset();
            print(QStringLiteral("folder made writable before OK"));
        }
    };

    MainWindow mw;
    mw.show();
    pause(1500);

    // Anomalies on a line in a read-only folder.
    g_prompts.step = QStringLiteral("readonly");
    const QString r = work + QStringLiteral("/readonly/R.grd");
    GRDView *doc = openLine(mw, r, QStringLiteral("R"));
    if (!doc)
        return 1;
    g_locked = std::make_unique<ReadOnlyFolder>(QFileInfo(r).path());
    if (!g_locked->isValid()) {
        print(QStringLiteral("read-only: cannot be made"));
        return 1;
    }
    doc->addExc(new Exception(QRectF(200, 40, 150, 60)), 0);
    pause(2500); // the save timer: 059 with its reason
    doc->addExc(new Exception(QRectF(600, 80, 150, 60)), 0);
    pause(2500); // nothing more is said
    shot(QStringLiteral("unsaved-readonly-view.png"));
    mw.findSubWindow(QStringLiteral("R"))->close();
    pause(800);
    g_locked.reset();
    print(QStringLiteral("readonly folder after closing: ") + entries(QFileInfo(r).path()).join(QLatin1Char(' ')));
    GRDView *again = mw.openGrdView({QFileInfo(r)}, QStringLiteral("R"), false);
    pause(1200);
    print(QStringLiteral("anomalies saved: %1").arg(again ? again->excCount(0) : -1));
    shot(QStringLiteral("unsaved-readonly-reopened.png"));
    mw.findSubWindow(QStringLiteral("R"))->close();
    pause(500);

    // A line whose data file is gone.
    g_prompts.step = QStringLiteral("gone");
    const QString g = work + QStringLiteral("/gone/G.grd");
    GRDView *gdoc = openLine(mw, g, QStringLiteral("G"));
    if (!gdoc)
        return 1;
    for (int s : {700, 300}) { // out of order
        auto *t = new Target;
        t->setPos(QPointF(s, 100));
        gdoc->addTarget(t, 0);
    }
    auto *exc = new Exception(QRectF(400, 40, 200, 80));
    gdoc->addExc(exc, 0);
    gdoc->saveResults();
    const QByteArray rst = [&] {
        QFile f(work + QStringLiteral("/gone/G.rst"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QFile::remove(g);
    gdoc->fillAllView(); // the views tell it once
    pause(1500);

    g_prompts.step = QStringLiteral("sort");
    gdoc->sortTargets(); // the target dock's sort
    pause(800);
    print(QStringLiteral("first target after the sort: %1").arg(gdoc->target(0, 0)->pos().x()));

    g_prompts.step = QStringLiteral("handle");
    gdoc->setArrowTool();
    gdoc->setSelectedObj(exc, 0);
    gdoc->repaintViews();
    pause(500);
    const QPoint corner = screenOf(gdoc->waveView(0), exc->handlePoint(5));
    xdo({QStringLiteral("mousemove"), QString::number(corner.x()), QString::number(corner.y()),
         QStringLiteral("click"), QStringLiteral("1")});
    pause(800);
    shot(QStringLiteral("unsaved-gone-view.png"));
    print(QStringLiteral("modified before closing: %1").arg(gdoc->isModified(0) ? 1 : 0));

    g_prompts.step = QStringLiteral("close");
    mw.findSubWindow(QStringLiteral("G"))->close();
    pause(800);
    QFile f(work + QStringLiteral("/gone/G.rst"));
    print(QStringLiteral("results file unchanged: %1").arg(f.open(QIODevice::ReadOnly) && f.readAll() == rst ? 1 : 0));
    print(QStringLiteral("done"));
    return app.exec();
}
