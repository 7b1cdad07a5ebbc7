/*
 * Drives the reference-line and ruler-property dialogs through their child widgets and checks the
 * result in the view or in the files on disk. Each test builds a Profile, which writes real .grd
 * files, opens them in a GRDView and paints the channels before a dialog is attached. Reference
 * lines pass from the view into the dialog and return on confirm, while ruler settings reach the
 * files as soon as a box changes. Widgets are found by object name, so renaming one in a dialog
 * breaks the tests.
 */
#include "support/ProfileWriter.h"
#include "support/TestRegistry.h"

#include "document/GRDView.h"
#include "interpretation/RefLineDialog.h"
#include "interpretation/RulerPropDialog.h"
#include "processing/AltDoubleSpinBox.h"
#include "processing/AltSpinBox.h"
#include "views/QWaveView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <memory>

namespace {
// A profile of n channels: 512 samples, 20 ns, permittivity 9 (100 cm deep).
struct Profile {
    // Declared before doc, so it is destroyed after it: the view is gone before the temporary
    // directory is removed.
    QTemporaryDir dir;
    QStringList paths;
    std::unique_ptr<GRDView> doc;
    explicit Profile(int n)
    {
        ProfileWriter w(512, 300);
        w.header().setTimeWnd(20);
        w.header().setDielConst(9);
        w.header().setTag(3);
        QList<QFileInfo> files;
        for (int c = 0; c < n; ++c) {
            paths << dir.filePath(QStringLiteral("ch%1.grd").arg(c));
            w.write(paths.last());
            files << QFileInfo(paths.last());
        }
        doc.reset(new GRDView);
        doc->resize(1000, 700);
        doc->show();
        doc->openFiles(files, QStringLiteral("P"));
        doc->fillAllView();
        // The rulers know their range once painted.
        for (int c = 0; c < n; ++c)
            doc->waveView(c)->grab();
    }
};

// Stops the run with qFatal when the widget is missing, since QVERIFY cannot return from a
// function that yields a value. Callers can therefore use the pointer unchecked.
template <typename T>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(name);
    if (!c)
        qFatal("no %s", name);
    return c;
}

// Reads the value from disk, not from the view's header, so it proves that the dialog wrote the
// file. The offset must leave four bytes inside the first 1024. The copy goes through memcpy
// because offsets such as 866 are not aligned for a float.
float storedFloat(const QString &path, int at)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray b = f.read(1024);
    float v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}
} // namespace

class TestRulerDialogs : public QObject {
    Q_OBJECT
private slots:
    void referenceLines()
    {
        Profile p(1);
        // Line positions are 0-based samples, and sample s is shown at (s + 1) / 512 of the range.
        // Sample 255 gives 256 / 512, hence 50 cm of 100 and 10 ns of 20 below.
        p.doc->setRefLines({255}, 0);
        RefLineDialog d;
        d.setGrdView(p.doc.get());
        QCOMPARE(d.windowTitle(), QStringLiteral("参考标线 - P"));
        auto *depth1 = child<AltDoubleSpinBox>(&d, "doubleSpinBox_deep1");
        auto *time1 = child<AltDoubleSpinBox>(&d, "doubleSpinBox_timewnd1");
        QCOMPARE(depth1->maximum(), 100.0);
        QCOMPARE(depth1->value(), 50.0);
        QCOMPARE(time1->value(), 10.0);
        QVERIFY(child<QCheckBox>(&d, "checkBox_1")->isChecked());
        QVERIFY(!child<QCheckBox>(&d, "checkBox_2")->isChecked());

        // Depth and time are two views of one position, so editing one moves the other: 25 of 100
        // cm is 5 of 20 ns.
        depth1->setValue(25);
        QCOMPARE(time1->value(), 5.0);
        auto *time2 = child<AltDoubleSpinBox>(&d, "doubleSpinBox_timewnd2");
        child<QCheckBox>(&d, "checkBox_2")->setChecked(true);
        // Time 0 would be one sample before the first, so it is held at sample 0.
        time2->setValue(0);
        child<QPushButton>(&d, "pushButton_confirm")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QList<int> lines;
        QCOMPARE(p.doc->refLines(&lines, 0), 2);
        // 5 ns reads back as 5 * 512 / 20 = 128, less one for the 0-based sample, which gives 127.
        QCOMPARE(lines.mid(0, 2), QList<int>({127, 0}));
    }

