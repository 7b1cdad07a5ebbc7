#include "DetectJobRun.h"
#include "DetectProfiles.h"
#include "TargetCount.h"
#include "support/ProfileWriter.h"
#include "support/TestRegistry.h"

#include "detection/Detector.h"

#include <QTemporaryDir>
#include <QtTest>

// One row of bars under a few centimetres of concrete as a 1.5 GHz unit
// sees it: 0.85 cm between traces, 8 ns in 512 samples, hyperbolas with steep
// flanks and a wavelet long against the spacing, so that the falling tail of
// one bar crosses the rising tail of the next halfway between them.
namespace {
struct Row {
    ProfileWriter writer;
    QList<QPoint> apexes;
};

Row denseRow(double spacingTraces, int bars, double apex, quint32 seed)
{
    const double first = 30;
    const int traces = int(first + spacingTraces * (bars - 1) + 30);
    Row r{ProfileWriter(512, traces), {}};
    r.writer.noise(500, seed);
    r.writer.wavelet(1.0 / 43);
    r.writer.hyperbolaSlope(5.45);
    r.writer.reflector({8, 0, 16000});
    r.writer.reflector({30, 0, -9000});
    for (int i = 0; i < bars; ++i) {
        const double x = first + spacingTraces * i;
        r.writer.diffractor({x, apex, 12000});
        r.apexes << QPoint(int(x), int(apex));
    }
    return r;
}
} // namespace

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
        const Row r = denseRow(spacing, bars, apex, 11);
        QTemporaryDir dir;
        const QString path = dir.filePath("row.grd");
        QVERIFY(r.writer.write(path));
        const detectjob::Run run = detectjob::run({detectjob::step(path, 0)});
        QVERIFY(run.alarms.isEmpty());
        const detecttargets::Count c = detecttargets::count(run.all(), r.apexes);
        qInfo("%s", qPrintable(c.summary()));
        QCOMPARE(c.merged, 0);
        QVERIFY2(c.foundAlone * 10 >= c.targets * 9, qPrintable(c.summary()));
        QVERIFY2((c.stray + c.repeats) * 10 <= c.targets, qPrintable(c.summary()));
    }
};
MIRDALE_TEST(TestDenseRow)

#include "tst_denserow.moc"
