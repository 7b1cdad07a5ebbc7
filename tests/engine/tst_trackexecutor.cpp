/*
 * Runs layer-tracking steps over one synthetic profile and checks the blocks, codes, progress and
 * alarms that the job logs. The profile is written once and holds a reflector of known slope, so
 * the expected row of each tracked trace can be calculated. Steps are built with the pick and the
 * end trace as the only variables, and the logged blocks are reduced to pass and trace range for
 * comparison.
 */
#include "JobRunner.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QtTest>

// Layer tracking: blocks from the picked trace to both ends, handed over as copies.
class TestTrackExecutor : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Set by initTestCase, so trackStep gives a usable path only after that has run.
    QString m_profile;

    QProcessParam *trackStep(int pick, int end)
    {
        auto *p = new TrackParam;
        p->beginScan = 0;
        p->endScan = end;
        p->pickScan = pick;
        // Rows 80 to 150 enclose the crest over the whole profile: it starts at row 100 and
        // reaches 124.99 at trace 2499.
        p->firstRow = 80;
        p->lastRow = 150;
        p->phase = 1;
        p->target = 1;
        auto *s = new QProcessParam;
        s->setType(StepType::Track);
        s->setFilePath(m_profile);
        s->setParam(p);
        s->setChan(1);
        return s;
    }
    struct Span {
        int pass, begin, end;
        bool operator==(const Span &o) const { return pass == o.pass && begin == o.begin && end == o.end; }
    };
    static QVector<Span> spans(const JobLog &log)
    {
        QVector<Span> v;
        for (const TrackedBlock &b : log.tracked)
            v.append({b.pass, b.blockBegin, b.blockEnd});
        return v;
    }

private slots:
    void initTestCase()
    {
        ProfileWriter w(256, 2500);
        w.noise(400).reflector({100, 0.01, 9000});
        m_profile = m_dir.filePath("track.grd");
        QVERIFY(w.write(m_profile));
    }

    void blocksFromThePick()
    {
        const JobLog log = runSteps({trackStep(1200, 2499)});
        // One 13 is sent for each tracked block, four here, and a completed run closes with 12 and
        // 14.
        QCOMPARE(log.codes, (QVector<int>{10, 11, 13, 13, 13, 13, 12, 14}));
        // Blocks hold at most 1000 traces. Pass 1 takes 1200 to 2199 and then the last 300. Pass 2
        // starts just below the pick and moves down, so its short block is the one at trace 0.
        QCOMPARE(spans(log), (QVector<Span>{{1, 1200, 2199}, {1, 2200, 2499}, {2, 200, 1199}, {2, 0, 199}}));
        // Progress is the block's last trace plus one in both passes, so it falls during pass 2:
        // 1199 gives 1200, then 199 gives 200.
        QCOMPARE(log.progress, (QVector<int>{2200, 2500, 1200, 200}));
        for (const TrackedBlock &b : log.tracked) {
            QCOMPARE(b.chan, 1);
            QCOMPARE(b.target, 1);
            QCOMPARE(b.samples.size(), b.blockEnd - b.blockBegin + 1);
            for (int k = 0; k < b.samples.size(); ++k) {
                const double crest = 100 + 0.01 * (b.blockBegin + k);
                QVERIFY2(qAbs(b.samples.at(k) - crest) <= 2.0,
                         qPrintable(QString("trace %1: %2").arg(b.blockBegin + k).arg(b.samples.at(k))));
            }
        }
    }

    void edges_data()
    {
        QTest::addColumn<int>("pick");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("blocks");
        // The backward pass adds three blocks for traces 0 to 2498: 1000, 1000 and 499 traces.
        QTest::newRow("pick at the end") << 2499 << 2499 << 4; // forward: one block of one trace
        // Traces 0 to 1500 are 1501 traces, so a full block and one of 501.
        QTest::newRow("pick at the start") << 0 << 1500 << 2;  // no backward pass
    }
    void edges()
    {
        QFETCH(int, pick);
        QFETCH(int, end);
        const JobLog log = runSteps({trackStep(pick, end)});
        QTEST(int(log.tracked.size()), "blocks");
        QCOMPARE(log.tracked.first().blockBegin, pick);
        if (pick == end)
            QCOMPARE(log.tracked.first().blockEnd, pick);
        else
            QVERIFY(log.tracked.last().pass == 1);
    }

    void stopInForwardPassSkipsBackward()
    {
        FileProcessThread t;
        t.setJobKind(JobKind::StepList);
        t.setProcessParams({trackStep(1200, 2499)});
        const JobLog log = runJob(t, [&t](int code, QProcessParam *) {
            // Stopping on the first 13 leaves the second forward block untracked as well as the
            // whole backward pass.
            if (code == 13)
                t.onStop();
        });
        // A stopped run still sends 12, but ends with 16 in place of 14.
        QCOMPARE(log.codes, (QVector<int>{10, 11, 13, 12, 16}));
        QCOMPARE(log.tracked.size(), 1);
    }

    void missingFile()
    {
        QProcessParam *s = trackStep(10, 20);
        s->setFilePath(m_dir.filePath("gone.grd"));
        const JobLog log = runSteps({s});
        QCOMPARE(log.alarms, QStringList{QString::fromUtf8("打开数据文件%1失败！- 034").arg(m_dir.filePath("gone.grd"))});
        // The run ends before 11 when the file cannot be opened, and 12 is not sent either.
        QCOMPARE(log.codes, (QVector<int>{10, 16}));
    }
};
// The class has Q_OBJECT and is defined in a source file, so its moc output has to be included
// after it.
MIRDALE_TEST(TestTrackExecutor)
#include "tst_trackexecutor.moc"
