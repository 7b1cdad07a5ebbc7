#include "DocTestSupport.h"
#include "support/TestRegistry.h"

#include "core/QProcessParam.h"
#include "views/QWaveView.h"

#include <QtTest>

using namespace doctest;

// A channel file that changes under its open document (cut short by another
// program, deleted, its share gone): the views keep what they show and the
// user hears of it once, however often the document redraws; nothing is
// written beside a data file that is gone; a file never loses its last trace.
namespace {
constexpr int ScanLen = 128;
constexpr int Traces = 600;

void cutFile(const QString &path, qint64 size)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.resize(size));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
}

// Everything that reads the files again as the user works: redraws, pans,
// the status bar at every mouse move.
void workOn(GRDView *doc)
{
    for (int k = 0; k < 3; ++k) {
        doc->fillAllView();
        doc->refreshView();
        doc->updateStatusBar();
        doc->repaintViews();
    }
}

QByteArray historyBytes()
{
    auto *s = new QProcessParam;
    s->setType(StepType::Dewow);
    auto *p = new ZeroOffParam;
    p->freq = 400, p->timeWnd = 50.f, p->ratio = 0.5f;
    s->setParam(p);
    return stepListBytes({s});
}
} // namespace

class TestChangedFile : public QObject {
    Q_OBJECT

private slots:
    void viewsKeepWhatTheyShow_data()
    {
        QTest::addColumn<qint64>("size"); // -1: deleted
        QTest::addColumn<QString>("said");
        QTest::newRow("cut to 100 traces and a few bytes")
            << qint64(1024 + 2 * ScanLen * 100 + 7) << "已被截短（现有100道，打开时600道），请关闭后重新打开！- 108";
        QTest::newRow("deleted") << qint64(-1) << "已不存在（已被删除、移走或无法访问）！- 108";
    }
    void viewsKeepWhatTheyShow()
    {
        QFETCH(qint64, size);
        QFETCH(QString, said);
        QTemporaryDir dir;
        ProfileWriter w(ScanLen, Traces);
        w.noise(3000).reflector({40, 0.0, 9000});
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B"}, w);
        const QString a = files[0].absoluteFilePath();
        const QByteArray whole = readAll(a);
        Messages messages;
        auto doc = openDoc(files);
        QVERIFY(doc->lastScan() > 0);
        const QImage shown = doc->waveView(0)->image().copy();

        if (size < 0)
            QVERIFY(QFile::remove(a));
        else
            cutFile(a, size);
        workOn(doc.get());
        QCOMPARE(messages.texts, QStringList{"数据文件" + a + said});
        QCOMPARE(doc->waveView(0)->image(), shown);
        // Nothing was made or grown in its place.
        QCOMPARE(QFileInfo(a).size(), size < 0 ? qint64(0) : size);
        QCOMPARE(QFileInfo::exists(a), size >= 0);

        // Whole again, it is shown as before; a later change is told again.
        writeFile(a, whole);
        workOn(doc.get());
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(QFile::remove(a));
        workOn(doc.get());
        QCOMPARE(messages.texts.size(), 2);
        QVERIFY(messages.texts.last().endsWith("- 108"));
    }

    // Both channels changed at once: one message names both.
    void oneMessageForEveryChannel()
    {
        QTemporaryDir dir;
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B"}, ProfileWriter(ScanLen, Traces));
        Messages messages;
        auto doc = openDoc(files);
        QVERIFY(QFile::remove(files[0].absoluteFilePath()));
        cutFile(files[1].absoluteFilePath(), 1024 + 2 * ScanLen * 10);
        workOn(doc.get());
        QCOMPARE(messages.texts.size(), 1);
        QCOMPARE(messages.texts.first().count("- 108"), 2);
        QVERIFY(messages.texts.first().contains(files[0].absoluteFilePath()));
        QVERIFY(messages.texts.first().contains(files[1].absoluteFilePath()));
    }

    // Results and history are never written beside a data file that is gone:
    // not at the save timer's ticks and not when the document closes.
    void nothingBesideAFileThatIsGone()
    {
        QTemporaryDir dir;
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, ProfileWriter(ScanLen, 50));
        const QString dpm = dir.path() + "/A.dpm";
        writeFile(dpm, historyBytes());
        Messages messages;
        auto doc = openDoc(files);
        QCOMPARE(doc->processParamCount(0), 1);
        QVERIFY(QFile::remove(files[0].absoluteFilePath()));
        QVERIFY(QFile::remove(dpm));
        doc->groundLayer(0)->setVisible(true);
        doc->setModified(0);
        for (int k = 0; k < 3; ++k)
            doc->saveResults();
        QVERIFY(doc->isModified(0)); // kept for when the file is back
        doc->close();
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(messages.texts.size(), 1);
    }

    // The last trace of a file is never deleted: every channel stays whole.
    void lastTraceIsKept_data()
    {
        QTest::addColumn<int>("tracesA");
        QTest::addColumn<int>("tracesB");
        QTest::addColumn<bool>("refused");
        QTest::newRow("one trace in one channel") << 1 << 5 << true;
        QTest::newRow("one trace in both") << 1 << 1 << true;
        QTest::newRow("two traces") << 2 << 2 << false;
    }
    void lastTraceIsKept()
    {
        QFETCH(int, tracesA);
        QFETCH(int, tracesB);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        ProfileWriter w(ScanLen, tracesA);
        w.noise(100);
        QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, w);
        w.setTraces(tracesB);
        files += writeProfile(dir.path(), {"B"}, w);
        const QByteArray a = readAll(files[0].absoluteFilePath()), b = readAll(files[1].absoluteFilePath());
        Messages messages;
        auto doc = openDoc(files);
        doc->deleteScan(0);
        if (refused) {
            QCOMPARE(messages.texts.size(), 1);
            QVERIFY(messages.texts.first().endsWith("- 109"));
            QVERIFY(messages.texts.first().contains(files[0].absoluteFilePath()));
            QCOMPARE(readAll(files[0].absoluteFilePath()), a);
            QCOMPARE(readAll(files[1].absoluteFilePath()), b);
            QCOMPARE(doc->scanCount(0), tracesA);
            QCOMPARE(doc->scanCount(1), tracesB);
        } else {
            QCOMPARE(messages.texts, QStringList());
            QCOMPARE(doc->scanCount(0), tracesA - 1);
            QCOMPARE(QFileInfo(files[0].absoluteFilePath()).size(), 1024 + 2 * ScanLen * (tracesA - 1));
            doc->deleteScan(0);
            QCOMPARE(messages.texts.size(), 1);
            QCOMPARE(doc->scanCount(0), 1);
        }
    }

    // Deleting a trace of a file that changed under the document touches no
    // channel file.
    void deleteInAChangedFileIsRefused()
    {
        QTemporaryDir dir;
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B"}, ProfileWriter(ScanLen, 40));
        const QString b = files[1].absoluteFilePath();
        Messages messages;
        auto doc = openDoc(files);
        const QByteArray a = readAll(files[0].absoluteFilePath());
        cutFile(b, 1024 + 2 * ScanLen * 20);
        messages.texts.clear();
        doc->deleteScan(5);
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(messages.texts.first().contains(b) && messages.texts.first().endsWith("- 108"));
        QCOMPARE(readAll(files[0].absoluteFilePath()), a);
        QCOMPARE(QFileInfo(b).size(), 1024 + 2 * ScanLen * 20);
        QCOMPARE(doc->scanCount(0), 40);
    }
};

MIRDALE_TEST(TestChangedFile)
#include "tst_changedfile.moc"
