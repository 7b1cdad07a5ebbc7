// Drives the running main window through the view tools and wave-velocity
// dialogs for the end-to-end run under a private X display: opens a generated
// profile, clicks a trace, opens each dialog the way the document does and
// saves a screenshot of the screen at every step.
//
// usage: mirdale_e2e_interptools WORKDIR SHOTDIR
#include "DriverSupport.h"
#include "core/Layer.h"
#include "document/GRDView.h"
#include "interpretation/AmplitudeDialog.h"
#include "interpretation/SpectrumDialog.h"
#include "platform/Prompt.h"
#include "shell/MainWindow.h"
#include "support/ProfileWriter.h"
#include "views/OutputView.h"
#include "views/QWaveView.h"
#include "views/ViewHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <functional>

using driver::click;
using driver::onNextModal;
using driver::pause;

namespace {
// The screen settles faster here than the default.
void shot(const QString &name) { driver::shot(name, 400); }


// A press of the left button at a point of a widget, after a move there.
void clickAt(QWidget *w, QPoint p)
{
    QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// The pixel of (trace, sample) in a radargram showing `traces` traces.
QPoint pixelOf(QWaveView *v, double trace, double sample, int traces, int samples)
{
    const QRectF r = v->imageRect();
    return QPoint(int(r.left() + (trace + 0.5) * r.width() / traces),
                  int(r.top() + (sample + 0.5) * r.height() / samples));
}

ProfileWriter profileWriter(int traces, double ground, double layer)
{
    ProfileWriter w(512, traces);
    w.header().setTimeWnd(20.f);
    w.header().setPegRange(0, 0.f, 0, 40.f, 10);
    w.noise(400).reflector({ground, 0, 12000}).reflector({layer, 0.01, 9000});
    return w;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!driver::setUp(argc, argv, &work))
        return 2;

    // A two-channel profile with a ground and a layer, and two calibration
    // files of one name in two folders.
    const ProfileWriter survey = profileWriter(2000, 60, 140);
    QList<QFileInfo> files;
    for (const char *name : {"survey-1", "survey-2"}) {
        const QString path = work + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".grd");
        survey.write(path);
        files << QFileInfo(path);
    }
    QStringList calFiles;
    for (int i = 0; i < 2; ++i) {
        const QString dir = work + QStringLiteral("/cal%1").arg(i + 1);
        QDir().mkpath(dir);
        ProfileWriter cal = profileWriter(800, 80, 160 + 20 * i);
        cal.header().setTag(i == 0 ? 0 : 3); // the first as raw field data
        calFiles << dir + QStringLiteral("/calib.grd");
        cal.write(calFiles.last());
    }
    driver::answerPromptsWithOk(
        [calFiles](const prompt::Request &r) {
            return r.kind == prompt::Kind::OpenFiles ? prompt::Reply{true, calFiles} : prompt::Reply{};
        },
        QMessageBox::Yes);

    MainWindow w;
    w.show();
    pause(1500);
    GRDView *doc = w.openGrdView(files, QStringLiteral("survey"), false);
    if (!doc)
        return 1;
    pause(2000);

    // A picked layer on channel 1, selected.
    auto *layer = new Layer;
    layer->setName(QStringLiteral("第1层"));
    layer->setVisible(true);
    for (int i = 0; i < doc->scanCount(0); ++i)
        layer->appendCurvePoint(i, 140 + int(0.01 * i));
    layer->setPegRange(0, 0.f, 0, 40.f, 10);
    doc->appendLayer(layer, 0);
    doc->setSelectedObj(layer, 0);
    doc->repaintViews();

