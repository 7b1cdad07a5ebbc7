/*
 * Drives the main window's spectrum, amplitude, design-thickness and wave-velocity dialogs against
 * real documents opened from generated profile files. Each test builds a window and a temporary
 * folder, writes profiles with known samples, opens them as one document, then triggers a dialog
 * through the window or through ViewHost. Modal dialogs are answered by a callback that must be
 * set before the call that opens them. Results are read back from the document, its layers or the
 * files on disk, and expected spectra come from a second widget fed the same samples.
 */
#include "ShellTestSupport.h"
#include "document/DocTestSupport.h"
#include "interpretation/InterpTestSupport.h"
#include "support/TestRegistry.h"

#include "core/Layer.h"
#include "interpretation/AmplitudeDialog.h"
#include "interpretation/DesignThickDialog.h"
#include "interpretation/SpectrumDialog.h"
#include "interpretation/VelocityCalDialog.h"
#include "interpretation/WaveVelocityDialog.h"
#include "processing/SpectrumWidget.h"
#include "shell/MainWindow.h"
#include "views/OutputView.h"
#include "views/QWaveView.h"
#include "views/ViewHost.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

using namespace doctest;

namespace {
// Computes the expected spectrum with a separate SpecWidget, so the dialog is compared with the
// same transform run on known samples. Length and time window are set before initFFT, and the
// samples go in last.
QVector<float> spectrumOf(const QVector<qint16> &trace, float timeWnd)
{
    SpecWidget reference;
    reference.setScanLen(trace.size());
    reference.setTimeWnd(timeWnd);
    reference.initFFT();
    reference.setScanData(trace.constData());
    return reference.spectrum();
}

// Moves the document's current channel to chan, as the mouse does.
void hoverChannel(GRDView *doc, int chan)
{
    // The signal is emitted directly, so no real mouse event or visible cursor is needed. A failed
    // QCOMPARE here returns only from this helper; the calling test runs on, though it is marked
    // as failed.
    emit doc->waveView(chan)->mouseMoveScanViewDib(10, 10);
    QCOMPARE(doc->curChan(), chan);
}
} // namespace

// The view tools and wave-velocity dialogs the main window runs for a document.
class TestInterpTools : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;

