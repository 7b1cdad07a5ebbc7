// Drives the running main window for the end-to-end run of the overlays'
// colours under the styles: opens a generated profile, adds unconfirmed
// detection results with their titles, confirmed anomalies (in the anomaly
// style's red, and in a user's navy and yellow) and targets, shows the output
// pane, clicks a trace of the wiggle display with the real pointer, and under
// each style given shows the wiggle display and the image display, then the
// output pane's distribution. For each it prints the colours drawn (the
// confirmed anomalies' frames and titles and the clicked trace measured on
// the view with and without them) and saves a screenshot of the screen.
//
// usage: mirdale_e2e_overlay_contrast DIR SHOTDIR PREFIX STYLE...
#include "DriverSupport.h"
#include "support/DrawnElement.h"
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
#include <QHash>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <cstdio>

using namespace driver;

namespace {
// A text's ink: of the colours its changed pixels show (10 or more of them),
// the one farthest from what lay behind; thin strokes of a smoothed text
// show more blends of ink and background than pure ink.
Drawn textInk(Drawn d, const QImage &with, const QImage &without)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < with.height() && with.size() == without.size(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                ++counts[with.pixel(x, y)];
    double best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() >= 10 && theme::contrast(QColor(it.key()), d.behind) > best)
            best = theme::contrast(QColor(it.key()), d.behind), d.ink = QColor(it.key());
    return d;
}

// The colour an element shows on the view and what lies behind it: the view
// grabbed with it (as it stands) and without it (hide() to take it away,
// show() to put it back); a text by textInk().
template <typename Hide, typename Show> Drawn measured(QWaveView *v, Hide hide, Show show, bool text = false)
{
    const QImage with = v->grab().toImage();
    hide();
    v->repaint();
    const QImage without = v->grab().toImage();
    show();
    v->repaint();
    const Drawn d = drawnElement(with, without);
    return text ? textInk(d, with, without) : d;
}

QString described(const Drawn &d)
{
    return QStringLiteral("%1 on %2 (%3:1, %4 edge pixels)")
        .arg(d.ink.name(), d.behind.name())
        .arg(theme::contrast(d.ink, d.behind), 0, 'f', 2)
        .arg(d.pixels);
}

// A left click of the real pointer on a trace of the wiggle display that is
// drawn (every other one is): true when the view took it as the clicked trace.
bool clickTrace(QWaveView *v)
{
    const int k = 2 * ((v->endScan() - v->begScan()) / 5);
    const QRectF area = v->imageRect();
    const QPoint at = v->mapToGlobal(QPointF(area.x() + (k + 0.5) * v->scanWidth(), area.center().y()).toPoint());
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                                  QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    pause(800);
    std::printf("clicked trace %d of %d-%d at %d,%d\n", v->selectedScan(), v->begScan(), v->endScan(), at.x(), at.y());
    return v->selectedScan() == v->begScan() + k;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString dir;
    if (!setUp(argc, argv, &dir, "DIR SHOTDIR PREFIX STYLE...", 4))
        return 2;
    const QString prefix = QString::fromLocal8Bit(argv[3]);
    const QString path = dir + QStringLiteral("/line.grd");
    ProfileWriter writer(512, 2000); // longer than the part a view reads at once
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
    // Confirmed anomalies as the window makes them (the anomaly style's
    // red frame and title), then in a user's own colours: navy (does not read
    // on a dark view) and yellow (reads there).
    const struct {
        QRectF rect;
        QRgb colour; // 0: as made
        const char *title;
    } confirmed[] = {{QRectF(12, 170, 6, 50), 0, "空洞"},
                     {QRectF(28, 20, 5, 40), 0xff000080, "脱空"},
                     {QRectF(44, 160, 6, 50), 0xffffff00, "不密实"}};
    QList<Exception *> anomalies;
    for (const auto &c : confirmed) {
        auto *e = new Exception(c.rect);
        doc->addExc(e, 0);
        e->deselect(); // as drawing the next one leaves it
        if (c.colour) {
            e->setPenColor(c.colour);
            e->setColor(c.colour);
        }
        e->setText(QString::fromUtf8(c.title));
        anomalies << e;
    }
    doc->showOutputView(true);
    pause(1500);
    bool clicked = false;

    for (int i = 4; i < argc; ++i) {
        const QString style = QString::fromLocal8Bit(argv[i]);
        w.applyStyle(style);
        for (int type : {2, 1}) {
            doc->setViewType(type, true);
            pause(2000);
            QWaveView *v = doc->waveView(0);
            if (type == 2 && !clicked) {
                clicked = clickTrace(v);
                if (!clicked) {
                    std::printf("the click did not mark its trace\n");
                    return 1;
                }
                // The pointer leaves the plot, as after a click.
                QProcess::execute(QStringLiteral("xdotool"),
                                  {QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")});
                pause(500);
            }
            OutputView *o = doc->outputView(0);
            const QColor back = v->palette().color(v->backgroundRole());
            const QColor pane = o->palette().color(o->backgroundRole());
            shot(QStringLiteral("%1-%2-%3.png").arg(prefix, style, type == 2 ? "wiggle" : "image"), 0);
            std::printf("%s %s: view %s, pane %s, blue reads %.2f, red on pane %.2f, style now %s\n",
                        qPrintable(style), type == 2 ? "wiggle" : "image", qPrintable(back.name()),
                        qPrintable(pane.name()), theme::contrast(Qt::blue, back), theme::contrast(Qt::red, pane),
                        qPrintable(w.styleName()));
            for (int a = 0; a < anomalies.size(); ++a) {
                Exception *e = anomalies[a];
                const QColor own = QColor(e->penColor());
                const QRectF rect = e->rect();
                const QString text = e->text();
                const Drawn title = measured(v, [&] { e->setText(QString()); }, [&] { e->setText(text); }, true);
                e->setText(QString()); // the frame alone, then nothing
                const Drawn frame =
                    measured(v, [&] { e->setRect(rect.translated(-1e6, 0)); }, [&] { e->setRect(rect); });
                e->setText(text);
                v->repaint();
                std::printf("  anomaly %s: frame %s, title %s\n", qPrintable(own.name()), qPrintable(described(frame)),
                            qPrintable(described(title)));
            }
            if (type == 2) {
                const int scan = v->selectedScan();
                const Drawn trace = measured(v, [&] { v->setSelectedScan(-1); }, [&] { v->setSelectedScan(scan); });
                std::printf("  clicked trace %d: %s\n", scan, qPrintable(described(trace)));
            }
            std::fflush(stdout);
        }
        // The output pane's distribution of the anomalies and targets.
        OutputView *o = doc->outputView(0);
        o->setOutputMode(OutputDistribution);
        o->setShowExcDist(true);
        o->setShowTargetDist(true);
        o->update();
        pause(1500);
        shot(QStringLiteral("%1-%2-distribution.png").arg(prefix, style), 0);
        o->setOutputMode(OutputAmplitude);
    }
    print(QStringLiteral("done"));
    w.setWindowModified(false);
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec() == 0 ? 0 : 1;
}
