#include "DocTestSupport.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestRegistry.h"

#include "core/BinaryIO.h"
#include "core/Exception.h"
#include "core/Explain.h"
#include "core/QProcessParam.h"
#include "core/Target.h"

#include <QBuffer>
#include <QTest>

using namespace doctest;

namespace {
QByteArray historyBytes(bool emptySegments = false)
{
    QList<QProcessParam *> steps;
    auto add = [&](qint32 type, ParamBlock *block) {
        auto *s = new QProcessParam;
        s->setType(type);
        s->setParam(block);
        steps << s;
    };
    auto *dewow = new ZeroOffParam;
    dewow->freq = 400, dewow->timeWnd = 50.f, dewow->ratio = 0.5f;
    add(StepType::Dewow, dewow);
    auto *gain = new PlusParam;
    gain->scanLen = 256;
    gain->factors[10] = 3.5;
    add(StepType::ManualGain, gain);
    auto *seg = new SegStdParam;
    seg->scansPerMeter = 50;
    seg->items = {{0, 99, 2.f}, {100, 199, 2.5f}};
    if (emptySegments)
        seg->items = {{0, 99, 0.f}, {100, 199, 0.f}};
    add(StepType::SegStd, seg);
    return stepListBytes(steps);
}

QProcessParam *stepOf(qint32 type, ParamBlock *block)
{
    auto *s = new QProcessParam;
    s->setType(type);
    s->setParam(block);
    return s;
}

// A results file with one object of every kind.
QByteArray resultBytes(bool groundVisible = true)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    BinWriter w(&buf);
    Layer ground;
    ground.setName("地面");
    ground.setVisible(groundVisible);
    for (int s = 0; s < 20; ++s)
        ground.appendCurvePoint(s, 30 + s % 3);
    ground.write(&buf);
    Layer picked;
    picked.setName("1");
    picked.setVisible(true);
    picked.appendCurvePoint(2, 80);
    picked.appendCurvePoint(9, 84);
    w.i32(1);
    picked.write(&buf);
    Exception exc(QRectF(5, 40, 10, 20));
    exc.setTypeName("空洞");
    w.i32(1);
    exc.write(&buf);
    Target t;
    t.setPos(12, 60);
    t.setTypeName("钢筋");
    w.i32(2);
    t.write(&buf);
    t.setPos(14, 61);
    t.write(&buf);
    Explain e;
    e.setText("接缝");
    e.setPos(3, 10);
    w.i32(1);
    e.write(&buf);
    return out;
}

QString damagedText(const QString &path, const QString &kept)
{
    return QString("结果文件%1已损坏，未加载解释结果；保存新的解释结果前，原文件将保留为%2！- 097").arg(path, kept);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}
} // namespace

class TestGrdSideFiles : public QObject {
    Q_OBJECT
private slots:
    void historyRoundTrip()
    {
        QTemporaryDir dir;
        ProfileWriter w(256, 30);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B"}, w);
        const QByteArray dpm = historyBytes();
        writeFile(dir.path() + "/A.dpm", dpm);
        // An empty history on disk stays as it is.
        const QByteArray empty = QByteArray(4, '\0');
        writeFile(dir.path() + "/B.dpm", empty);
        Messages msgs;
        auto doc = openDoc(files);
        QVERIFY(msgs.texts.isEmpty());
        QCOMPARE(doc->processParamCount(0), 3);
        QCOMPARE(doc->processParam(2, 0)->type(), qint32(StepType::SegStd));
        QCOMPARE(doc->processParamCount(1), 0);
        QFile::remove(dir.path() + "/A.dpm");
        doc->close();
        QCOMPARE(readAll(dir.path() + "/A.dpm"), dpm);
        QCOMPARE(readAll(dir.path() + "/B.dpm"), empty);
    }

