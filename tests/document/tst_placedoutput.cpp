#include "DocTestSupport.h"
#include "support/Settle.h"
#include "support/TestRegistry.h"

#include "core/Layer.h"
#include "core/LayerPoint.h"
#include "core/Mark.h"
#include "core/QProcessParam.h"
#include "engine/FileProcessThread.h"
#include "engine/OutputGeometry.h"
#include "views/QWaveView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QScopeGuard>
#include <QScreen>
#include <atomic>
#include <cmath>
#include <cstring>

using namespace doctest;

// A document opened on a step's output while the job writes it reads the
// job's working file; the job renames it to its final name when the step
// completes, at any moment. Every reader that finds the working file gone
// reads the final file, without a word.
namespace {
constexpr int ScanLen = 64;
constexpr int Traces = 300;
const QList<int> MarkedScans{10, 50, 120};

// An output being written: the job's working file holds the traces, the
// final name does not exist yet.
struct WrittenOutput {
    QTemporaryDir dir;
    ProfileWriter profile{ScanLen, Traces};
    QString source, out;
    WrittenOutput()
    {
        profile.noise(300).reflector({20, 0.02, 6000}).marks(MarkedScans);
        profile.header().setTimeWnd(20.f);
        profile.header().setFreq(900);
        source = dir.path() + "/S.grd";
        out = dir.path() + "/S-P00.grd";
        profile.write(source);
        OutputShape shape;
        shape.header = profile.header();
        shape.traces = Traces;
        if (createOutputFile(out, shape))
            profile.write(outputWorkingFile(out));
    }
    ~WrittenOutput() { discardOutputFile(out); }
    bool beingWritten() const { return !QFileInfo::exists(out) && QFileInfo::exists(outputWorkingFile(out)); }
    // The placed output becomes one being written again.
    bool unplace() { return beingWritten() || adoptOutputFile(out, out); }
};

// Places the output, as its job does when the step completes, at the at-th
// look of the readers at its working file: between that look and the read.
// Or removes it there, as a job that failed does.
class Placer {
public:
    explicit Placer(int at, bool place = true) : m_at(at)
    {
        m_previous = setOutputReadProbe([this, place](const QString &path, const QString &) {
            if (m_looks.fetch_add(1) != m_at)
                return;
            if (!place)
                discardOutputFile(path);
            m_placed = !place || placeOutputFile(path) == OutputPlacement::Placed;
        });
    }
    ~Placer() { setOutputReadProbe(m_previous); }
    // Whether the output was placed (or removed).
    bool placed() const { return m_placed; }

private:
    const int m_at;
    std::atomic<int> m_looks{0};
    std::atomic<bool> m_placed{false};
    OutputReadProbe m_previous;
};

enum Reader { StatusValue, PressScan, Scans, Window, Picture, LayerAmps, FileState, Marks, Open };

std::unique_ptr<GRDView> openOutput(const WrittenOutput &o)
{
    return openDoc({QFileInfo(o.out)}, QStringLiteral("S-P00"));
}

QByteArray traceBytes(const QString &path, int first, int count)
{
    return readAll(path).mid(1024 + 2 * ScanLen * first, 2 * ScanLen * count);
}

// Runs reader on doc (a new document for Open) and checks what it read
// against the traces the job wrote (those of the source).
void readAndCheck(Reader reader, std::unique_ptr<GRDView> &doc, const WrittenOutput &o, const QImage &picture)
{
    switch (reader) {
    case StatusValue:
        QCOMPARE(doc->pressScanValue(37, 20, 0), int(storedWord(o.source, ScanLen, 37, 20)));
        break;
    case PressScan: {
        QByteArray trace(2 * ScanLen, '\0');
        QVERIFY(doc->readPressScan(trace.data(), 0));
        QCOMPARE(trace, traceBytes(o.source, doc->pressScanIndex(0), 1));
        break;
    }
    case Scans: {
        QVector<short> buf(10 * ScanLen);
        QCOMPARE(doc->readScans(buf.data(), 10, 19, 0), 2 * 10 * ScanLen);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(buf.constData()), 2 * 10 * ScanLen),
                 traceBytes(o.source, 10, 10));
        break;
    }
    case Window: {
        QByteArray window;
        const int got = doc->readViewData(window, 0);
        QVERIFY(got > 0);
        QCOMPARE(window, traceBytes(o.source, doc->firstScan(), got / (2 * ScanLen)));
        break;
    }
    case Picture:
        doc->loadChanView(0);
        QVERIFY(doc->waveView(0)->loadedWindow().count > 0);
        QCOMPARE(doc->waveView(0)->image(), picture);
        break;
    case LayerAmps: {
        Layer layer;
        for (int s = 0; s < Traces; ++s)
            layer.appendCurvePoint(s, s % ScanLen);
        doc->loadLayerAmps(&layer, 0);
        QCOMPARE(layer.ampList().count(), Traces);
        QCOMPARE(layer.ampList().at(130)->value(), float(storedWord(o.source, ScanLen, 130, 130 % ScanLen)));
        break;
    }
    case FileState:
        QCOMPARE(doc->dataFileState(0), GRDView::DataFileState::Present);
        QVERIFY(doc->dataFileExists(0));
        break;
    case Marks: {
        doc->loadMarks(0);
        QList<int> scans;
        for (const Mark *m : doc->markList(0))
            scans << m->scan();
        QCOMPARE(scans, MarkedScans);
        break;
    }
    case Open:
        doc = openOutput(o);
        QCOMPARE(doc->scanCount(0), Traces);
        QCOMPARE(doc->scanLen(0), ScanLen);
        QCOMPARE(doc->markList(0).size(), MarkedScans.size());
        QVERIFY(doc->waveView(0)->loadedWindow().count > 0);
        break;
    }
}

