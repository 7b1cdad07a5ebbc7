/*
 * Tests automatic detection from the dialog down to the document. The dialog tests check which
 * steps come out of the chosen channel and thresholds. The document tests open generated profiles,
 * attach a worker thread through startDetect and let the event loop run until that thread has
 * deleted itself. Then they look at the anomalies, messages and state left in the document.
 * Further cases cover a missing model, a stop midway, a refused second start, a document closed
 * during its job and the timing of the event loop.
 */
#include "DetectJobRun.h"
#include "DetectProfiles.h"
#include "document/DocTestSupport.h"
#include "support/EnglishInterface.h"
#include "support/TestRegistry.h"

#include "core/Exception.h"
#include "detection/AutoDetectDialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace detectprofiles;

namespace {
// 0.33 * 512 = 168.96 is cut to 168, the sample row where hyperbolaProfile puts its apexes.
constexpr int ApexSample = int(0.33 * 512);

// Starts a detection job on doc the way the main window does.
QPointer<FileProcessThread> startDetect(GRDView *doc, const QList<QProcessParam *> &steps,
                                        const std::function<void(FileProcessThread *)> &beforeStart = {})
{
    // The thread has no parent and deletes itself after the run, so callers get a QPointer, which
    // turns null at that moment.
    auto *t = new FileProcessThread;
    QObject::connect(t, qOverload<int, QProcessParam *>(&FileProcessThread::processStepChanged), doc,
                     &GRDView::onProcessProgressChanged);
    QObject::connect(t, &FileProcessThread::showProcessAlarm, doc, &GRDView::onShowProcessAlarm);
    QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
    // On a refusal the steps have not been handed over and the thread has not started, so both are
    // freed here.
    if (!doc->attachDetection(t)) {
        qDeleteAll(steps);
        delete t;
        return nullptr;
    }
    t->setJobKind(JobKind::Detect);
    t->setProcessParams(steps);
    // Runs after the standard connections and before the start, so a test can add its own without
    // missing a signal.
    if (beforeStart)
        beforeStart(t);
    t->start();
    return t;
}

// False when the document refuses the job or 60 seconds pass. The wait has to process events: the
// worker's queued signals reach the document that way, and so does the deferred delete that turns
// t null.
bool runToEnd(GRDView *doc, const QList<QProcessParam *> &steps)
{
    QPointer<FileProcessThread> t = startDetect(doc, steps);
    if (!t)
        return false;
    return QTest::qWaitFor([&] { return t.isNull(); }, 60000);
}

// One step per channel, in channel order. The caller passes them on to startDetect, which hands
// them over or frees them.
QList<QProcessParam *> allSteps(GRDView *doc)
{
    QList<QProcessParam *> steps;
    for (int c = 0; c < doc->chanCount(); ++c)
        steps << detectjob::step(doc->filePath(c), c);
    return steps;
}

// Collects the document's own pointers in index order, so two lists are equal only if the same
// objects are still there, in the same order.
QList<Exception *> excs(GRDView *doc, int chan, bool unconfirmed)
{
    QList<Exception *> list;
    for (int i = 0; i < doc->excCount(chan); ++i)
        if (doc->exc(i, chan)->isUnconfirmed() == unconfirmed)
            list << doc->exc(i, chan);
    return list;
}

// A count rather than a yes or no: 0 means the target was missed, 1 found once, and 2 would show a
// duplicate.
int holding(const QList<Exception *> &list, const QPointF &p)
{
    int n = 0;
    for (const Exception *e : list)
        n += e->rect().contains(p) ? 1 : 0;
    return n;
}
} // namespace

class TestAutoDetectDialog : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Numbers the channel names from 1, so doc(3, "T") gives T_1, T_2 and T_3.
    std::unique_ptr<GRDView> doc(int channels, const QString &name)
    {
        QStringList names;
        for (int c = 0; c < channels; ++c)
            names << QStringLiteral("%1_%2").arg(name).arg(c + 1);
        return doctest::openDoc(doctest::writeProfile(dir.path(), names, ProfileWriter(512, 200)), name);
    }

