/*
 * Runs a detection job over a generated row of closely spaced bars and holds the score to limits:
 * no box may span two bars, and nearly all bars need a box of their own. Each data row sets the
 * spacing and the number of bars.
 */
#include "DetectJobRun.h"
#include "DetectProfiles.h"
#include "TargetCount.h"
#include "support/DenseRow.h"
#include "support/TestRegistry.h"

#include "detection/Detector.h"

#include <QTemporaryDir>
#include <QtTest>

class TestDenseRow : public QObject {
    Q_OBJECT
private slots:
    void row_data()
    {
        QTest::addColumn<double>("spacing");
        QTest::addColumn<int>("bars");
        QTest::addColumn<double>("apex");
        QTest::newRow("15 cm, one window") << 15 / 0.85 << 14 << 75.0;
        QTest::newRow("20 cm, one window") << 20 / 0.85 << 14 << 75.0;
        QTest::newRow("15 cm, across windows") << 15 / 0.85 << 60 << 90.0;
        QTest::newRow("20 cm, across windows") << 20 / 0.85 << 45 << 90.0;
    }
    void row()
    {
        QFETCH(double, spacing);
        QFETCH(int, bars);
        QFETCH(double, apex);
        const DenseRow r = denseRow(spacing, bars, apex, 11);
        QTemporaryDir dir;
        const QString path = dir.filePath("row.grd");
        QVERIFY(r.writer.write(path));
        const detectjob::Run run = detectjob::run({detectjob::step(path, 0)});
        QVERIFY(run.alarms.isEmpty());
        const detecttargets::Count c = detecttargets::count(run.all(), r.apexes);
        qInfo("%s", qPrintable(c.summary()));
        QCOMPARE(c.merged, 0);
        // Whole-number arithmetic for nine tenths: of 14 apexes 13 must be found alone (130 >=
        // 126), 12 are too few.
        QVERIFY2(c.foundAlone * 10 >= c.targets * 9, qPrintable(c.summary()));
        // With 14 apexes one stray or repeated box passes, two fail (20 > 14).
        QVERIFY2((c.stray + c.repeats) * 10 <= c.targets, qPrintable(c.summary()));
    }
};
MIRDALE_TEST(TestDenseRow)

#include "tst_denserow.moc"