QProcessParam *dewowStep(const QString &in, const QString &out)
{
    auto *s = new QProcessParam;
    s->setType(StepType::Dewow);
    s->setFilePath(in);
    s->setOutFilePath(out);
    s->setSampleRange(4, 0);
    auto *p = new ZeroOffParam;
    p->freq = 900;
    p->timeWnd = 20.f;
    p->ratio = 1.f;
    s->setParam(p);
    return s;
}

QProcessParam *migrationStep(const QString &in, const QString &out, int width)
{
    auto *s = new QProcessParam;
    s->setType(StepType::Migration);
    s->setFilePath(in);
    s->setOutFilePath(out);
    s->setSampleRange(4, 0);
    auto *p = new MigrationParam;
    p->timeWnd = 20.f;
    p->zeroSample = 4;
    p->width = width;
    p->velocity = 0.1;
    p->scanInter = 1.3;
    s->setParam(p);
    return s;
}

// The status bar's distance, and the distance the ruler gives to the trace
// under the pointer at pos of the view as it shows now.
QString statusDistance(const GRDView &doc)
{
    const QLabel *l = doc.findChild<QLabel *>("label_statusscanindex");
    return l ? l->text() : QString("<no label>");
}
QString rulerDistance(QWaveView *v, QPoint pos)
{
    const double scan = v->begScan() + (pos.x() - v->imageRect().x()) / double(v->scanWidth());
    const float spacing = v->scanInter() * 0.01f;
    return "距离:" + QString::asprintf("%.2fm", double(spacing * float(int(std::floor(scan)))));
}
} // namespace

class TestPlacedOutput : public QObject {
    Q_OBJECT
private slots:
    void readersTakeThePlacedFile_data()
    {
        QTest::addColumn<int>("reader");
        QTest::newRow("status bar value") << int(StatusValue);
        QTest::newRow("clicked trace") << int(PressScan);
        QTest::newRow("traces") << int(Scans);
        QTest::newRow("window buffer") << int(Window);
        QTest::newRow("picture") << int(Picture);
        QTest::newRow("layer amplitudes") << int(LayerAmps);
        QTest::newRow("file state") << int(FileState);
        QTest::newRow("mark pass") << int(Marks);
        QTest::newRow("open") << int(Open);
    }
    // The output is placed at each of the reader's looks at the working
    // file in turn, until the reader looks no more.
    void readersTakeThePlacedFile()
    {
        QFETCH(int, reader);
        Messages messages;
        WrittenOutput o;
        QVERIFY(o.beingWritten());
        std::unique_ptr<GRDView> doc = openOutput(o);
        QCOMPARE(doc->scanCount(0), Traces);
        doc->onPressScanViewDib(0, 37, 0);
        QCOMPARE(doc->markList(0).size(), MarkedScans.size());
        QVERIFY(settle::idle(doc.get())); // the first picture the document asked for
        const QImage picture = doc->waveView(0)->image().copy();
        QVERIFY(!picture.isNull());
        int at = 0;
        for (;; ++at) {
            QVERIFY(o.unplace());
            Placer placer(at);
            readAndCheck(Reader(reader), doc, o, picture);
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
            if (!placer.placed())
                break;
            QVERIFY(QFileInfo::exists(o.out));
        }
        QVERIFY(at > 0); // the reader looked at the working file
    }