private slots:
    // Without a document both boxes show 0.1 instead of the 0.35 and 0.5 that binding one brings,
    // and there are no steps to run.
    void formValuesBeforeBinding()
    {
        AutoDetectDialog d;
        auto *nms = d.findChild<QDoubleSpinBox *>("doubleSpinBox_nmsthr");
        auto *score = d.findChild<QDoubleSpinBox *>("doubleSpinBox_scorethr");
        QCOMPARE(nms->value(), 0.1);
        QCOMPARE(score->value(), 0.1);
        QCOMPARE(nms->minimum(), 0.0);
        QCOMPARE(nms->maximum(), 1.0);
        QCOMPARE(score->singleStep(), 0.01);
        QCOMPARE(d.windowTitle(), QStringLiteral("Dialog"));
        QVERIFY(d.processParams().isEmpty());
    }

    void channelChoice()
    {
        auto three = doc(3, "T");
        auto one = doc(1, "O");
        AutoDetectDialog d;
        auto *combo = d.findChild<QComboBox *>("comboBox_chan");
        auto *label = d.findChild<QLabel *>("label_chan");

        d.setGrdView(three.get());
        QCOMPARE(d.windowTitle(), QStringLiteral("自动识别 - T"));
        QVERIFY(!combo->isHidden() && !label->isHidden());
        // Entry 0 means all channels, so three channels make four entries, and entry n gives the
        // step channel n - 1: entry 2 yields channel 1.
        QCOMPARE(combo->count(), 4);
        QCOMPARE(combo->itemText(0), QStringLiteral("所有通道"));
        QCOMPARE(combo->itemText(2), QStringLiteral("通道2"));
        combo->setCurrentIndex(2);
        QList<QProcessParam *> steps = d.processParams();
        QCOMPARE(steps.size(), 1);
        QCOMPARE(steps.first()->chan(), 1);
        // The steps belong to the caller here, as no job takes them over.
        qDeleteAll(steps);

        combo->setCurrentIndex(0);
        steps = d.processParams();
        QCOMPARE(steps.size(), 3);
        for (int c = 0; c < 3; ++c) {
            const QProcessParam *s = steps.at(c);
            QCOMPARE(s->chan(), c);
            QCOMPARE(s->type(), qint32(StepType::AutoDetect));
            QCOMPARE(s->filePath(), three->filePath(c));
            QCOMPARE(s->outFilePath(), QStringLiteral(":/res/radar.enc"));
            const auto *p = s->paramAs<AutoDetectParam>();
            QVERIFY(p);
            QCOMPARE(p->inputSize, 512);
            QCOMPARE(p->overlap, 32);
            QCOMPARE(p->windowsPerChunk, 8);
            QCOMPARE(p->iouThreshold, 0.35f);
            QCOMPARE(p->confThreshold, 0.5f);
            QVERIFY(p->detections.isEmpty());
        }
        qDeleteAll(steps);

        // One channel: the list hides, whatever entry it held.
        combo->setCurrentIndex(2);
        // Entry 2 would stand for channel 1, which this document lacks; the step must be for
        // channel 0 all the same.
        d.setGrdView(one.get());
        QVERIFY(combo->isHidden() && label->isHidden());
        steps = d.processParams();
        QCOMPARE(steps.size(), 1);
        QCOMPARE(steps.first()->chan(), 0);
        QCOMPARE(steps.first()->filePath(), one->filePath(0));
        qDeleteAll(steps);
    }

    void thresholdsPerDocument()
    {
        auto a = doc(2, "A");
        auto b = doc(2, "B");
        AutoDetectDialog d;
        auto *nms = d.findChild<QDoubleSpinBox *>("doubleSpinBox_nmsthr");
        auto *score = d.findChild<QDoubleSpinBox *>("doubleSpinBox_scorethr");
        auto *combo = d.findChild<QComboBox *>("comboBox_chan");
        d.setGrdView(a.get());
        QCOMPARE(nms->value(), 0.35);
        QCOMPARE(score->value(), 0.5);
        nms->setValue(0.2);
        score->setValue(0.7);
        combo->setCurrentIndex(2);
        // Binding the same document again must keep the values entered for it.
        d.setGrdView(a.get());
        QCOMPARE(nms->value(), 0.2);
        QCOMPARE(score->value(), 0.7);
        QCOMPARE(combo->currentIndex(), 2);
        const QList<QProcessParam *> steps = d.processParams();
        QCOMPARE(steps.first()->paramAs<AutoDetectParam>()->iouThreshold, 0.2f);
        QCOMPARE(steps.first()->paramAs<AutoDetectParam>()->confThreshold, 0.7f);
        qDeleteAll(steps);

        // b is new to the dialog, so it starts from the defaults and not from the 0.2 and 0.7
        // entered for a.
        d.setGrdView(b.get());
        QCOMPARE(nms->value(), 0.35);
        QCOMPARE(score->value(), 0.5);
        QCOMPARE(combo->currentIndex(), 0);

        // A closed document is never taken for the one that follows it.
        nms->setValue(0.6);
        // The dialog's reference must turn null with the document. c may be created at the address
        // b had, and a comparison by address alone would then carry the 0.6 over to it.
        b.reset();
        QVERIFY(!d.grdView());
        auto c = doc(2, "C");
        d.setGrdView(c.get());
        QCOMPARE(nms->value(), 0.35);
    }

    void buttons()
    {
        AutoDetectDialog d;
        d.show();
        // exec() blocks in an event loop of its own, so the click is queued first and fires once
        // that loop runs.
        QTimer::singleShot(0, &d, [&] { d.findChild<QPushButton *>("pushButton_confirm")->click(); });
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        QTimer::singleShot(0, &d, [&] { d.findChild<QPushButton *>("pushButton_cancel")->click(); });
        QCOMPARE(d.exec(), int(QDialog::Rejected));
    }
};
MIRDALE_TEST(TestAutoDetectDialog)