    // A line confirmed as shown stays on its sample, although its time is
    // shown rounded to 0.01 ns (sample 101 shows 3.98 ns, which reads back as 100).
    void unchangedLinesStay()
    {
        Profile p(1);
        p.doc->setRefLines({101, 300}, 0);
        RefLineDialog d;
        d.setGrdView(p.doc.get());
        // (101 + 1) * 20 / 512 is 3.984, shown as 3.98. Converting 3.98 back gives 101.9, cut to
        // 101, less one: sample 100. Confirm must therefore not recompute a line that nobody
        // edited.
        QCOMPARE(child<AltDoubleSpinBox>(&d, "doubleSpinBox_timewnd1")->value(), 3.98);
        QVERIFY(child<QCheckBox>(&d, "checkBox_2")->isChecked());
        child<QPushButton>(&d, "pushButton_confirm")->click();
        QList<int> lines;
        QCOMPARE(p.doc->refLines(&lines, 0), 2);
        QCOMPARE(lines.mid(0, 2), QList<int>({101, 300}));

        // Cancel leaves the lines.
        d.setGrdView(p.doc.get());
        child<AltDoubleSpinBox>(&d, "doubleSpinBox_timewnd1")->setValue(1);
        child<QPushButton>(&d, "pushButton_cancel")->click();
        lines.clear();
        p.doc->refLines(&lines, 0);
        QCOMPARE(lines.first(), 101);
    }

    // "所有通道": an interval of 2.5 goes into bytes 866-869 of every file;
    // "恢复默认" stores the markers and shows the effective values.
    void rulerProperties()
    {
        Profile p(3);
        RulerPropDialog d(p.doc.get());
        d.setRulerSide(1);
        QCOMPARE(d.windowTitle(), QStringLiteral("左标尺属性"));
        auto *combo = child<QComboBox>(&d, "comboBox_chan");
        // Entry 0 stands for all channels and the three channels follow, so the channel at index c
        // of paths is entry c + 1.
        QCOMPARE(combo->count(), 4);
        QCOMPARE(combo->currentText(), QStringLiteral("所有通道"));
        QCOMPARE(child<QLineEdit>(&d, "lineEdit_maxvalue")->text(), QStringLiteral("20.00"));
        auto *interval = child<AltDoubleSpinBox>(&d, "doubleSpinBox_longscaleinter");
        QCOMPARE(interval->maximum(), 20.0);
        // A spin box emits valueChanged only when its value differs. Passing through 3 makes sure
        // that 2.5 counts as a change whatever the box showed first.
        interval->setValue(3);
        interval->setValue(2.5);
        for (const QString &path : p.paths)
            QCOMPARE(storedFloat(path, 866), 2.5f);

        // Entry 2 is the second channel, so only paths.at(1) may change and the first file keeps
        // 2.5.
        combo->setCurrentIndex(2);
        interval->setValue(4);
        QCOMPARE(storedFloat(p.paths.at(1), 866), 4.f);
        QCOMPARE(storedFloat(p.paths.at(0), 866), 2.5f);

        combo->setCurrentIndex(0);
        auto *shorts = child<AltSpinBox>(&d, "spinBox_shortsinlong");
        shorts->setValue(8);
        child<QPushButton>(&d, "pushButton_restore")->click();
        for (const QString &path : p.paths)
            QCOMPARE(storedFloat(path, 866), 0.f);
        // The box shows the effective 5 while the header of the last channel holds the marker 0.
        // Both are checked because the shown value and the stored value differ after a restore.
        QCOMPARE(shorts->value(), 5);
        QCOMPARE(p.doc->header(2)->leftShortsInLong(), 0);
    }

    void oneChannelHasNoChoice()
    {
        Profile p(1);
        RulerPropDialog d(p.doc.get());
        d.setRulerSide(2);
        QCOMPARE(d.windowTitle(), QStringLiteral("右标尺属性"));
        QVERIFY(child<QComboBox>(&d, "comboBox_chan")->isHidden());
        child<AltDoubleSpinBox>(&d, "doubleSpinBox_longscaleinter")->setValue(0.5);
        // The right ruler's interval has its own place, the four bytes straight after the left
        // one's at 866.
        QCOMPARE(storedFloat(p.paths.at(0), 870), 0.5f);
    }
};

MIRDALE_TEST(TestRulerDialogs)
#include "tst_rulerdialogs.moc"