    // Neither file to read (the job removed its output between the look and
    // the read): the user is told under the final name, never the working one.
    void failureNamesTheFinalFile_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("told"); // %1: the file's path
        QTest::newRow("at the file check") << 0 << "数据文件%1已不存在（已被删除、移走或无法访问）！- 108";
        QTest::newRow("at the open") << 1 << "打开数据文件%1失败！- 007";
    }
    void failureNamesTheFinalFile()
    {
        QFETCH(int, at);
        QFETCH(QString, told);
        Messages messages;
        WrittenOutput o;
        std::unique_ptr<GRDView> doc = openOutput(o);
        QVERIFY(doc->isChanOpen(0));
        const QString working = QFileInfo(outputWorkingFile(o.out)).fileName();
        QVERIFY(messages.texts.isEmpty());
        {
            Placer remover(at, false);
            QVector<short> buf(ScanLen);
            QCOMPARE(doc->readScans(buf.data(), 0, 0, 0), 0);
            QVERIFY(remover.placed());
        }
        QCOMPARE(messages.texts, QStringList{told.arg(o.out)});
        QVERIFY(!messages.texts.at(0).contains(working));
    }

    // A step's output read over and over while its job writes and places it.
    void readsWhileTheJobPlacesIt()
    {
        Messages messages;
        WrittenOutput o;
        QVERIFY(o.unplace() && placeOutputFile(o.out) == OutputPlacement::Placed);
        std::unique_ptr<GRDView> doc = openOutput(o);
        doc->onPressScanViewDib(0, 37, 0);
        OutputShape shape;
        shape.header = o.profile.header();
        shape.traces = Traces;
        int reads = 0;
        for (int run = 0; run < 150; ++run) {
            QVERIFY(QFile::remove(o.out));
            QVERIFY(createOutputFile(o.out, shape));
            FileProcessThread job;
            job.setJobKind(JobKind::StepList);
            job.setProcessParams({dewowStep(o.source, o.out)});
            job.start();
            doc->loadMarks(0);
            QVector<short> buf(10 * ScanLen);
            QByteArray window;
            Layer layer;
            for (int s = 0; s < Traces; ++s)
                layer.appendCurvePoint(s, 5);
            do {
                doc->pressScanValue(reads % Traces, 20, 0);
                doc->readScans(buf.data(), 10, 19, 0);
                doc->readViewData(window, 0);
                doc->dataFileState(0);
                if (reads % 16 == 0)
                    doc->loadChanView(0);
                ++reads;
            } while (!job.isFinished());
            doc->loadLayerAmps(&layer, 0);
            QVERIFY(job.wait());
            QVERIFY2(QFileInfo::exists(o.out) && !outputInProgress(o.out), qPrintable(QString::number(run)));
            QCOMPARE(doc->pressScanValue(37, 20, 0), int(storedWord(o.out, ScanLen, 37, 20)));
            doc->markList(0); // the pass over the file being placed is over
            QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
        }
        QVERIFY(reads >= 150);
    }

    // The status bar's distance while a step's output is written and placed
    // under the pointer: the document shows the traces the job has written,
    // then its first traces once the step completes and the job places the
    // file. At each of these looks the distance is the ruler's at the trace
    // under the pointer, whether the pointer rests or moves a pixel over each
    // window the job shows (its last move was then over another window).
    void statusDistanceUnderThePointer_data()
    {
        QTest::addColumn<double>("at"); // of the image's width
        QTest::addColumn<bool>("moves");
        QTest::newRow("left, resting") << 0.05 << false;
        QTest::newRow("middle, resting") << 0.5 << false;
        QTest::newRow("right, resting") << 0.95 << false;
        QTest::newRow("left, moving") << 0.05 << true;
        QTest::newRow("middle, moving") << 0.5 << true;
        QTest::newRow("right, moving") << 0.95 << true;
    }
    void statusDistanceUnderThePointer()
    {
        QFETCH(double, at);
        QFETCH(bool, moves);
        constexpr int Long = 6000;
        Messages messages;
        QTemporaryDir dir;
        ProfileWriter profile(ScanLen, Long);
        profile.noise(300).reflector({20, 0.02, 6000});
        profile.header().setTimeWnd(20.f);
        profile.header().setScanInter(1.3f);
        profile.header().setHorRulerUnit(8);
        const QString source = dir.path() + "/L.grd", out = dir.path() + "/L-P00.grd";
        profile.write(source);
        OutputShape shape;
        shape.header = profile.header();
        shape.traces = Long;
        QVERIFY(createOutputFile(out, shape));
        std::unique_ptr<GRDView> doc = openDoc({QFileInfo(out)}, "L-P00");
        // The pointer stays on the screen.
        doc->resize(QGuiApplication::primaryScreen()->size() - QSize(40, 40));
        doc->move(0, 0);
        doc->fillAllView();
        QCOMPARE(doc->scanCount(0), Long);
        QWaveView *v = doc->waveView(0);
        QVERIFY(v->visibleScanCount() < Long / 3);
        const QRectF image = v->imageRect();
        // The pointer goes back where it was: other documents open there later.
        const QPoint before = QCursor::pos();
        const auto putBack = qScopeGuard([before] { QCursor::setPos(before); });
        QPoint pointer(int(image.x() + at * image.width()), int(v->plotRect().center().y()));
        QVERIFY(QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->size()).contains(v->mapToGlobal(pointer)));
        QTest::mouseMove(v, pointer);
        QTRY_COMPARE(statusDistance(*doc), rulerDistance(v, pointer));

        // Each report of the job as the document has taken it (this look is
        // connected after the document's), the pointer moved a pixel after it
        // where it moves.
        QStringList seen, expected;
        FileProcessThread job;
        job.setJobKind(JobKind::StepList);
        job.setProcessParams({migrationStep(source, out, 200)});
        connect(&job, qOverload<int, QProcessParam *>(&FileProcessThread::processStepChanged), doc.get(),
                &GRDView::onProcessProgressChanged);
        int reports = 0;
        bool done = false;
        connect(&job, qOverload<int, QProcessParam *>(&FileProcessThread::processStepChanged), doc.get(),
                [&](int code, QProcessParam *) {
                    if (code != StepCode::StepProgress && code != StepCode::StepDone && code != StepCode::JobDone)
                        return;
                    const QString look = QString("%1 at trace %2: ").arg(code).arg(v->begScan());
                    seen << look + statusDistance(*doc);
                    expected << look + rulerDistance(v, pointer);
                    ++reports;
                    done = code == StepCode::JobDone;
                    if (moves && !done) {
                        // Delivered at once: the next report waits.
                        pointer.rx() += reports % 2 ? 1 : -1;
                        QCursor::setPos(v->mapToGlobal(pointer));
                        QMouseEvent move(QEvent::MouseMove, pointer, v->mapToGlobal(pointer), Qt::NoButton,
                                         Qt::NoButton, Qt::NoModifier);
                        QApplication::sendEvent(v, &move);
                    }
                });
        job.start();
        QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
        QVERIFY(job.wait());
        QVERIFY(QFileInfo::exists(out) && !outputInProgress(out));
        QVERIFY(reports >= 5); // the job's windows, its placement and its end
        QCOMPARE(seen, expected);
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join('\n')));
    }
};

MIRDALE_TEST(TestPlacedOutput)
#include "tst_placedoutput.moc"
