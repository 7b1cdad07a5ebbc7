/*
 * Runs processing steps through the file job with different thread counts and requires the same
 * sample bytes each time. The one-thread output is the reference, and for the block steps,
 * stacking and migration the result is also compared with a serial calculation done here. The
 * source is one generated profile, kept with the outputs in a temporary directory that the tests
 * share. The thread count is a shared setting, so a run that changes it puts it back to 0
 * afterwards. The remaining tests stop a job or shorten its input midway, then check the codes,
 * the progress and that the output file is gone.
 */
#include "JobRunner.h"
#include "support/TestRegistry.h"
#include "core/dsp/Background.h"
#include "core/dsp/Migration.h"
#include "core/dsp/ParallelFor.h"
#include "core/dsp/RowBlock.h"
#include "engine/BlockRoutines.h"
#include "engine/ExecutorSupport.h"

#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using MakeBlock = std::function<ParamBlock *()>;
// Lets a std::function be a column type of the test table, so that a row can carry a maker and
// QFETCH can take it out again.
Q_DECLARE_METATYPE(MakeBlock)

// The file executors write the same bytes whatever the number of threads, and
// the same bytes as a plain block-by-block run of the routine (traces
// converted one sample at a time, 1000-trace blocks, migration one block at a
// time).
class TestThreadCounts : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The directory lives as long as the test object, so files outlast a single test. Output names
    // therefore need a tag and thread count to stay apart, while profile() and quietStart() rely
    // on finding their earlier file.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Not a multiple of 1000, so the 1000-trace blocks end in a short one: 1000, 1000 and 300.
    static constexpr int Traces = 2300;
    static constexpr int ScanLen = 160;

    // Writes the source file on the first call and gives the same path afterwards, so each
    // comparison starts from the same bytes. The marks fall on traces 0 and 1150; the row
    // "normalise between marks" passes a mark count of 2 to go with them.
    QString profile()
    {
        const QString p = path("src.grd");
        if (!QFile::exists(p)) {
            ProfileWriter w(ScanLen, Traces);
            w.noise(2500, 3).reflector({30, 0.004, 9000}).reflector({90, -0.002, 5000});
            w.diffractor({Traces * 0.3, 60, 12000}).diffractor({Traces * 0.8, 40, 15000}).marks({0, Traces / 2});
            w.write(p);
        }
        return p;
    }

    // A file that cannot be opened gives an empty array, which the callers' isEmpty() checks turn
    // into a failure.
    static QByteArray bytes(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Runs the step on the profile with the given thread count; the output bytes.
    QByteArray runWith(int threads, qint32 type, const MakeBlock &block, const QString &tag, int markCount = 0)
    {
        // Must be set before the steps run. Here 0 stands for all threads, as in the rows of
        // migrationStop_data().
        dsp::setDefaultThreadCount(threads);
        const QString out = path(QString("%1-t%2.grd").arg(tag).arg(threads));
        // block() is called anew for each run, so no two runs are handed the same parameter block.
        const JobLog log = runSteps({makeStep(type, profile(), out, block(), markCount)});
        dsp::setDefaultThreadCount(0);
        // Code 14 last is the sign of a completed run. Any other ending gives an empty array, so a
        // failed run cannot pass for a result.
        if (log.codes.isEmpty() || log.codes.last() != 14)
            return QByteArray();
        return bytes(out);
    }

    // Plain conversion of rows [first, end) of n traces into a row block.
    static void load(const qint16 *t, int n, int first, int end, dsp::RowBlock &b)
    {
        // The file holds trace after trace, the block is addressed by sample row and then trace.
        // Rows outside [first, end) are not filled from the file, so store() must be given the
        // same range as load().
        b.resize(ScanLen, n);
        for (int i = 0; i < n; ++i)
            for (int j = first; j < end; ++j)
                b.at(j, i) = t[i * ScanLen + j];
    }
    // The reverse of load(): samples outside [first, end) are left alone, so they keep the values
    // already in the target.
    static void store(const dsp::RowBlock &b, int first, int end, qint16 *t)
    {
        for (int i = 0; i < b.nTraces(); ++i)
            for (int j = first; j < end; ++j)
                t[i * ScanLen + j] = dsp::toInt16(double(b.at(j, i)));
    }

    // The file as the block-by-block executor of per-trace steps writes it.
    QByteArray plainBlocks(const QProcessParam &step)
    {
        // One thread, so that the reference itself does not depend on how work is divided.
        dsp::setDefaultThreadCount(1);
        QByteArray file = bytes(profile());
        // Points into file's own buffer past the header, so results are written over the input in
        // place. It stays valid because file is not resized while the loop runs.
        auto *t = reinterpret_cast<qint16 *>(file.data() + RadarHeader::Size);
        const ProcessedRows rows(step, ScanLen);
        // b takes 0, 1000 and 2000, with n 1000, 1000 and 300.
        for (int b = 0; b < Traces; b += 1000) {
            const int n = qMin(1000, Traces - b);
            dsp::RowBlock in, out;
            load(t + b * ScanLen, n, rows.first, rows.end, in);
            // Starting from a copy of the input means that values the routine does not write stay
            // as they were.
            out = in;
            runBlockRoutine(step, in, out, rows);
            store(out, rows.first, rows.end, t + b * ScanLen);
        }
        dsp::setDefaultThreadCount(0);
        return file;
    }

private slots:
    // Qt Test pairs this with blockSteps() by name and runs that once per row. The values of a row
    // must follow the order and types of the columns.
    void blockSteps_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<MakeBlock>("block");
        using B = MakeBlock;
        QTest::newRow("dewow") << int(StepType::Dewow) << B([] {
            auto *p = new ZeroOffParam;
            p->freq = 400;
            p->timeWnd = 50.f;
            p->ratio = 1.f;
            return p;
        });
        QTest::newRow("gain") << int(StepType::ManualGain) << B([] {
            auto *p = new PlusParam;
            p->scanLen = ScanLen;
            // Rises from 1.0 at the first sample to 8.95 at the last, so a sample scaled with a
            // neighbour's factor could show in the output.
            for (int j = 0; j < ScanLen; ++j)
                p->factors[j] = 1.0 + j * 0.05;
            return p;
        });
        QTest::newRow("fir band-pass") << int(StepType::FirFilter) << B([] {
            auto *p = new FirFilterParam;
            p->timeWnd = 50;
            p->lowFreq = 100;
            p->highFreq = 800;
            p->windowKind = 4;
            return p;
        });
        QTest::newRow("iir band-pass") << int(StepType::IirFilter) << B([] {
            auto *p = new IirFilterParam;
            p->timeWnd = 50;
            p->lowFreq = 100;
            p->highFreq = 800;
            return p;
        });
        QTest::newRow("deconvolution") << int(StepType::Deconvolution) << B([] {
            auto *p = new DeconvolutionParam;
            p->filterLength = 31;
            p->predictionStep = 5;
            return p;
        });
        QTest::newRow("hilbert envelope") << int(StepType::Hilbert) << B([] {
            auto *p = new HilbertParam;
            p->kind = 1;
            return p;
        });
        QTest::newRow("hilbert phase") << int(StepType::Hilbert) << B([] {
            auto *p = new HilbertParam;
            p->kind = 2;
            return p;
        });
        QTest::newRow("mean trace") << int(StepType::SubMeanTrace) << B([] {
            auto *p = new SubBkParam;
            // Runs from -100 to 416.75, a different value for each sample.
            for (int j = 0; j < ScanLen; ++j)
                p->mean[j] = j * 3.25 - 100;
            return p;
        });
        QTest::newRow("math") << int(StepType::MathOpn) << B([] {
            auto *p = new MathOpnParam;
            p->operation = 3;
            return p;
        });
        QTest::newRow("time zero") << int(StepType::ZeroPoint) << B([] {
            auto *p = new ZeroPointParam;
            p->zeroSample = 12;
            return p;
        });
    }
    void blockSteps()
    {
        QFETCH(int, type);
        QFETCH(MakeBlock, block);
        const QString tag = QTest::currentDataTag();
        const QByteArray one = runWith(1, type, block, tag);
        QVERIFY(!one.isEmpty());
        // Without this, a step that merely copied its input would pass the thread comparisons
        // below.
        QVERIFY(one != bytes(profile())); // the step changed something
        // Neither the 160 samples nor the 2300 traces divide evenly by 7, so a seven-way split
        // cannot have equal parts. The header is left out of the comparison.
        QCOMPARE(runWith(7, type, block, tag).mid(RadarHeader::Size), one.mid(RadarHeader::Size));
        QCOMPARE(runWith(0, type, block, tag).mid(RadarHeader::Size), one.mid(RadarHeader::Size));

        QProcessParam like;
        like.setType(type);
        like.setParam(block());
        // Starts past the four control words of each trace. ProcessedRows turns the range into the
        // rows that plainBlocks() loads and stores.
        like.setSampleRange(4, 0);
        QCOMPARE(plainBlocks(like).mid(RadarHeader::Size), one.mid(RadarHeader::Size));
    }

    // Reading ahead and writing behind: a stop ends the step within a block,
    // only written blocks are reported, and the output goes.
    void stopDuringAStepReportsTheBlocksBefore()
    {
        const QString out = path("stopped.grd");
        auto *p = new ZeroOffParam;
        p->freq = 400;
        p->timeWnd = 50.f;
        p->ratio = 1.f;
        FileProcessThread t;
        t.setJobKind(JobKind::StepList);
        t.setProcessParams({makeStep(StepType::Dewow, profile(), out, p)});
        // The stop is asked for from the callback at the first code 13, so at least one block has
        // been reported by then.
        const JobLog log = runJob(t, [&t](int code, QProcessParam *) {
            if (code == 13)
                t.onStop();
        });
        // Blocks written while the stop came may still be reported.
        QVERIFY(log.codes.size() >= 5);
        QCOMPARE(log.codes.mid(0, 2), (QVector<int>{10, 11}));
        // A stopped job ends with 12 and 16 where a completed one ends with 14.
        // migrationShortRead() expects the same pair after a read failure, so the empty alarm list
        // below is what tells the two apart.
        QCOMPARE(log.codes.mid(log.codes.size() - 2), (QVector<int>{12, 16}));
        QVERIFY(!log.progress.isEmpty());
        // Compares with a prefix of the full list, since one, two or all three blocks may be out
        // before the stop takes hold.
        QCOMPARE(log.progress, (QVector<int>{1000, 2000, 2300}).mid(0, log.progress.size()));
        QCOMPARE(log.codes.count(13), log.progress.size());
        QVERIFY(log.alarms.isEmpty());
        QVERIFY(!QFile::exists(out));
    }

    void windowSteps_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<MakeBlock>("block");
        QTest::addColumn<int>("marks"); // of the profile, where the output's shape needs them
        using B = MakeBlock;
        QTest::newRow("background") << int(StepType::SubBkWindow) << B([] {
            auto *p = new SubBkWindowParam;
            p->window = 200;
            return p;
        }) << 0;
        QTest::newRow("running average") << int(StepType::MoveAve) << B([] {
            auto *p = new MoveAveParam;
            p->window = 20;
            return p;
        }) << 0;
        QTest::newRow("stacking") << int(StepType::MoveAve) << B([] {
            auto *p = new MoveAveParam;
            p->method = 1;
            p->window = 5;
            return p;
        }) << 0;
        QTest::newRow("normalise to a count") << int(StepType::ScansStd) << B([] {
            auto *p = new ScansStdParam;
            p->count = 1700;
            return p;
        }) << 0;
        QTest::newRow("normalise between marks") << int(StepType::ScansStd) << B([] {
            auto *p = new ScansStdParam;
            p->stdType = 1;
            p->count = 900;
            return p;
        }) << 2;
        // This step has no parameter block: the maker returns null and runWith() passes that on to
        // makeStep().
        QTest::newRow("polarity") << int(StepType::ReversePolarity) << B([]() -> ParamBlock * { return nullptr; }) << 0;
    }
    void windowSteps()
    {
        QFETCH(int, type);
        QFETCH(MakeBlock, block);
        QFETCH(int, marks);
        const QString tag = QTest::currentDataTag();
        // The one-thread file is the sole reference here; these steps have no plain block-by-block
        // counterpart, though stacking gets its own check in stackingAsTraceByTrace().
        const QByteArray one = runWith(1, type, block, tag, marks);
        QVERIFY(!one.isEmpty());
        QCOMPARE(runWith(7, type, block, tag, marks).mid(RadarHeader::Size), one.mid(RadarHeader::Size));
    }

    // Stacking runs over ranges of samples on the pool's threads: the file is
    // the one the trace-by-trace running mean gives.
    void stackingAsTraceByTrace()
    {
        // Must stay a compile-time constant: the lambda below reads it without a capture. The loop
        // further down uses the same value.
        const int window = 5;
        const QByteArray streamed = runWith(0, StepType::MoveAve, [] {
            auto *p = new MoveAveParam;
            p->method = 1;
            p->window = window;
            return p;
        }, "stack-plain");
        QVERIFY(!streamed.isEmpty());
        QByteArray want = bytes(profile());
        auto *t = reinterpret_cast<qint16 *>(want.data() + RadarHeader::Size);
        // Declared outside the loop, so what one trace leaves here reaches the next. The traces
        // must therefore be taken in file order.
        QVector<float> state(ScanLen, 0.f);
        QVector<qint16> scratch(ScanLen);
        qint32 counter = 0;
        for (int k = 0; k < Traces; ++k) {
            scratch.fill(0);
            dsp::applyRunningAverageScan(t + k * ScanLen, ScanLen, state.data(), window, counter, scratch.data());
            // Copies back from sample 4 on, so the control words in the file are not replaced by
            // the scratch values.
            std::copy(scratch.constData() + 4, scratch.constData() + ScanLen, t + k * ScanLen + 4);
        }
        QCOMPARE(streamed.mid(RadarHeader::Size), want.mid(RadarHeader::Size));
    }

    // The profile with its first `quiet` traces blank (all samples 0 below
    // the control words): their migrated blocks fix no scale.
    QString quietStart(int quiet)
    {
        const QString p = path(QString("quiet%1.grd").arg(quiet));
        if (!QFile::exists(p)) {
            QByteArray src = bytes(profile());
            auto *t = reinterpret_cast<qint16 *>(src.data() + RadarHeader::Size);
            // Blanks from sample 4 of each trace and keeps the control words. With quiet equal to
            // Traces the whole profile is blank.
            for (int i = 0; i < quiet; ++i)
                std::fill(t + i * ScanLen + 4, t + (i + 1) * ScanLen, qint16(0));
            QFile f(p);
            if (!f.open(QIODevice::WriteOnly) || f.write(src) != src.size())
                return QString();
        }
        return p;
    }

    // Captures by value, so the maker can be called after this function returns. The settings have
    // to agree with the direct applyKirchhoffMigration() call in migration(), where 0.02 stands
    // against the scanInter of 2.0 here.
    static MakeBlock migrationBlock(int width, int d)
    {
        return [=]() -> ParamBlock * {
            auto *p = new MigrationParam;
            p->timeWnd = 50.f;
            p->zeroSample = d;
            p->width = width;
            p->velocity = 0.1;
            p->scanInter = 2.0;
            return p;
        };
    }

    // Migration: blocks streamed through all threads give the file that
    // migrating, scaling and writing one block after another gives.
    void migration_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("quiet");
        QTest::newRow("width 10") << 10 << 0;
        QTest::newRow("width 60") << 60 << 0;
        // Here 7 * 333 = 2331 exceeds the 2300 traces, so the first block reads the whole profile
        // and a second one finishes it.
        QTest::newRow("width 333") << 333 << 0;
        // The scale comes from the fourth block on: the blocks before are
        // scaled as the later pieces are computed.
        QTest::newRow("width 60, scale from a later block") << 60 << 1200;
        // No block ever fixes a scale, so the checks at the end of migration() that need a settled
        // one are skipped for this row.
        QTest::newRow("width 10, all blank") << 10 << Traces;
    }
    void migration()
    {
        QFETCH(int, width);
        QFETCH(int, quiet);
        const int d = 8;
        const MakeBlock block = migrationBlock(width, d);
        const QString src = quiet > 0 ? quietStart(quiet) : profile();
        const QString tag = QString("mig%1-%2").arg(width).arg(quiet);
        // Does what runWith() does, but on src, which may be the partly blank copy.
        const auto run = [&](int threads) {
            dsp::setDefaultThreadCount(threads);
            const QString out = path(QString("%1-t%2.grd").arg(tag).arg(threads));
            const JobLog log = runSteps({makeStep(StepType::Migration, src, out, block())});
            dsp::setDefaultThreadCount(0);
            return log.codes.isEmpty() || log.codes.last() != 14 ? QByteArray() : bytes(out);
        };
        const QByteArray one = run(1);
        QVERIFY(!one.isEmpty());
        QCOMPARE(run(7).mid(RadarHeader::Size), one.mid(RadarHeader::Size));
        QCOMPARE(run(0).mid(RadarHeader::Size), one.mid(RadarHeader::Size));

        // One block at a time: output traces [5ck, 5c(k+1)) from a block read
        // c traces earlier, 7c long; the last block moved back when short.
        const QByteArray source = bytes(src);
        const auto *in = reinterpret_cast<const qint16 *>(source.constData() + RadarHeader::Size);
        QByteArray file = source;
        // file shares its data with source until this non-const data() call detaches it, so
        // writing through outT leaves the input behind in untouched.
        auto *outT = reinterpret_cast<qint16 *>(file.data() + RadarHeader::Size);
        const qint64 c = width, len = qMin<qint64>(Traces, 7 * c);
        // Kept across the loop, so a scale found in one block also applies to those after it.
        dsp::MigrationScale scale;
        for (qint64 k = 0;; ++k) {
            // With c = 10, block 1 has first 50 and start 40 and reads traces 40 to 109: c traces
            // of lead-in, 5c of its own and c beyond.
            const qint64 first = 5 * c * k;
            qint64 start = k == 0 ? 0 : first - c;
            qint64 count = qMin(len, Traces - start);
            if (k > 0 && count < c + 1) {
                start = qMax<qint64>(0, qMin(start, Traces - len));
                count = qMin(len, Traces - start);
            }
            dsp::RowBlock rin, rout;
            load(in + start * ScanLen, int(count), 4, ScanLen, rin);
            rout = rin;
            QVERIFY(dsp::applyKirchhoffMigration(rout.rows(), rin.rows(), ScanLen, int(count), 50, d, d + 1, ScanLen,
                                                 width, 0.1, 0.02, 1));
            // Measuring comes before applying, so a block can be scaled by what it shows itself.
            // With width 60 and 1200 blank traces, k = 3 reads traces 840 to 1259 and is the first
            // to hold anything but blanks.
            scale.measure(rout.rows(), d, ScanLen, int(count));
            scale.apply(rout.rows(), 4, ScanLen, int(count), d);
            QVector<qint16> part(int(count * ScanLen));
            // Filled with the input first, so the control words survive when store() writes from
            // sample 4 on.
            std::copy_n(in + start * ScanLen, part.size(), part.data());
            store(rout, 4, ScanLen, part.data());
            // Copies to the end of the block, past its own 5c traces. For c = 10, block 0 writes
            // traces 0 to 69 and block 1 writes again from 50, so the blocks must go in rising
            // order. In the last block this extra reach is cut off at the end of the profile.
            std::copy(part.constData() + (first - start) * ScanLen, part.constData() + part.size(),
                      outT + first * ScanLen);
            // For c = 60 this holds at k = 7, where 2400 passes 2300, so eight blocks are made.
            if (5 * c * (k + 1) >= Traces)
                break;
        }
        QCOMPARE(one.mid(RadarHeader::Size), file.mid(RadarHeader::Size));
        // Makes sure the row really met a block that fixed the scale and that the output differs
        // from the input; equal files alone would not show that.
        if (quiet > 0 && quiet < Traces) {
            QVERIFY(scale.settled());
            QVERIFY(one.mid(RadarHeader::Size) != source.mid(RadarHeader::Size));
        }
    }

    // A stop while blocks are in flight: only blocks written in full are
    // reported, in order, and the output goes.
    void migrationStop_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("all threads") << 0;
    }
    void migrationStop()
    {
        QFETCH(int, threads);
        const int width = 20;
        const QString out = path(QString("migstop-t%1.grd").arg(threads));
        dsp::setDefaultThreadCount(threads);
        FileProcessThread t;
        t.setJobKind(JobKind::StepList);
        t.setProcessParams({makeStep(StepType::Migration, profile(), out, migrationBlock(width, 8)())});
        const JobLog log = runJob(t, [&t](int code, QProcessParam *) {
            if (code == 13)
                t.onStop();
        });
        dsp::setDefaultThreadCount(0);
        QCOMPARE(log.codes.mid(0, 2), (QVector<int>{10, 11}));
        QCOMPARE(log.codes.mid(log.codes.size() - 2), (QVector<int>{12, 16}));
        // Blocks finished while the stop came may still be written.
        QVERIFY(!log.progress.isEmpty());
        // Width 20 gives 100 output traces per block, so the whole profile would take 23 blocks.
        QVERIFY(log.progress.size() <= Traces / (5 * width));
        // Reported values must be 100, 200 and so on without a gap, even if blocks finish out of
        // order on several threads.
        for (int i = 0; i < log.progress.size(); ++i)
            QCOMPARE(log.progress[i], 5 * width * (i + 1));
        QCOMPARE(log.codes.count(13), log.progress.size());
        QVERIFY(log.alarms.isEmpty());
        QVERIFY(!QFile::exists(out));
    }

    // The input loses its tail while migration runs: the blocks read in full
    // are written and reported in order, then the read failure ends the step.
    void migrationShortRead_data() { migrationStop_data(); }
    void migrationShortRead()
    {
        QFETCH(int, threads);
        const int width = 20;
        const QString src = path(QString("migshort-t%1.grd").arg(threads));
        // QFile::copy() does not overwrite, so a file of that name has to go first.
        QFile::remove(src);
        QVERIFY(QFile::copy(profile(), src));
        const QString out = path(QString("migshort-t%1-P01.grd").arg(threads));
        dsp::setDefaultThreadCount(threads);
        const JobLog log = runSteps({makeStep(StepType::Migration, src, out, migrationBlock(width, 8)())},
                                    [&src](int code, QProcessParam *) {
                                        // Code 11 comes before the first block is reported, so the
                                        // job has begun on the full file when it is cut. The new
                                        // size leaves the header and 1200 whole traces of 160
                                        // two-byte samples.
                                        if (code == 11)
                                            QFile::resize(src, RadarHeader::Size + 2 * ScanLen * 1200);
                                    });
        dsp::setDefaultThreadCount(0);
        // Block k reads traces [100k - 20, 100k + 120): blocks 0 to 10 are whole.
        QVector<int> progress;
        // Block 11 would need traces up to 1219 but the file now ends at 1199. Progress therefore
        // stops at 1100, although 1200 traces are still there.
        for (int k = 1; k <= 11; ++k)
            progress << 5 * width * k;
        QCOMPARE(log.progress, progress);
        // Exactly one alarm, naming the 1200 traces found against the 2300 expected.
        QCOMPARE(log.alarms, QStringList{FileProcessThread::inputShortMessage(src, 1200, Traces)});
        QCOMPARE(log.codes.mid(log.codes.size() - 2), (QVector<int>{12, 16}));
        QVERIFY(!QFile::exists(out));
    }
};
MIRDALE_TEST(TestThreadCounts)
#include "tst_threadcounts.moc"
