/*
 * Exercises the wave velocity calibration dialog without showing it: files are chosen through a
 * scripted prompt, positions are typed in or picked by emitting the view's press signal, and the
 * result is read from the table, the line edits and the dialog's getters. CalPrompts must exist
 * before a file is chosen, because the dialog asks for paths and reports failures through it.
 * Positions are 1-based in the boxes and in the dialog's getters but 0-based in the wave view, so
 * many checks differ by one.
 */
#include "support/TestRegistry.h"

#include "InterpTestSupport.h"
#include "document/DocTestSupport.h"
#include "core/dsp/Tracking.h"
#include "engine/FileProcessThread.h"
#include "interpretation/VelocityCalDialog.h"
#include "views/QWaveView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

using namespace doctest;

namespace {
// Answers the file dialog with the given paths and records every message.
struct CalPrompts {
    // An empty list makes the file prompt answer as cancelled.
    QStringList files;
    QStringList texts;
    // The lambda captures this, so a CalPrompts object must stay where it was built. Being the
    // last member, the handler is destroyed before the lists it uses. File requests are answered
    // without being recorded, which keeps texts to the messages alone.
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        if (r.kind == prompt::Kind::OpenFiles)
            return prompt::Reply{!files.isEmpty(), files};
        texts << r.text;
        return prompt::Reply{true, int(QMessageBox::Ok)};
    }};
};

// Wraps the dialog and finds its widgets by object name and type. Both have to match, otherwise
// findChild returns null.
struct Cal {
    VelocityCalDialog d;
    template <typename T> T *w(const char *name) { return d.findChild<T *>(QLatin1String(name)); }
    QWaveView *view() { return w<QWaveView>("widget_waveview"); }
    QTableWidget *table() { return w<QTableWidget>("tableWidget_wavevelocity"); }
    QString velocity() { return w<QLineEdit>("lineEdit_wavevelocity")->text(); }
    QString average() { return w<QLineEdit>("lineEdit_avevelocity")->text(); }
    bool confirmEnabled() { return w<QPushButton>("pushButton_confirm")->isEnabled(); }
    // Sends the event directly, because real keyboard focus needs a shown and active window. The
    // dialog uses it to learn which field the next press in the view belongs to.
    void focus(const char *name)
    {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(w<QWidget>(name), &in);
    }
    // Ground, layer (1-based samples) and thickness (cm) typed in.
    void type(int grd, int layer, double thk)
    {
        w<QSpinBox>("spinBox_grdpos")->setValue(grd);
        w<QSpinBox>("spinBox_layerpos")->setValue(layer);
        w<QDoubleSpinBox>("doubleSpinBox_thk")->setValue(thk);
    }
    void choose(const QStringList &paths, CalPrompts &p)
    {
        // Set before the click, since the dialog asks for the files while the click is being
        // handled.
        p.files = paths;
        w<QPushButton>("pushButton_calfile")->click();
    }
};

// Creates the directory first, so that tests can write equal file names into separate directories.
QString writeCal(const QString &dir, const QString &name, ProfileWriter w)
{
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".grd");
    w.write(path);
    return path;
}
} // namespace