private slots:
    void initTestCase() { settings = new TempSettings; }
    void cleanupTestCase() { delete settings; }

    void spectrumAndAmplitudeFollowTheClickedTrace()
    {
        MainWindow w;
        QTemporaryDir dir;
        ProfileWriter a(256, 400), b(128, 400);
        a.header().setTimeWnd(20.f);
        a.noise(300).reflector({60, 0, 8000});
        b.noise(300).reflector({30, 0, -8000});
        // The list order gives the channels: K1 with 256 samples is channel 0, K2 with 128 is
        // channel 1. The 20 ns window is set on K1's header only, which is why K2's is later asked
        // from the document.
        const QList<QFileInfo> files = writeProfile(dir.path(), {"K1"}, a) + writeProfile(dir.path(), {"K2"}, b);
        GRDView *doc = w.openGrdView(files, "K1-K2", false);
        QVERIFY(doc);
        QTRY_VERIFY(doc->lastScan() > 0);
        SpectrumDialog *spec = w.spectrumDialog();
        AmplitudeDialog *amp = w.amplitudeDialog();
        auto *scanIndex = spec->findChild<QLineEdit *>("lineEdit_scanindex");
        auto *specWidget = spec->findChild<SpecWidget *>("widget_spectrum");

        // Hidden: clicks are dropped.
        doc->onPressScanViewDib(1.f, 30, 40);
        // The dialogs show nothing yet, but the click is not lost to the document: trace 30 turns
        // up once they are shown.
        QVERIFY(scanIndex->text().isEmpty());
        QCOMPARE(amp->table()->rowCount(), 0);

        ViewHost::instance()->showSpectrumDialog(doc);
        ViewHost::instance()->showAmplitudeDialog(doc);
        QVERIFY(spec->isVisible() && amp->isVisible());
        QCOMPARE(spec->windowTitle(), QString("频谱查看 - K1-K2"));
        QCOMPARE(amp->windowTitle(), QString("振幅查看 - K1-K2"));
        // The click position counts from 0 and the field from 1, so trace 30 reads 31 and trace
        // 249 below reads 250.
        QCOMPARE(scanIndex->text(), QString("31")); // the last click, read on showing
        QCOMPARE(amp->table()->rowCount(), 256);

        doc->onPressScanViewDib(1.f, 249, 40);
        QCOMPARE(scanIndex->text(), QString("250"));
        QVector<qint16> trace(256);
        // The writer that made the file regenerates trace 249, so the expected samples don't pass
        // through the document being tested.
        a.traceInto(249, trace.data());
        QCOMPARE(specWidget->spectrum(), spectrumOf(trace, 20.f));
        QCOMPARE(amp->table()->item(0, 2)->text(), QString("0.0000"));
        // The last row carries the full window: 256 rows span 20 ns in 255 steps, so row 255 reads
        // exactly 20.0000.
        QCOMPARE(amp->table()->item(255, 2)->text(), QString("20.0000"));
        QCOMPARE(amp->table()->item(100, 1)->text(), QString::number(trace.at(100)));
        QCOMPARE(amp->table()->currentRow(), 0);

        // Channel 2 has half the samples: both take its trace at its length.
        hoverChannel(doc, 1);
        doc->onPressScanViewDib(1.f, 10, 20);
        QVector<qint16> shortTrace(128);
        b.traceInto(10, shortTrace.data());
        QCOMPARE(specWidget->fftLength(), 128);
        QCOMPARE(specWidget->spectrum(), spectrumOf(shortTrace, doc->timeWnd(1)));
        QCOMPARE(amp->table()->rowCount(), 128);

        // Zoom stops at 30 bins and at a quarter of the trace.
        for (int i = 0; i < 20; ++i)
            spec->findChild<QPushButton *>("pushButton_zoomin")->click();
        // Twenty clicks are more than enough to run into the limit. With 128 samples a quarter is
        // 32 bins, so this trace can only zoom between 30 and 32.
        QCOMPARE(specWidget->visibleBinCount(), 30);
        for (int i = 0; i < 20; ++i)
            spec->findChild<QPushButton *>("pushButton_zoomout")->click();
        QCOMPARE(specWidget->visibleBinCount(), 32);
        spec->findChild<QPushButton *>("pushButton_restore")->click();
        // The default bin count is taken from a newly set up widget of the same length and window
        // instead of a fixed number.
        SpecWidget fresh;
        fresh.setScanLen(128);
        fresh.setTimeWnd(doc->timeWnd(1));
        fresh.initFFT();
        QCOMPARE(specWidget->visibleBinCount(), fresh.visibleBinCount());

        // A trace clicked in another document does not reach them.
        GRDView *other = w.openGrdView(writeProfile(dir.path(), {"O1"}, a), "O1", false);
        QVERIFY(other);
        other->onPressScanViewDib(1.f, 300, 10);
        // The other document has 256 samples per trace, so a click that leaked through would
        // change the row count from 128.
        QCOMPARE(amp->table()->rowCount(), 128);
        QCOMPARE(spec->grdView(), doc);

        // Closing the bound document hides both and drops the binding.
        w.findSubWindow("K1-K2")->close();
        // Closing may take effect through the event loop, hence the polling. The amplitude dialog
        // is checked without waiting, so it must be hidden no later than the spectrum dialog.
        QTRY_VERIFY(!spec->isVisible());
        QVERIFY(!amp->isVisible());
        QTRY_VERIFY(!spec->grdView());
        QVERIFY(!amp->grdView());
    }

    void designThicknessEditsACopyUntilConfirmed()
    {
        MainWindow w;
        QTemporaryDir dir;
        ProfileWriter pw(128, 100);
        GRDView *doc = w.openGrdView(writeProfile(dir.path(), {"D1", "D2"}, pw), "D1-D2", false);
        QVERIFY(doc);
        DesignThickDialog *d = w.designThickDialog();
        auto *value = d->findChild<QSpinBox *>("spinBox_designthick");
        QColor chosen(Qt::red);
        // chosen is captured by reference, so assigning it later changes the answer: a valid
        // colour accepts the chooser, an invalid one cancels it.
        prompt::ScopedHandler colors([&](const prompt::Request &r) {
            return prompt::Reply{r.kind == prompt::Kind::Color && chosen.isValid(), chosen};
        });

        // Set before the dialog is run, because that call returns only after a button has closed
        // it.
        interptest::onNextModal([&](QDialog *dlg) {
            QCOMPARE(dlg->windowTitle(), QString("设计厚度 - D1-D2"));
            QCOMPARE(value->value(), 100);
            QCOMPARE(d->lineColor(), QColor(Qt::blue));
            QCOMPARE(value->minimum(), 1);
            QCOMPARE(value->maximum(), 1000);
            value->setValue(250);
            interptest::clickChild(dlg, "pushButton_linecolor");
            interptest::clickChild(dlg, "pushButton_cancel");
        });
        QCOMPARE(ViewHost::instance()->execDesignThickDialog(doc), int(QDialog::Rejected));
        // Cancelling leaves the document at 100 and blue although the dialog already held 250 and
        // red.
        QCOMPARE(doc->outputView(1)->designThick(), 100);
        QCOMPARE(doc->outputView(1)->designThickColor(), QColor(Qt::blue));

        chosen = QColor(); // a cancelled chooser keeps the colour
        interptest::onNextModal([&](QDialog *dlg) {
            // The dialog itself keeps the cancelled edits: it reopens with 250 and red, not with
            // the document's values.
            QCOMPARE(value->value(), 250);
            QCOMPARE(d->lineColor(), QColor(Qt::red));
            interptest::clickChild(dlg, "pushButton_linecolor");
            interptest::clickChild(dlg, "pushButton_confirm");
        });
        QCOMPARE(w.execDesignThickDialog(doc), int(QDialog::Accepted));
        // Confirming writes to both channels, not just the current one.
        for (int c = 0; c < 2; ++c) {
            QCOMPARE(doc->outputView(c)->designThick(), 250);
            QCOMPARE(doc->outputView(c)->designThickColor(), QColor(Qt::red));
        }
    }

    void calibrationSetsVelocityAndPermittivity()
    {
        MainWindow w;
        QTemporaryDir dir;
        ProfileWriter pw(512, 60);
        pw.header().setTimeWnd(20.f);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"V1", "V2"}, pw);
        const QString cal = dir.filePath("CAL.grd");
        QVERIFY(pw.write(cal));
        GRDView *doc = w.openGrdView(files, "V1-V2", false);
        QVERIFY(doc);
        prompt::ScopedHandler files2([&](const prompt::Request &r) {
            return prompt::Reply{r.kind == prompt::Kind::OpenFiles, QStringList{cal}};
        });
        // Ground 101, layer 151, 10 cm in 20 ns over 512 samples: 0.1024 m/ns;
        // with 11.72 cm the velocity is close to 0.12.
        auto calibrate = [&](double thk, bool confirm) {
            // Captured by value, since the callback runs after calibrate has returned and its
            // parameters are gone. The numbers work out as 151 - 101 = 50 samples, 50 * 20 / 512 =
            // 1.953125 ns there and back, and 2 * 0.10 m / 1.953125 ns = 0.1024 m/ns.
            interptest::onNextModal([=](QDialog *dlg) {
                interptest::clickChild(dlg, "pushButton_calfile");
                dlg->findChild<QSpinBox *>("spinBox_grdpos")->setValue(101);
                dlg->findChild<QSpinBox *>("spinBox_layerpos")->setValue(151);
                dlg->findChild<QDoubleSpinBox *>("doubleSpinBox_thk")->setValue(thk);
                interptest::clickChild(dlg, confirm ? "pushButton_confirm" : "pushButton_cancel");
            });
        };
        calibrate(10, false);
        ViewHost::instance()->calibrateWaveVelocity(doc);
        // A cancelled calibration leaves the window's velocity and the document's permittivity at
        // their starting values.
        QCOMPARE(w.waveVelocity(), 0.1);
        QCOMPARE(doc->dielConst(0), 6.25f);

        calibrate(10, true);
        ViewHost::instance()->calibrateWaveVelocity(doc);
        QCOMPARE(w.waveVelocity(), 0.1024);
        // Permittivity is (c / v) squared with c = 0.3 m/ns, about 8.58 for 0.1024.
        const float eps = float((0.3 / 0.1024) * (0.3 / 0.1024));
        for (int c = 0; c < 2; ++c) {
            QCOMPARE(doc->dielConst(c), eps);
            // The header is read again from disk, so the new value must have been saved to each
            // channel's file and not only kept in the open document.
            QFile f(files.at(c).absoluteFilePath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            RadarHeader h;
            QVERIFY(h.read(&f));
            QCOMPARE(h.dielConst(), eps);
        }
        // Without a document only the velocity changes.
        calibrate(20, true);
        w.calibrateWaveVelocity(nullptr);
        // Twice the thickness over the same 50 samples doubles the velocity, while the open
        // document keeps its earlier permittivity.
        QCOMPARE(w.waveVelocity(), 0.2048);
        QCOMPARE(doc->dielConst(0), eps);
    }

    void waveVelocityNeedsASelectedLayer()
    {
        MainWindow w;
        QTemporaryDir dir;
        ProfileWriter pw(128, 100);
        GRDView *doc = w.openGrdView(writeProfile(dir.path(), {"W1"}, pw), "W1", false);
        QVERIFY(doc);
        QStringList texts;
        prompt::ScopedHandler log([&](const prompt::Request &r) {
            texts << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        // No modal callback is set here: with no layer selected the call must return by itself
        // after the message, without waiting for a dialog.
        QCOMPARE(ViewHost::instance()->execWaveVelocityDialog(doc), int(QDialog::Rejected));
        QCOMPARE(texts, QStringList{"请先选中层位！"});

        auto *layer = new Layer;
        layer->setVisible(true);
        // One point per trace, all at sample 40, so the entry at index 50 checked at the end
        // exists.
        for (int i = 0; i < 100; ++i)
            layer->appendCurvePoint(i, 40);
        doc->appendLayer(layer, 0);
        doc->setSelectedObj(layer, 0);
        // The window's velocity starts the dialog while it is usable, else
        // the header's.
        w.setWaveVelocity(0.5);
        // 0.5 counts as unusable, so the header's velocity is returned; 0.12 is accepted and
        // appears in the dialog.
        QCOMPARE(w.startVelocity(doc), double(doc->header(0)->velocity()));
        w.setWaveVelocity(0.12);
        interptest::onNextModal([&](QDialog *dlg) {
            QCOMPARE(dlg->findChild<QDoubleSpinBox *>("doubleSpinBox_velocity")->value(), 0.12);
            interptest::clickChild(dlg, "pushButton_confirm");
        });
        QCOMPARE(w.execWaveVelocityDialog(doc), int(QDialog::Accepted));
        // Confirming stores the dialog's velocity in the layer's own list, read here at one point
        // in the middle.
        QCOMPARE(layer->velocityList().at(50)->value(), 0.12f);
    }
};
// The moc file is included after this because the Q_OBJECT class is defined in this source file
// and not in a header.
MIRDALE_TEST(TestInterpTools)
#include "tst_interptools.moc"
