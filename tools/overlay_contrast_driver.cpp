// Drives the running main window for the end-to-end run of the overlays'
// colours under the styles: opens a generated profile, adds unconfirmed
// detection results with their titles and targets, shows the output pane,
// and under each style given shows the wiggle display and the image
// display, then the output pane's distribution. For each it prints the
// colours drawn and saves a screenshot of the screen.
//
// usage: mirdale_e2e_overlay_contrast DIR SHOTDIR PREFIX STYLE...
#include "support/ProfileWriter.h"

#include "core/Exception.h"
#include "core/Target.h"
#include "detection/Detection.h"
#include "document/GRDView.h"
#include "shell/MainWindow.h"
#include "views/OutputView.h"
#include "views/QWaveView.h"
#include "views/Theme.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Vesk"));
    QCoreApplication::setApplicationName(QStringLiteral("Mirdale"));
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s DIR SHOTDIR PREFIX STYLE...\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]), shots = QString::fromLocal8Bit(argv[2]);
    const QString prefix = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(shots);
    const QString path = dir + QStringLiteral("/line.grd");
    ProfileWriter writer(256, 400);
    writer.header().setTag(3);
    writer.noise(1500);
    if (!writer.write(path))
        return 1;

    MainWindow w;
    w.showMaximized();
    pause(1500);
    w.openDataFiles({QFileInfo(path)}, false);
    pause(3000);
    GRDView *doc = qobject_cast<GRDView *>(w.activeGrdView());
    if (!doc)
        return 1;
    doc->addDetections({Detection{0, 0.9f, QRect(6, 40, 12, 60)}, Detection{0, 0.8f, QRect(160, 120, 40, 50)},
                        Detection{0, 0.7f, QRect(40, 60, 10, 90)}},
                       0);
    doc->unselect(0);
    for (int i = 0; i < doc->excCount(0); ++i)
        doc->exc(i, 0)->setText(QStringLiteral("管线"));
    const QRgb colours[] = {0xffff0000, 0xffff0000, 0xff00ff00};
    for (int i = 0; i < 3; ++i) {
        auto *t = new Target;
        t->setPos(25 + 30 * i, 90 + 40 * i);
        t->setRadius(6);
        t->setColor(colours[i]);
        doc->addTarget(t, 0);
    }
    doc->unselect(0);
    doc->showOutputView(true);
    pause(1500);

    for (int i = 4; i < argc; ++i) {
        const QString style = QString::fromLocal8Bit(argv[i]);
        w.applyStyle(style);
        for (int type : {2, 1}) {
            doc->setViewType(type, true);
            pause(2000);
            QWaveView *v = doc->waveView(0);
            OutputView *o = doc->outputView(0);
            const QColor back = v->palette().color(v->backgroundRole());
            const QColor pane = o->palette().color(o->backgroundRole());
            const QString name = QStringLiteral("%1-%2-%3.png").arg(prefix, style, type == 2 ? "wiggle" : "image");
            QGuiApplication::primaryScreen()->grabWindow(0).save(shots + QLatin1Char('/') + name);
            std::printf("%s %s: view %s, pane %s, blue reads %.2f, red on pane %.2f, style now %s\n",
                        qPrintable(style), type == 2 ? "wiggle" : "image", qPrintable(back.name()),
                        qPrintable(pane.name()), theme::contrast(Qt::blue, back), theme::contrast(Qt::red, pane),
                        qPrintable(w.styleName()));
            std::printf("screenshot %s\n", qPrintable(name));
            std::fflush(stdout);
        }
        // The output pane's distribution of the anomalies and targets.
        OutputView *o = doc->outputView(0);
        o->setOutputMode(OutputDistribution);
        o->setShowExcDist(true);
        o->setShowTargetDist(true);
        o->update();
        pause(1500);
        const QString name = QStringLiteral("%1-%2-distribution.png").arg(prefix, style);
        QGuiApplication::primaryScreen()->grabWindow(0).save(shots + QLatin1Char('/') + name);
        std::printf("screenshot %s\n", qPrintable(name));
        std::fflush(stdout);
        o->setOutputMode(OutputAmplitude);
    }
    std::printf("done\n");
    std::fflush(stdout);
    w.setWindowModified(false);
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec() == 0 ? 0 : 1;
}