class TestVelocityCal : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void velocityFromPositionsAndThickness()
    {
        ProfileWriter pw(512, 50);
        pw.header().setTimeWnd(20.f);
        const QString path = writeCal(m_dir.filePath("a"), "CAL", pw);
        CalPrompts prompts;
        Cal c;
        QVERIFY(!c.w<QSpinBox>("spinBox_grdpos")->isEnabled());
        QVERIFY(!c.confirmEnabled());
        QCOMPARE(c.d.windowTitle(), QStringLiteral("波速标定"));
        c.choose({path}, prompts);
        QCOMPARE(c.d.scanCount(), 50);
        QVERIFY(c.w<QSpinBox>("spinBox_grdpos")->isEnabled());
        QCOMPARE(c.w<QSpinBox>("spinBox_layerpos")->maximum(), 512);

        c.type(101, 151, 10);
        // The layer is 50 samples below the ground, 50 * 20 / 512 = 1.953 ns of two-way time.
        // Twice 10 cm over that time is 10.24 cm/ns, or 0.1024 m/ns.
        QCOMPARE(c.velocity(), QStringLiteral("0.102400"));
        QCOMPARE(c.table()->rowCount(), 1);
        QCOMPARE(c.table()->item(0, 0)->text(), QStringLiteral("CAL"));
        QCOMPARE(c.table()->item(0, 1)->text(), QStringLiteral("0.102400"));
        QCOMPARE(c.average(), QStringLiteral("0.102400"));
        QCOMPARE(c.d.waveVelocity(), 0.1024);
        QVERIFY(c.confirmEnabled());
        // The view marks 0-based samples, one less than the boxes show.
        QCOMPARE(c.view()->grdPos(), 100);
        QCOMPARE(c.view()->layerPos(), 150);

        // Layer not below the ground, or no real thickness: nothing changes.
        c.w<QSpinBox>("spinBox_layerpos")->setValue(101);
        c.w<QDoubleSpinBox>("doubleSpinBox_thk")->setValue(20);
        c.w<QSpinBox>("spinBox_layerpos")->setValue(90);
        QCOMPARE(c.velocity(), QStringLiteral("0.102400"));
        c.w<QSpinBox>("spinBox_layerpos")->setValue(151);
        // The refused states did not reset the thickness box, so the return to layer 151 uses 20
        // cm and doubles the velocity. The row is updated in place, which the row count below
        // confirms.
        QCOMPARE(c.velocity(), QStringLiteral("0.204800"));
        c.w<QDoubleSpinBox>("doubleSpinBox_thk")->setValue(0.1);
        QCOMPARE(c.velocity(), QStringLiteral("0.204800"));
        QCOMPARE(c.table()->rowCount(), 1);
        QCOMPARE(c.table()->item(0, 1)->text(), QStringLiteral("0.204800"));

        // Unchecking the only row clears the average and keeps the velocity;
        // Confirm waits for an average again.
        c.table()->cellWidget(0, 2)->findChild<QCheckBox *>()->setChecked(false);
        QVERIFY(c.average().isEmpty());
        QCOMPARE(c.d.waveVelocity(), 0.2048);
        QVERIFY(!c.confirmEnabled());
    }

    void firstTracesLoadedAndFieldDataProcessed()
    {
        ProfileWriter pw(256, 2000);
        pw.noise(800).reflector({60, 0, 9000});
        pw.header().setTag(0);
        const QString raw = writeCal(m_dir.filePath("b"), "FIELD", pw);
        pw.header().setTag(1);
        const QString done = writeCal(m_dir.filePath("c"), "DONE", pw);
        CalPrompts prompts;
        Cal c;
        c.choose({raw, done}, prompts);
        // The dialog holds only the first 500 traces, whereas the view still reports all 2000 of
        // the file.
        QCOMPARE(c.d.scanCount(), 500);
        QCOMPARE(c.view()->scanCount(), 2000);
        // Field data shows the engine's realtime output of its own header.
        QVector<qint16> expected = pw.samples().mid(0, 500 * 256);
        FileProcessThread worker;
        // The writer's header carries tag 1 since the second file was written, so the copy is put
        // back to 0 to match the raw file.
        RadarHeader fieldHeader = pw.header();
        fieldHeader.setTag(0);
        // Traces are processed in place and in order by one worker. Trace s starts at s * 256, as
        // each has 256 samples.
        for (int s = 0; s < 500; ++s)
            worker.processRealtimeScan(expected.data() + s * 256, fieldHeader);
        QCOMPARE(c.d.scanData(), expected);

        c.w<QComboBox>("comboBox_file")->setCurrentIndex(1);
        // Tag 1 marks data that is shown as stored, so the samples must come through unchanged.
        QCOMPARE(c.d.scanData(), pw.samples().mid(0, 500 * 256));
    }

    void rowsKeyedByPathAndBadFilesRefused()
    {
        ProfileWriter pw(512, 40);
        pw.header().setTimeWnd(20.f);
        const QString a = writeCal(m_dir.filePath("d1"), "SAME", pw);
        const QString b = writeCal(m_dir.filePath("d2"), "SAME", pw);
        ProfileWriter bad(512, 40);
        // A time window of zero is what makes this file unacceptable to the dialog.
        bad.header().setTimeWnd(0.f);
        const QString broken = writeCal(m_dir.filePath("d3"), "BROKEN", bad);

        CalPrompts prompts;
        Cal c;
        // A bad first file loads nothing and leaves the positions disabled.
        c.choose({broken}, prompts);
        QCOMPARE(prompts.texts, QStringList{QStringLiteral("打开数据文件") + broken + QStringLiteral("失败！- 017")});
        QCOMPARE(c.d.scanCount(), 0);
        QVERIFY(!c.w<QSpinBox>("spinBox_grdpos")->isEnabled());

        c.choose({a, b}, prompts);
        QComboBox *files = c.w<QComboBox>("comboBox_file");
        // The refused file keeps its entry at index 0, and the later choice is added behind it: a
        // at 1, b at 2.
        QCOMPARE(files->count(), 3);
        files->setCurrentIndex(1);
        c.type(101, 151, 10);
        files->setCurrentIndex(2);
        c.type(101, 201, 10);
        // Both files are called SAME, so two rows can only come from telling them apart by full
        // path.
        QCOMPARE(c.table()->rowCount(), 2);
        QCOMPARE(c.table()->item(0, 0)->text(), QStringLiteral("SAME"));
        QCOMPARE(c.table()->item(1, 0)->text(), QStringLiteral("SAME"));
        QCOMPARE(c.table()->item(0, 1)->text(), QStringLiteral("0.102400"));
        // Here the layer lies 100 samples below the ground, twice as far as in the first file,
        // which halves the velocity. The average is (0.1024 + 0.0512) / 2 = 0.0768.
        QCOMPARE(c.table()->item(1, 1)->text(), QStringLiteral("0.051200"));
        QCOMPARE(c.average(), QStringLiteral("0.076800"));

        // Back to the broken file: refused, the loaded traces stay and the
        // list names them.
        prompts.texts.clear();
        files->setCurrentIndex(0);
        // Exactly one message: putting the list back to entry 2 must not cause another load or
        // report.
        QCOMPARE(prompts.texts.size(), 1);
        QCOMPARE(files->currentIndex(), 2);
        QCOMPARE(c.d.scanCount(), 40);
    }

    void picksSnapToTheAveragedReflection()
    {
        ProfileWriter pw(256, 30);
        pw.header().setTimeWnd(20.f);
        pw.reflector({80, 0, 9000}).reflector({140, 0, 9000});
        const QString path = writeCal(m_dir.filePath("e"), "PICK", pw);
        CalPrompts prompts;
        Cal c;
        c.choose({path}, prompts);
        const QVector<qint16> data = c.d.scanData();
        // Repeats the expected search: the sign of the pressed sample in trace 5 selects the
        // polarity, then the peak of the averaged trace is sought within 15 samples. A press at 82
        // searches 67 to 97 and the limits are held within 0 to 255.
        auto peak = [&](int z) {
            const int polarity = data.at(5 * 256 + z) > 0 ? 1 : -1;
            return dsp::findAveragePeakPos(data.constData(), 30, 256, polarity, qMax(0, z - 15), qMin(255, z + 15));
        };
        // Thickness focused: a press picks nothing.
        c.focus("doubleSpinBox_thk");
        emit c.view()->pressScanViewDib(1.f, 5, 82);
        // 0 means that no position is set, which 1-based positions leave free.
        QCOMPARE(c.d.grdPos(), 0);

        c.focus("spinBox_grdpos");
        emit c.view()->pressScanViewDib(1.f, 500, 82); // beyond the loaded traces
        QCOMPARE(c.d.grdPos(), 0);
        emit c.view()->pressScanViewDib(1.f, 5, 82);
        const int g = peak(82);
        QCOMPARE(c.d.grdPos(), g + 1);
        QCOMPARE(c.w<QSpinBox>("spinBox_grdpos")->value(), g + 1);
        QCOMPARE(c.view()->grdPos(), g);
        // The next press goes to the layer.
        emit c.view()->pressScanViewDib(1.f, 5, 141);
        const int l = peak(141);
        QCOMPARE(c.d.layerPos(), l + 1);
        QCOMPARE(c.view()->layerPos(), l);
        // The reflectors lie at 80 and 140, so the picks should be 60 apart. The tolerance allows
        // for a peak slightly off the nominal sample.
        QVERIFY(qAbs(l - g - 60) <= 3);
        // Then the thickness: presses do nothing until a position is focused.
        emit c.view()->pressScanViewDib(1.f, 5, 20);
        QCOMPARE(c.d.grdPos(), g + 1);
        QCOMPARE(c.d.layerPos(), l + 1);
    }
};
MIRDALE_TEST(TestVelocityCal)
#include "tst_velocitycal.moc"
