/*
 * Checks what processing steps do to 16-bit trace samples. Simple steps go straight through
 * processBlock on a buffer laid out trace after trace, which is then compared in place. Flattening
 * runs as a job from one file to another, and the thickness test runs a job whose results come
 * back in its log. The files share one temporary directory that lives as long as the test object.
 */
#include "JobRunner.h"
#include "support/TestRegistry.h"
#include "core/Layer.h"
#include "core/LayerPoint.h"

#include <QTemporaryDir>
#include <QtTest>

// The in-memory executor of previews, and the steps that use document objects
// (flatten, layer thickness).
class TestMemoryExecutor : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Steps start at sample 4, so the first four samples of each trace must survive. The end value
    // 0 leaves the range open: with 6 samples, both 4 and 5 are changed.
    static QProcessParam *step(qint32 type, ParamBlock *block = nullptr)
    {
        auto *s = new QProcessParam;
        s->setType(type);
        s->setParam(block);
        s->setSampleRange(4, 0);
        return s;
    }

private slots:
    void polarityAndReversalInMemory()
    {
        // Two traces of 6 samples.
        QVector<qint16> b = {1, 0x4000, 2, 3, -32768, 100, 5, 0, 6, 7, 32767, -100};
        FileProcessThread t;
        // data() detaches the copy, so b keeps the input for the second step.
        QVector<qint16> pol = b;
        t.processBlock(pol.data(), 6, 2, step(StepType::ReversePolarity));
        // Negating -32768 would overflow 16 bits, so it becomes 32767, while 32767 becomes -32767.
        QCOMPARE(pol, (QVector<qint16>{1, 0x4000, 2, 3, 32767, -100, 5, 0, 6, 7, -32767, 100}));
        QVector<qint16> rev = b;
        t.processBlock(rev.data(), 6, 2, step(StepType::ReverseTraces));
        QCOMPARE(rev, (QVector<qint16>{1, 0x4000, 2, 3, 32767, -100, 5, 0, 6, 7, -32767, 100})); // the 16-bit rule
    }

    void wholeFileAndGeometryStepsLeaveTheBlock_data()
    {
        QTest::addColumn<int>("type");
        for (int type : {18, 19, 20, 21, 24, 25, 32, 33, 34, 36, 37})
            QTest::newRow(qPrintable(QString::number(type))) << type;
    }
    void wholeFileAndGeometryStepsLeaveTheBlock()
    {
        QFETCH(int, type);
        ProfileWriter w(32, 5);
        w.noise(5000);
        QVector<qint16> b = w.samples();
        const QVector<qint16> before = b;
        FileProcessThread().processBlock(b.data(), 32, 5, step(type, QProcessParam::newStoredBlock(type)));
        QCOMPARE(b, before);
    }

    void zeroTracesOnlyConsumesTheStep()
    {
        // Passes if the call returns: with zero traces the null block must not be read.
        FileProcessThread().processBlock(nullptr, 32, 0, step(StepType::ReversePolarity));
    }

    void flatten_data()
    {
        QTest::addColumn<int>("curvePoints");
        QTest::newRow("ground on every trace") << 3;
        QTest::newRow("ground curve shorter than the file") << 2;
    }
    void flatten()
    {
        QFETCH(int, curvePoints);
        ProfileWriter w(512, 3);
        // The first four samples carry the trace number and the rest their own index, so a shift
        // can be read from the values.
        w.fill([](int t, int s) { return qint16(s < 4 ? 1000 * t + s : s); });
        // Both data rows share the directory, so the point count keeps their names apart.
        const QString in = path(QString("flat%1.grd").arg(curvePoints)), out = path(QString("flat%1-P01.grd").arg(curvePoints));
        QVERIFY(w.write(in));
        Layer ground;
        for (int t = 0; t < curvePoints; ++t)
            ground.curve().append(t, 50);
        auto *p = new FlattenParam;
        p->targetSample = 2;
        p->ground = &ground;
        const JobLog log = runSteps({makeStep(StepType::Flatten, in, out, p)});
        QCOMPARE(log.codes.last(), 14);
        const QVector<qint16> dst = traces(out);
        for (int t = 0; t < 3; ++t) {
            const qint16 *d = dst.constData() + t * 512;
            for (int j = 0; j < 4; ++j)
                QCOMPARE(int(d[j]), 1000 * t + j);
            const bool shifted = t < curvePoints;
            for (int j = 4; j < 512; ++j) {
                // Ground 50 minus target 2 moves samples up by 48: sample 4 gets 52, and from 512
                // - 48 = 464 on zeros fill the tail. A trace beyond the curve stays as it was.
                const int expected = !shifted ? j : j < 464 ? j + 48 : 0;
                QCOMPARE(int(d[j]), expected);
            }
        }
    }

    void layerThicknessIsHandedOver()
    {
        Layer ground, layer;
        for (int t = 0; t < 4; ++t) {
            ground.curve().append(t, 10);
            // The -1 marks a trace without a pick, which must come out as thickness -1.
            layer.curve().append(t, t == 2 ? -1 : 30 + t);
        }
        ground.calcTimes(0, 3, 50.f, 500);
        layer.calcTimes(0, 3, 50.f, 500);
        layer.setVelocity(0.1);
        auto *p = new LayerThickParam;
        p->reference = &ground;
        p->layer = &layer;
        auto *s = step(StepType::LayerThick, p);
        s->setChan(2);
        FileProcessThread t;
        t.setJobKind(JobKind::StepList);
        t.setProcessParams({s});
        // Must stay between setProcessParams and the run; a fifth entry in scans would show that
        // the job read the live curve.
        layer.curve().append(4, 99); // later changes of the document do not reach the job
        const JobLog log = runJob(t);
        QCOMPARE(log.codes, (QVector<int>{10, 12, 14}));
        QCOMPARE(log.thick.size(), 1);
        const LayerThickResult &r = log.thick.first();
        QCOMPARE(r.chan, 2);
        // The result still points to the document's own layer, although the job worked on earlier
        // values.
        QCOMPARE(r.layer, &layer);
        QVERIFY(r.complete && r.hasThick);
        QCOMPARE(r.scans, (QVector<qint32>{0, 1, 2, 3}));
        QCOMPARE(r.thickness.at(2), -1.f);
        // 20 samples at 50 / 500 = 0.1 time units each, times velocity 0.1, halved for the two-way
        // path, give 0.1.
        QVERIFY(qAbs(r.thickness.at(0) - (31 - 11) * 0.1f * 0.1f * 0.5f) < 1e-5);
        QVERIFY(qAbs(r.thickness.at(3) - (34 - 11) * 0.1f * 0.1f * 0.5f) < 1e-5);
        QVERIFY(!layer.hasThick()); // the document's layer is untouched
        QCOMPARE(layer.thickList().count(), 0);
    }
};
MIRDALE_TEST(TestMemoryExecutor)
#include "tst_memoryexecutor.moc"