    void resultsRoundTrip()
    {
        QTemporaryDir dir;
        ProfileWriter w(256, 30);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, w);
        const QByteArray rst = resultBytes();
        writeFile(dir.path() + "/A.rst", rst);
        Messages msgs;
        auto doc = openDoc(files);
        QVERIFY(msgs.texts.isEmpty());
        QVERIFY(doc->groundLayer(0)->isVisible());
        QCOMPARE(doc->groundLayer(0)->curve().count(), 20);
        QCOMPARE(doc->layerCount(0), 1);
        QCOMPARE(doc->excCount(0), 1);
        QCOMPARE(doc->targetCount(0), 2);
        QCOMPARE(doc->explainCount(0), 1);
        QCOMPARE(doc->exc(0, 0)->typeName(), QString("空洞"));
        QCOMPARE(doc->target(1, 0)->pos(), QPointF(14, 61));

        // Unchanged results are not written; once modified they come back byte for byte.
        QFile::remove(dir.path() + "/A.rst");
        doc->saveResults();
        QVERIFY(!QFile::exists(dir.path() + "/A.rst"));
        doc->setModified(0);
        doc->saveResults();
        QCOMPARE(readAll(dir.path() + "/A.rst"), rst);
        QVERIFY(!doc->isModified(0));
        // A second writing point without a change writes nothing.
        QFile::remove(dir.path() + "/A.rst");
        doc->saveResults();
        QVERIFY(!QFile::exists(dir.path() + "/A.rst"));
    }

    void emptyResults()
    {
        QTemporaryDir dir;
        ProfileWriter w(256, 30);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B"}, w);
        // Ground invisible and four empty lists: the file goes at the next write.
        QByteArray none(3, '\0');
        none += QByteArray(16, '\0');
        writeFile(dir.path() + "/B.rst", none);
        Messages msgs;
        auto doc = openDoc(files);
        QVERIFY(msgs.texts.isEmpty());
        doc->setModified(1);
        doc->saveResult(1);
        QVERIFY(!QFile::exists(dir.path() + "/B.rst"));

        // The ground layer alone: its record and four zero counts.
        doc->groundLayer(0)->setVisible(true);
        doc->groundLayer(0)->appendCurvePoint(0, 25);
        doc->setModified(0);
        doc->saveResult(0);
        QByteArray expected;
        QBuffer buf(&expected);
        buf.open(QIODevice::WriteOnly);
        doc->groundLayer(0)->write(&buf);
        expected += QByteArray(16, '\0');
        QCOMPARE(readAll(dir.path() + "/A.rst"), expected);
    }

    void damagedResults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = resultBytes();
        QTest::newRow("cut in a record") << good.left(good.size() - 7);
        QByteArray huge = resultBytes();
        // The layer count after the ground record claims more than the file holds.
        Layer ground;
        ground.setName("地面");
        ground.setVisible(true);
        for (int s = 0; s < 20; ++s)
            ground.appendCurvePoint(s, 30 + s % 3);
        QByteArray g;
        QBuffer gb(&g);
        gb.open(QIODevice::WriteOnly);
        ground.write(&gb);
        huge.replace(g.size(), 4, QByteArray("\xff\xff\xff\x7f", 4));
        QTest::newRow("impossible count") << huge;
        QTest::newRow("garbage") << QByteArray("\x01\x01\x01garbage", 10);
        QTest::newRow("bytes after the last list") << resultBytes() + QByteArray(4, '\0');
        QTest::newRow("empty") << QByteArray();
    }
    void damagedResults()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        ProfileWriter w(256, 30);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, w);
        const QString path = dir.path() + "/A.rst";
        writeFile(path, bytes);
        const QString kept = path + ".damaged";
        Messages msgs;
        {
            auto doc = openDoc(files);
            QCOMPARE(msgs.texts, QStringList{damagedText(path, kept)});
            QCOMPARE(doc->scanCount(0), 30); // the data still opens
            QVERIFY(!doc->groundLayer(0)->isVisible());
            QCOMPARE(doc->layerCount(0) + doc->excCount(0) + doc->targetCount(0) + doc->explainCount(0), 0);
            // Even an empty modified set does not remove the file.
            doc->setModified(0);
            doc->close();
        }
        QCOMPARE(readAll(path), bytes);
        QVERIFY(!QFileInfo::exists(kept));
        {
            // The user's own results take the name; the damaged file moves
            // to the name it was given.
            auto doc = openDoc(files);
            doc->groundLayer(0)->setVisible(true);
            doc->groundLayer(0)->appendCurvePoint(1, 9);
            doc->setModified(0);
            doc->close();
        }
        QCOMPARE(readAll(kept), bytes);
        QCOMPARE(QDir(dir.path()).entryList({"A.rst*"}, QDir::Files), (QStringList{"A.rst", "A.rst.damaged"}));
        auto doc = openDoc(files);
        QCOMPARE(msgs.texts, (QStringList{damagedText(path, kept), damagedText(path, kept)}));
        QCOMPARE(doc->groundLayer(0)->curve().count(), 1);
    }

    // The first anomaly, target or note after a refused file keeps that file
    // under its own name before anything is written; a file damaged again
    // later gets the next name, and no kept file is ever replaced.
    void damagedResultsAreKept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("anomaly") << "anomaly";
        QTest::newRow("target") << "target";
        QTest::newRow("note") << "note";
    }
    void damagedResultsAreKept()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, ProfileWriter(256, 30));
        const QString path = dir.path() + "/A.rst";
        const QByteArray first = resultBytes().chopped(5), second = resultBytes() + "tail";
        auto addObject = [&kind](GRDView &doc) {
            if (kind == "anomaly") {
                doc.addExc(new Exception(QRectF(2, 20, 6, 10)), 0);
            } else if (kind == "target") {
                auto *t = new Target;
                t->setPos(QPointF(4, 50));
                doc.addTarget(t, 0);
            } else {
                auto *e = new Explain;
                e->setPos(6, 12);
                e->setText("新");
                doc.addExplain(e, 0);
            }
        };
        auto objects = [](GRDView &doc) { return doc.excCount(0) + doc.targetCount(0) + doc.explainCount(0); };
        writeFile(path, first);
        Messages msgs;
        {
            auto doc = openDoc(files);
            QCOMPARE(msgs.texts, QStringList{damagedText(path, path + ".damaged")});
            addObject(*doc);
            doc->saveResults(); // the one-second writing point
            QCOMPARE(readAll(path + ".damaged"), first);
            QVERIFY(QFileInfo::exists(path));
            // Later writes are the channel's own.
            addObject(*doc);
            doc->saveResults();
            QCOMPARE(readAll(path + ".damaged"), first);
            QCOMPARE(QDir(dir.path()).entryList({"A.rst*"}, QDir::Files), (QStringList{"A.rst", "A.rst.damaged"}));
        }
        {
            auto doc = openDoc(files);
            QCOMPARE(objects(*doc), 2);
        }
        writeFile(path, second);
        msgs.texts.clear();
        {
            auto doc = openDoc(files);
            QCOMPARE(msgs.texts, QStringList{damagedText(path, path + ".damaged-1")});
            addObject(*doc);
            doc->close();
        }
        QCOMPARE(readAll(path + ".damaged"), first);
        QCOMPARE(readAll(path + ".damaged-1"), second);
        auto doc = openDoc(files);
        QCOMPARE(msgs.texts, QStringList{damagedText(path, path + ".damaged-1")});
        QCOMPARE(objects(*doc), 1);
    }

    // The name given in the message was taken meanwhile (another program, a
    // second document): the file moves to the next free name instead, and
    // what holds the given name stays.
    void keptNameTakenMeanwhile()
    {
        QTemporaryDir dir;
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, ProfileWriter(256, 30));
        const QString path = dir.path() + "/A.rst";
        const QByteArray damaged = resultBytes().left(100);
        writeFile(path, damaged);
        Messages msgs;
        auto doc = openDoc(files);
        QCOMPARE(msgs.texts, QStringList{damagedText(path, path + ".damaged")});
        writeFile(path + ".damaged", "someone else's");
        QVERIFY(QFile::link(dir.path() + "/nowhere", path + ".damaged-1")); // a dangling link counts as taken
        doc->addExc(new Exception(QRectF(2, 20, 6, 10)), 0);
        doc->saveResults();
        QCOMPARE(readAll(path + ".damaged"), QByteArray("someone else's"));
        QVERIFY(QFileInfo(path + ".damaged-1").isSymLink());
        QCOMPARE(readAll(path + ".damaged-2"), damaged);
        QVERIFY(!doc->isModified(0));
        QCOMPARE(msgs.texts, QStringList{damagedText(path, path + ".damaged")});
    }

    // A damaged file that cannot be moved aside (a read-only folder) is not
    // written over: the save fails as any other, is told once, and is tried
    // again at the next writing point.
    void damagedResultsInAReadOnlyFolder()
    {
        QTemporaryDir dir;
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, ProfileWriter(256, 30));
        const QString path = dir.path() + "/A.rst";
        const QByteArray damaged = resultBytes().left(100);
        writeFile(path, damaged);
        Messages msgs;
        auto doc = openDoc(files);
        doc->addExc(new Exception(QRectF(2, 20, 6, 10)), 0);
        QStringList told;
        {
            ReadOnlyFolder readOnly(dir.path());
            if (!readOnly.isValid())
                QSKIP("the folder cannot be made read-only here");
            doc->saveResults();
            doc->saveResults();
            told = QStringList{damagedText(path, path + ".damaged"),
                               QString("保存结果文件%1失败！- 059\n已损坏的原文件无法移为%1.damaged：%2")
                                   .arg(path, readOnly.refusal())};
            QCOMPARE(msgs.texts, told);
            QCOMPARE(readAll(path), damaged);
            QVERIFY(doc->isModified(0));
        }
        doc->saveResults();
        QVERIFY(!doc->isModified(0));
        QCOMPARE(readAll(path + ".damaged"), damaged);
        QCOMPARE(msgs.texts, told);
    }

    // A history is used only when it reads exactly to its end; any other
    // file is refused, named, and never written over.
    void damagedHistory_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("cut in a record") << historyBytes().left(200);
        auto *dewow = new ZeroOffParam;
        dewow->freq = 400, dewow->timeWnd = 50.f, dewow->ratio = 0.5f;
        auto *window = new SubBkWindowParam;
        window->window = 31;
        QByteArray low = stepListBytes({stepOf(StepType::Dewow, dewow), stepOf(StepType::SubBkWindow, window)});
        low[0] = 1;
        QTest::newRow("count below the records") << low;
        QTest::newRow("bytes after the last record") << historyBytes() + QByteArray(3, '\0');
        QTest::newRow("bytes after an empty history") << QByteArray(4, '\0') + "tail";
        QByteArray unknown("\x01\0\0\0\x1a\0\0\0", 8);
        unknown += QByteArray(400, '\x05');
        QTest::newRow("record of an unknown kind") << unknown;
    }
    void damagedHistory()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        ProfileWriter w(256, 30);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, w);
        const QString path = dir.path() + "/A.dpm";
        writeFile(path, bytes);
        Messages msgs;
        {
            auto doc = openDoc(files);
            QCOMPARE(msgs.texts, QStringList{QString("处理信息文件%1已损坏，未加载处理信息！- 098").arg(path)});
            QCOMPARE(doc->processParamCount(0), 0);
            QCOMPARE(doc->scanCount(0), 30);
            doc->saveResults();
            doc->saveProcessParams();
            doc->close();
        }
        QCOMPARE(readAll(path), bytes);
    }

    // A history is a record of what was done, not a flow to run: a step no
    // executor could run is kept, and the file is written back as it was.
    void unrunnableStepsStayInTheHistory()
    {
        QTemporaryDir dir;
        ProfileWriter w(256, 30);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, w);
        auto *fir = new FirFilterParam;
        fir->timeWnd = 0, fir->bandKind = 5, fir->lowFreq = 100, fir->highFreq = 800;
        QByteArray dpm = historyBytes(true); // ends with a segment normalisation of no segment
        QByteArray firRecord = stepListBytes({stepOf(StepType::FirFilter, fir)}).mid(4);
        dpm[0] = 4;
        dpm += firRecord;
        const QString path = dir.path() + "/A.dpm";
        writeFile(path, dpm);
        Messages msgs;
        {
            auto doc = openDoc(files);
            QVERIFY2(msgs.texts.isEmpty(), qPrintable(msgs.texts.join('\n')));
            QCOMPARE(doc->processParamCount(0), 4);
            QCOMPARE(doc->processParam(3, 0)->paramAs<FirFilterParam>()->bandKind, 5);
            QFile::remove(path);
            doc->close();
        }
        QCOMPARE(readAll(path), dpm);
    }

    // An index file without its whole header holds no position: it is
    // refused at opening, no track is shown, and the file stays as it is
    // (deleting a scan shifts nothing in it).
    void shortIndexFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << 0 << true;
        QTest::newRow("cut in the header") << 1000 << true;
        QTest::newRow("header without records") << 1024 << false;
        QTest::newRow("a record cut short") << 1024 + 40 << false;
    }
    void shortIndexFile()
    {
        QFETCH(int, size);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, ProfileWriter(256, 30));
        const QString idx = dir.path() + "/A.idx";
        QVERIFY(writeIdxFile(idx, straightTrack(30)));
        QFile f(idx);
        QVERIFY(f.resize(size));
        const QByteArray bytes = readAll(idx);
        Messages msgs;
        auto doc = openDoc(files);
        const QStringList told{QString("索引文件%1已损坏，未加载位置信息！- 110").arg(idx)};
        QCOMPARE(msgs.texts, refused ? told : QStringList());
        QCOMPARE(doc->hasIdxFile(), !refused);
        QVERIFY(!doc->idxRecord(0, 0).hasFix());
        doc->deleteScan(0);
        doc->close();
        if (refused)
            QCOMPARE(readAll(idx), bytes);
        QCOMPARE(msgs.texts, refused ? told : QStringList());
    }

    void indexFileThatCannotBeOpened()
    {
        QTemporaryDir dir;
        ProfileWriter w(256, 30);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, w);
        const QString idx = dir.path() + "/A.idx";
        QVERIFY(writeIdxFile(idx, straightTrack(30)));
        Messages msgs;
        auto doc = openDoc(files);
        QCOMPARE(doc->idxRecord(3, 0).longitude(), straightTrack(30).at(3).lon);
        QVERIFY(QFile::remove(idx));
        QVERIFY(QDir().mkpath(idx)); // still listed, no longer a file to read
        msgs.texts.clear();
        QVERIFY(!doc->idxRecord(3, 0).hasFix());
        const QStringList told{QString("打开索引文件%1失败！- 099").arg(idx)};
        QCOMPARE(msgs.texts, told);
        // The status bar reads a record at every mouse move: told once.
        QVERIFY(!doc->idxRecord(4, 0).hasFix());
        QCOMPARE(msgs.texts, told);
        // Readable again, then lost again: told again.
        QVERIFY(QDir().rmdir(idx));
        QVERIFY(writeIdxFile(idx, straightTrack(30)));
        QVERIFY(doc->idxRecord(3, 0).hasFix());
        QVERIFY(QFile::remove(idx));
        QVERIFY(QDir().mkpath(idx));
        QVERIFY(!doc->idxRecord(3, 0).hasFix());
        QCOMPARE(msgs.texts, (QStringList{told.first(), told.first()}));
    }
};

MIRDALE_TEST(TestGrdSideFiles)
#include "tst_grdsidefiles.moc"