    // Hover and click trace 250 of channel 1 (the pixel corrected from the
    // trace the view reports).
    QWaveView *view = doc->waveView(0);
    const int shown = doc->lastScan() - doc->firstScan() + 1;
    QPoint at = pixelOf(view, 249 - doc->firstScan(), 100, shown, 512);
    for (int i = 0; i < 4; ++i) {
        clickAt(view, at);
        const int miss = 249 - doc->pressScanIndex(0);
        if (miss == 0)
            break;
        at.rx() += int(std::lround(miss * view->imageRect().width() / shown)) + (miss > 0 ? 1 : -1) * (i > 1);
    }
    std::printf("clicked trace %d\n", doc->pressScanIndex(0) + 1);
    ViewHost *host = ViewHost::instance();
    host->showSpectrumDialog(doc);
    host->showAmplitudeDialog(doc);
    QDialog *spec = w.spectrumDialog();
    spec->move(30, 470);
    w.amplitudeDialog()->move(1180, 120);
    shot(QStringLiteral("interptools-spectrum-amplitude.png"));
    // The read-outs follow the mouse over the spectrum.
    if (auto *plot = spec->findChild<QWidget *>(QStringLiteral("widget_spectrum"))) {
        const QPoint p(plot->width() / 3, plot->height() / 2);
        QMouseEvent move(QEvent::MouseMove, p, plot->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
    }
    // Another click while they are open.
    clickAt(view, pixelOf(view, 600 - doc->firstScan(), 100, shown, 512));
    shot(QStringLiteral("interptools-second-click.png"));
    spec->hide();
    w.amplitudeDialog()->hide();

    doc->setSelectedObj(layer, 0);
    doc->repaintViews();

    // Design thickness: 180 mm in the chooser's red, confirmed.
    prompt::Handler previous = prompt::setHandler([&](const prompt::Request &r) {
        if (r.kind == prompt::Kind::Color)
            return prompt::Reply{true, QColor(Qt::red)};
        return prompt::Reply{true, int(QMessageBox::Ok)};
    });
    onNextModal([](QDialog *d) {
        d->findChild<QSpinBox *>(QStringLiteral("spinBox_designthick"))->setValue(180);
        click(d, "pushButton_linecolor");
        shot(QStringLiteral("interptools-designthick.png"));
        click(d, "pushButton_confirm");
    });
    doc->showOutputView(true);
    if (host->execDesignThickDialog(doc) == QDialog::Accepted)
        doc->outputView(doc->curChan())->setShowDesignThick(true);
    shot(QStringLiteral("interptools-designthick-line.png"));
    prompt::setHandler(previous);

    // Segmented velocity: one segment over 10..20 m at 0.12 m/ns.
    onNextModal([](QDialog *d) {
        click(d, "pushButton_seg");
        d->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBox_beginpegadd2"))->setValue(10);
        d->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBox_endpegadd2"))->setValue(20);
        d->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBox_segvelocity"))->setValue(0.12);
        click(d, "pushButton_insert");
        shot(QStringLiteral("interptools-wavevelocity.png"));
        click(d, "pushButton_confirm");
    });
    const int velocityResult = host->execWaveVelocityDialog(doc);
    std::printf("wave velocity dialog %s; layer segments %d\n", velocityResult ? "accepted" : "rejected",
                layer->velocitySegmentCount());

    // Calibration on the two files: ground and layer picked on the radargram.
    onNextModal([](QDialog *d) {
        click(d, "pushButton_calfile");
        pause(500);
        auto *cal = d->findChild<QWaveView *>(QStringLiteral("widget_waveview"));
        auto *thk = d->findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBox_thk"));
        auto *combo = d->findChild<QComboBox *>(QStringLiteral("comboBox_file"));
        const int layers[2] = {160, 180};
        for (int i = 0; i < 2; ++i) {
            combo->setCurrentIndex(i);
            pause(300);
            const int traces = qMin(cal->scanCount(), 500);
            clickAt(cal, pixelOf(cal, 100, 80, traces, 512));
            clickAt(cal, pixelOf(cal, 100, layers[i], traces, 512));
            thk->setValue(10);
        }
        shot(QStringLiteral("interptools-calibration.png"));
        click(d, "pushButton_confirm");
    });
    host->calibrateWaveVelocity(doc);
    std::printf("wave velocity %.6f m/ns, permittivity %.4f\n", w.waveVelocity(), double(doc->dielConst(0)));
    shot(QStringLiteral("interptools-after-calibration.png"));
    std::printf("done\n");
    std::fflush(stdout);
    // Stays up for the final screenshot of the run.
    return app.exec();
}
