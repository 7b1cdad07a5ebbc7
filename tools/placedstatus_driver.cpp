// Drives the running main window through a migration of a long line for the
// end-to-end run under a private X display: the migration dialog is confirmed
// with a curve width of 2000 on a 49,920-trace line, and while its job writes
// the output and places it the real pointer (xdotool) sweeps the output's
// picture. Every status-bar position the user sees (each paint of the label)
// is recorded with the ruler's range of the view at that moment and the trace
// under the pointer; those outside the ruler or not under the pointer are
// printed. The screen is shot while the job writes and after it placed the
// output.
//
// usage: mirdale_e2e_placedstatus WORKDIR SHOTDIR
#include "DriverSupport.h"
#include "document/GRDView.h"
#include "engine/OutputGeometry.h"
#include "platform/Prompt.h"
#include "processing/KirchhoffMigrationDialog.h"
#include "shell/MainWindow.h"
#include "support/ProfileWriter.h"
#include "views/QWaveView.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <cmath>
#include <cstdio>

using namespace driver;

namespace {
constexpr int Traces = 49920;
constexpr float Interval = 1.16f; // cm: 579 m of line

// One look of the user at the status bar's position.
struct Look {
    bool placed = false; // the job had placed the output
    double status = -1;  // metres shown; -1: no distance
    double begin = 0, end = 0; // the ruler's range, metres
    int pointerTrace = -1;     // the trace under the pointer, -1: not over the picture
    QString text;
};

// Records the status-bar position at each paint of its label.
class StatusRecorder : public QObject {
public:
    StatusRecorder(GRDView *doc, const QString &out) : m_doc(doc), m_out(out)
    {
        m_label = doc->findChild<QLabel *>(QStringLiteral("label_statusscanindex"));
        if (m_label)
            m_label->installEventFilter(this);
    }
    QList<Look> looks;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint)
            record();
        return false;
    }

private:
    void record()
    {
        QWaveView *v = m_doc->waveView(0);
        Look look;
        look.placed = QFileInfo::exists(m_out);
        look.text = m_label->text();
        const QString prefix = QStringLiteral("距离:");
        if (look.text.startsWith(prefix) && look.text.endsWith(QLatin1Char('m')))
            look.status = look.text.mid(prefix.size(), look.text.size() - prefix.size() - 1).toDouble();
        // As the ruler draws it.
        look.begin = v->begScan() <= 0 ? 0.0 : double(float(v->begScan() * v->scanInter() * 0.01f));
        look.end = double(float(v->endScan() * v->scanInter() * 0.01f));
        const QPoint at = QCursor::pos();
        if (QApplication::widgetAt(at) == v) {
            const QPointF local = v->mapFromGlobal(at);
            look.pointerTrace = int(std::floor(v->pixelToProfile(local.x(), local.y()).x()));
        }
        looks << look;
    }
    GRDView *m_doc;
    QString m_out;
    QLabel *m_label = nullptr;
};