class TestDetectDocument : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QList<QFileInfo> profile(const QString &name, int channels, const ProfileWriter &w)
    {
        QStringList names;
        for (int c = 0; c < channels; ++c)
            names << QStringLiteral("%1_%2").arg(name).arg(c + 1);
        return doctest::writeProfile(dir.path(), names, w);
    }

private slots:
    void anomaliesOnChunkBorders()
    {
        // Collects the texts shown during the run, so it has to exist before the job starts.
        doctest::Messages messages;
        // Eight windows of 512 traces overlapping by 32 span 7 * 480 + 512 = 3872 traces, so a
        // profile of 3873 goes one trace beyond the first chunk. Trace 1900 lies 20 traces before
        // the window start at 4 * 480 = 1920.
        const QList<int> apexes = {300, 1900, 3600};
        auto doc = doctest::openDoc(profile("border", 1, hyperbolaProfile(3873, apexes)), "border");
        QVERIFY(runToEnd(doc.get(), allSteps(doc.get())));
        const QList<Exception *> found = excs(doc.get(), 0, true);
        for (int a : apexes)
            QCOMPARE(holding(found, QPointF(a, ApexSample)), 1);
        for (const Exception *e : found) {
            // Checks the bit in the raw shape value as well, since excs asks only isUnconfirmed.
            QVERIFY(quint32(e->shape()) & Exception::UnconfirmedBit);
            QCOMPARE(e->typeName(), QStringLiteral("管线"));
        }
        QCOMPARE(doc->autoExcCount(), found.size());
        QVERIFY(doc->isModified(0));
        QCOMPARE(messages.texts, QStringList{QStringLiteral("自动识别完成，共识别到%1个异常！").arg(found.size())});
        QVERIFY(!doc->isDetecting());
    }

    // Noise and layers alone must give no anomaly, and the closing message still comes, with a
    // count of 0.
    void noDetections()
    {
        doctest::Messages messages;
        auto doc = doctest::openDoc(profile("empty", 1, hyperbolaProfile(800, {})), "empty");
        QVERIFY(runToEnd(doc.get(), allSteps(doc.get())));
        QCOMPARE(doc->excCount(0), 0);
        QCOMPARE(messages.texts, QStringList{QStringLiteral("自动识别完成，共识别到0个异常！")});
    }

    // The count reads as English counts do: one anomaly, two anomalies.
    void countInEnglish_data()
    {
        QTest::addColumn<QList<int>>("apexes");
        QTest::addColumn<QString>("told");
        QTest::newRow("one") << QList<int>{400} << "Automatic detection finished, 1 anomaly found!";
        QTest::newRow("two") << QList<int>{250, 600} << "Automatic detection finished, 2 anomalies found!";
    }
    void countInEnglish()
    {
        QFETCH(QList<int>, apexes);
        QFETCH(QString, told);
        // Has to be in place before the job ends, because the closing message is worded then.
        English english;
        QVERIFY(english.loaded);
        doctest::Messages messages;
        auto doc = doctest::openDoc(profile(QTest::currentDataTag(), 1, hyperbolaProfile(800, apexes)),
                                    QTest::currentDataTag());
        QVERIFY(runToEnd(doc.get(), allSteps(doc.get())));
        // The number is checked first, so that a wrong count is not mistaken for a wrong wording.
        QCOMPARE(excs(doc.get(), 0, true).size(), apexes.size());
        QCOMPARE(messages.texts, QStringList{told});
    }

    // Each run replaces the unconfirmed anomalies of the channels it runs
    // on; confirmed ones and other channels stay.
    void rerunReplacesUnconfirmed()
    {
        doctest::Messages messages;
        auto doc = doctest::openDoc(profile("rerun", 2, hyperbolaProfile(1200, {400, 900})), "rerun");
        for (int c = 0; c < 2; ++c) {
            // Each channel starts with a confirmed anomaly and an unconfirmed one, both left of
            // the first apex at trace 400.
            doc->appendExc(new Exception(QRectF(50, 300, 40, 40)), c);
            auto *old = new Exception(QRectF(100, 300, 40, 40));
            old->setShape(int(Exception::UnconfirmedBit | 1u));
            doc->appendExc(old, c);
        }
        const QList<Exception *> confirmed0 = excs(doc.get(), 0, false), confirmed1 = excs(doc.get(), 1, false);

        QVERIFY(runToEnd(doc.get(), allSteps(doc.get())));
        // Pointers are compared, so the confirmed objects themselves must survive, not equal
        // copies of them.
        QCOMPARE(excs(doc.get(), 0, false), confirmed0);
        QCOMPARE(excs(doc.get(), 1, false), confirmed1);
        const QList<Exception *> first0 = excs(doc.get(), 0, true);
        const int first1 = excs(doc.get(), 1, true).size();
        // (120, 320) is the centre of the old unconfirmed rectangle: 100 + 20 and 300 + 20.
        QCOMPARE(holding(first0, QPointF(120, 320)), 0); // the old one is gone
        QCOMPARE(holding(first0, QPointF(400, ApexSample)), 1);
        QCOMPARE(holding(first0, QPointF(900, ApexSample)), 1);

        // Channel 1 alone: channel 0 keeps its anomalies as they are.
        QVERIFY(runToEnd(doc.get(), {detectjob::step(doc->filePath(1), 1)}));
        QCOMPARE(excs(doc.get(), 0, true), first0);
        // The rerun makes new objects for channel 1, so only their number can be compared; the
        // same data must give the same number.
        QCOMPARE(excs(doc.get(), 1, true).size(), first1);
        QCOMPARE(excs(doc.get(), 1, false), confirmed1);
        // The total covers the last run alone, so channel 0's anomalies no longer count.
        QCOMPARE(doc->autoExcCount(), first1);
        QCOMPARE(messages.texts.size(), 2);
        QCOMPARE(messages.texts.last(), QStringLiteral("自动识别完成，共识别到%1个异常！").arg(first1));
    }

    // A failed load must not cost earlier results: the unconfirmed anomaly that a successful run
    // would replace stays, as the same object.
    void modelMissing()
    {
        doctest::Messages messages;
        auto doc = doctest::openDoc(profile("nomodel", 1, hyperbolaProfile(600, {300})), "nomodel");
        auto *old = new Exception(QRectF(100, 300, 40, 40));
        old->setShape(int(Exception::UnconfirmedBit | 1u));
        doc->appendExc(old, 0);
        QVERIFY(runToEnd(doc.get(), {detectjob::step(doc->filePath(0), 0, dir.filePath("none.enc"))}));
        // Delivers what is still queued, so that a second message would show up in the comparison
        // below.
        QCoreApplication::processEvents();
        QCOMPARE(messages.texts, QStringList{QStringLiteral("加载模型失败！")});
        QCOMPARE(doc->excCount(0), 1);
        QCOMPARE(doc->exc(0, 0), old);
    }

    void stopKeepsPublished()
    {
        doctest::Messages messages;
        auto doc = doctest::openDoc(profile("stop", 1, hyperbolaProfile(20000, {500, 2000, 3860, 9000})), "stop");
        // The direct connection calls onStop in the worker, right at the first published chunk.
        // Through the event loop the stop would arrive later, and the job could have gone on to
        // further chunks.
        QPointer<FileProcessThread> t = startDetect(doc.get(), allSteps(doc.get()), [](FileProcessThread *t) {
            QObject::connect(t, &FileProcessThread::targetsDetected, t, [t] { t->onStop(); }, Qt::DirectConnection);
        });
        QVERIFY(QTest::qWaitFor([&] { return t.isNull(); }, 60000));
        const QList<Exception *> found = excs(doc.get(), 0, true);
        // A stopped job shows no closing message.
        QVERIFY(messages.texts.isEmpty());
        QCOMPARE(holding(found, QPointF(500, ApexSample)), 1);
        // Trace 3860 lies in the overlap, 3840 to 3871, that the first chunk shares with the next,
        // and must still appear exactly once.
        QCOMPARE(holding(found, QPointF(3860, ApexSample)), 1); // held back, published at the stop
        // A second chunk from trace 3840 would end before 7712, so an anomaly at 9000 would mean
        // that the job ran on.
        QCOMPARE(holding(found, QPointF(9000, ApexSample)), 0);
    }

    void secondStartRefused()
    {
        doctest::Messages messages;
        auto doc = doctest::openDoc(profile("twice", 1, hyperbolaProfile(20000, {500})), "twice");
        QPointer<FileProcessThread> t = startDetect(doc.get(), allSteps(doc.get()));
        QVERIFY(doc->isDetecting());
        // This attempt has a thread and steps of its own, which startDetect frees on the refusal;
        // the first job goes on undisturbed.
        QVERIFY(!startDetect(doc.get(), allSteps(doc.get())));
        QCOMPARE(messages.texts, QStringList{QStringLiteral("自动识别正在进行，请稍候！")});
        QVERIFY(QTest::qWaitFor([&] { return t.isNull(); }, 60000));
        // The state must clear with the end of the job, or the document would turn down later
        // ones.
        QVERIFY(!doc->isDetecting());
    }

    // Closing or destroying the document ends its job first; what the job
    // found is in the results file, read back with the unconfirmed bit.
    void documentEndsJob_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("close") << true;
        QTest::newRow("destroy") << false;
    }
    void documentEndsJob()
    {
        QFETCH(bool, close);
        doctest::Messages messages;
        const QString name = close ? "closed" : "destroyed";
        const QList<QFileInfo> files = profile(name, 1, hyperbolaProfile(20000, {500, 2000}));
        auto doc = doctest::openDoc(files, name);
        bool published = false;
        // With doc as the context object the lambda runs in the test's thread, not in the worker,
        // so a plain bool is enough.
        QPointer<FileProcessThread> t = startDetect(doc.get(), allSteps(doc.get()), [&](FileProcessThread *t) {
            QObject::connect(t, &FileProcessThread::targetsDetected, doc.get(), [&] { published = true; });
        });
        QVERIFY(QTest::qWaitFor([&] { return published; }, 60000));
        if (close)
            QVERIFY(doc->close());
        doc.reset();
        // Either the thread object is gone already, or it has finished and waits for its deferred
        // delete. In both cases no worker outlives the document.
        QVERIFY(t.isNull() || t->isFinished());
        QVERIFY(messages.texts.isEmpty());

        // Opens the same files afresh, so what is found now can only come from what was saved.
        auto back = doctest::openDoc(files, name);
        const QList<Exception *> found = excs(back.get(), 0, true);
        // Equal numbers mean that no anomaly lost its unconfirmed bit on the way through the file.
        QCOMPARE(found.size(), back->excCount(0));
        QCOMPARE(holding(found, QPointF(500, ApexSample)), 1);
        QCOMPARE(holding(found, QPointF(2000, ApexSample)), 1);
    }

    void guiStaysResponsive()
    {
        doctest::Messages messages;
        auto doc = doctest::openDoc(profile("busy", 2, hyperbolaProfile(12000, {500, 4000, 8000})), "busy");
        QElapsedTimer clock;
        qint64 last = 0, longestGap = 0;
        int ticks = 0;
        QTimer timer;
        timer.setInterval(20);
        // Measures the time between ticks: if the event loop is held up, the next tick comes late.
        // Ticks at 20 ms and 320 ms, for instance, raise longestGap to 300.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longestGap = qMax(longestGap, now - last);
            last = now;
            ++ticks;
        });
        clock.start();
        timer.start();
        QVERIFY(runToEnd(doc.get(), allSteps(doc.get())));
        timer.stop();
        qInfo("%d ticks in %lld ms, longest gap %lld ms", ticks, clock.elapsed(), longestGap);
        // The job runs beside the event loop, not in it.
        QVERIFY(ticks >= 5);
        // Ticks are due every 20 ms, so this allows a delay of almost fifty intervals before the
        // test fails.
        QVERIFY(longestGap < 1000);
    }
};
MIRDALE_TEST(TestDetectDocument)

#include "tst_detectdoc.moc"