// The pointer moved with xdotool, as a user does, to a global point.
void movePointer(QPoint p)
{
    QProcess::startDetached(QStringLiteral("xdotool"),
                            {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!setUpWithShots(argc, argv, &work, QStringLiteral("placedstatus")))
        return 2;

    // The long line: a flat interface and a row of hyperbolas.
    const QString line = work + QStringLiteral("/long.grd");
    {
        ProfileWriter w(512, Traces);
        w.header().setTimeWnd(30.f);
        w.header().setScanInter(Interval);
        w.header().setHorRulerUnit(8);
        w.noise(200, 7).reflector({150, 0, 8000});
        for (int apex = 300; apex < Traces; apex += 2500)
            w.diffractor({double(apex), 90, 12000});
        w.write(line);
    }

    MainWindow mw;
    mw.showMaximized();
    pause(1500);
    GRDView *doc = mw.openGrdView({QFileInfo(line)}, QStringLiteral("long"), false);
    if (!doc)
        return 1;
    pause(1500);

    // The migration dialog, confirmed with a curve width of 2000 as the user does.
    KirchhoffMigrationDialog *dialog = mw.kirchhoffMigrationDialog();
    dialog->setGrdView(doc);
    dialog->show();
    pause(800);
    if (auto *width = dialog->findChild<QSpinBox *>(QStringLiteral("spinBox_hyperbolawidth")))
        width->setValue(2000);
    pause(300);
    shot(QStringLiteral("placedstatus-dialog.png"));

    // The pointer sweeps a strip of the picture, back and forth, from before
    // the confirmation (the output's document opens in the same place) until
    // a while after the job placed the output.
    QPoint from;
    int span = 0, step = 0, moves = 0;
    const auto strip = [&](QWaveView *v) {
        const QRectF plot = v->plotRect();
        from = v->mapToGlobal(QPoint(int(plot.x() + plot.width() * 0.45), int(plot.center().y())));
        span = qMax(8, int(plot.width() * 0.1));
    };
    strip(doc->waveView(0));
    QTimer sweep;
    QObject::connect(&sweep, &QTimer::timeout, [&] {
        const int k = step++ % (2 * span / 4);
        const int dx = 4 * (k < span / 4 ? k : 2 * (span / 4) - k);
        movePointer(from + QPoint(dx, 0));
        ++moves;
    });
    sweep.start(25);
    pause(500);
    QElapsedTimer job;
    job.start();
    dialog->findChild<QPushButton *>(QStringLiteral("pushButton_confirm"))->click();

    GRDView *output = mw.activeGrdView();
    if (!output || output == doc) {
        print(QStringLiteral("no output document"));
        return 1;
    }
    const QString out = output->filePath(0);
    print(QStringLiteral("output: ") + QFileInfo(out).fileName() + QStringLiteral(" being written: ")
          + (outputInProgress(out) ? QStringLiteral("yes") : QStringLiteral("no")));
    StatusRecorder recorder(output, out);
    QWaveView *v = output->waveView(0);
    strip(v);
    bool writingShot = false;
    qint64 placedAt = -1;
    while (placedAt < 0 || job.elapsed() - placedAt < 2500) {
        pause(20);
        const bool placed = QFileInfo::exists(out) && !outputInProgress(out);
        if (!placed && !writingShot && job.elapsed() > 1000) {
            shot(QStringLiteral("placedstatus-writing.png"), 0);
            writingShot = true;
        }
        if (placed && placedAt < 0) {
            placedAt = job.elapsed();
            print(QStringLiteral("placed after %1 s").arg(double(placedAt) / 1000, 0, 'f', 1));
            shot(QStringLiteral("placedstatus-placed.png"), 0);
        }
    }
    sweep.stop();
    pause(500);

    int written = 0, afterPlaced = 0, outside = 0, notUnder = 0;
    const double m = double(v->scanInter()) * 0.01;
    for (const Look &l : qAsConst(recorder.looks)) {
        if (l.status < 0)
            continue;
        (l.placed ? afterPlaced : written) += 1;
        // Rounded to the centimetre as shown; the pointer may have moved a
        // few pixels on since the move the program last took.
        const bool inRuler = l.status >= l.begin - 0.006 && l.status <= l.end + 0.006;
        const bool under = l.pointerTrace < 0 || std::abs(l.status - m * l.pointerTrace) <= 10 * m;
        if (!inRuler)
            ++outside;
        if (!under)
            ++notUnder;
        if (!inRuler || !under)
            print(QStringLiteral("wrong look (%1): %2, ruler %3..%4 m, pointer on trace %5")
                      .arg(l.placed ? QStringLiteral("placed") : QStringLiteral("written"), l.text)
                      .arg(l.begin, 0, 'f', 2)
                      .arg(l.end, 0, 'f', 2)
                      .arg(l.pointerTrace + 1));
    }
    print(QStringLiteral("pointer moves: %1").arg(moves));
    print(QStringLiteral("status looks while written: %1, after placed: %2").arg(written).arg(afterPlaced));
    print(QStringLiteral("outside the ruler: %1").arg(outside));
    print(QStringLiteral("not the trace under the pointer: %1").arg(notUnder));
    shot(QStringLiteral("placedstatus-end.png"));
    print(QStringLiteral("done"));
    return app.exec();
}
