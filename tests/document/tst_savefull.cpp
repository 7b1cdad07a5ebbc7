#include "DocTestSupport.h"
#include "support/FullDisk.h"
#include "support/TestRegistry.h"

#include "core/BinaryIO.h"
#include "core/Exception.h"
#include "core/QProcessParam.h"
#include "core/Target.h"

#include <QBuffer>
#include <QTest>

using namespace doctest;

namespace {
// A results file: a visible ground layer and `targets` targets.
QByteArray resultBytes(int targets)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    BinWriter w(&buf);
    Layer ground;
    ground.setName("地面");
    ground.setVisible(true);
    for (int s = 0; s < 10; ++s)
        ground.appendCurvePoint(s, 20 + s % 3);
    ground.write(&buf);
    w.i32(0);
    w.i32(0);
    w.i32(targets);
    for (int i = 0; i < targets; ++i) {
        Target t;
        t.setPos(i % 10, 30 + i % 7);
        t.setTypeName("钢筋");
        t.write(&buf);
    }
    w.i32(0);
    return out;
}

// A history of one dewow step, or of one gain step with its 64 KB block.
QByteArray historyBytes(bool large)
{
    QList<QProcessParam *> steps;
    auto *s = new QProcessParam;
    if (large) {
        auto *gain = new PlusParam;
        gain->scanLen = 64;
        gain->factors[3] = 2.5;
        s->setType(StepType::ManualGain);
        s->setParam(gain);
    } else {
        auto *dewow = new ZeroOffParam;
        dewow->freq = 400, dewow->timeWnd = 50.f, dewow->ratio = 0.5f;
        s->setType(StepType::Dewow);
        s->setParam(dewow);
    }
    steps << s;
    return stepListBytes(steps);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}
} // namespace

// Side files saved on a full disk: the good file stays as it was, the user is
// told once, and the save is tried again at the next writing point.
class TestSaveFull : public QObject {
    Q_OBJECT

    static void addSizes()
    {
        QTest::addColumn<bool>("large");
        QTest::addColumn<qint64>("room");
        // Smaller than the file's write buffer: every byte goes out at the last flush.
        QTest::newRow("last buffer") << false << qint64(0);
        QTest::newRow("large") << true << qint64(8192);
    }

private slots:
    void results_data() { addSizes(); }
    void results()
    {
        QFETCH(bool, large);
        QFETCH(qint64, room);
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QList<QFileInfo> files = writeProfile(disk.path(), {"A"}, ProfileWriter(64, 10));
        const QString rst = disk.filePath("A.rst");
        const QByteArray results = resultBytes(large ? 2000 : 20);
        QVERIFY(large ? results.size() > 16384 : results.size() < 16384);
        writeFile(rst, results);
        Messages msgs;
        auto doc = openDoc(files);
        QVERIFY(msgs.texts.isEmpty());
        // The file on disk is the good one the failed save must not touch.
        const QByteArray good = resultBytes(large ? 1500 : 15);
        writeFile(rst, good);
        doc->setModified(0);
        const QStringList entries = disk.entries();

        const QVariantMap r = disk.run(room, [&] {
            QVariantMap m;
            doc->saveResults();
            doc->saveResults(); // the next tick fails again, silently
            m["kept"] = readAll(rst) == good;
            m["entries"] = disk.entries();
            m["messages"] = msgs.texts;
            m["modified"] = doc->isModified(0);
            disk.makeRoom();
            doc->saveResults();
            m["saved"] = readAll(rst) == results;
            m["modifiedAfter"] = doc->isModified(0);
            m["messagesAfter"] = msgs.texts;
            return m;
        });
        QVERIFY2(!r.contains("crashed"), qPrintable(r.value("crashed").toString()));
        QVERIFY(r["kept"].toBool());
        QCOMPARE(r["entries"].toStringList(), entries);
        // The reason on a line of its own.
        const QStringList told{QString("保存结果文件%1失败！- 059\n%2").arg(rst, disk.shortageReason())};
        QCOMPARE(r["messages"].toStringList(), told);
        QVERIFY(r["modified"].toBool());
        QVERIFY(r["saved"].toBool());
        QVERIFY(!r["modifiedAfter"].toBool());
        QCOMPARE(r["messagesAfter"].toStringList(), told);
    }

    void history_data() { addSizes(); }
    void history()
    {
        QFETCH(bool, large);
        QFETCH(qint64, room);
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QList<QFileInfo> files = writeProfile(disk.path(), {"A"}, ProfileWriter(64, 10));
        const QString dpm = disk.filePath("A.dpm");
        const QByteArray history = historyBytes(large);
        QVERIFY(large ? history.size() > 16384 : history.size() < 16384);
        writeFile(dpm, history);
        Messages msgs;
        auto doc = openDoc(files);
        QCOMPARE(doc->processParamCount(0), 1);
        const QByteArray good = historyBytes(!large);
        writeFile(dpm, good);
        const QStringList entries = disk.entries();

        const QVariantMap r = disk.run(room, [&] {
            QVariantMap m;
            doc->saveProcessParams(); // as the main window closes
            doc->saveResults();       // a tick retries it, silently
            m["kept"] = readAll(dpm) == good;
            m["entries"] = disk.entries();
            m["messages"] = msgs.texts;
            disk.makeRoom();
            doc->saveResults();
            m["saved"] = readAll(dpm) == history;
            m["messagesAfter"] = msgs.texts;
            // Saved once, the history is not written again by the ticks.
            QFile::remove(dpm);
            doc->saveResults();
            m["rewritten"] = QFile::exists(dpm);
            return m;
        });
        QVERIFY2(!r.contains("crashed"), qPrintable(r.value("crashed").toString()));
        QVERIFY(r["kept"].toBool());
        QCOMPARE(r["entries"].toStringList(), entries);
        const QStringList told{QString("保存处理信息文件%1失败！- 074\n%2").arg(dpm, disk.shortageReason())};
        QCOMPARE(r["messages"].toStringList(), told);
        QVERIFY(r["saved"].toBool());
        QCOMPARE(r["messagesAfter"].toStringList(), told);
        QVERIFY(!r["rewritten"].toBool());
    }

    // Results still unsaved as the document closes are told in one message
    // naming the file with its reason (never a 059 of the close beside it);
    // OK tries once more, so room made meanwhile gets them, and otherwise
    // they go as the message said, with nothing more shown.
    void toldAtClose_data()
    {
        QTest::addColumn<bool>("toldBefore"); // a save failed with 059 before the close
        QTest::addColumn<bool>("room");       // room is made while the message is shown
        QTest::newRow("told before, room made") << true << true;
        QTest::newRow("told before, still full") << true << false;
        QTest::newRow("first failure at the close, room made") << false << true;
    }
    void toldAtClose()
    {
        QFETCH(bool, toldBefore);
        QFETCH(bool, room);
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QList<QFileInfo> files = writeProfile(disk.path(), {"A"}, ProfileWriter(64, 10));
        const QString rst = disk.filePath("A.rst");
        auto doc = openDoc(files);
        const QVariantMap r = disk.run(0, [&] {
            QStringList texts;
            prompt::ScopedHandler handler([&](const prompt::Request &q) {
                texts << q.text;
                if (room && q.text.contains("- 113"))
                    disk.makeRoom();
                return prompt::Reply{true, int(QMessageBox::Ok)};
            });
            doc->addExc(new Exception(QRectF(1, 1, 5, 5)), 0);
            if (toldBefore)
                doc->saveResults();
            doc->addExc(new Exception(QRectF(20, 1, 5, 5)), 0);
            if (toldBefore)
                doc->saveResults(); // the next tick fails again, silently
            doc->close();
            doc->close(); // a second close says nothing more
            QVariantMap m;
            m["messages"] = texts;
            m["entries"] = disk.entries();
            return m;
        });
        QVERIFY2(!r.contains("crashed"), qPrintable(r.value("crashed").toString()));
        const QString reason = disk.shortageReason();
        QStringList expected{
            QString("文件%1未能保存：排除下列原因后点“确定”即可再次保存，否则未保存的解释结果和处理信息将被丢弃！- 113\n%2")
                .arg(rst, reason)};
        if (toldBefore)
            expected.prepend(QString("保存结果文件%1失败！- 059\n%2").arg(rst, reason));
        QCOMPARE(r["messages"].toStringList(), expected);
        QCOMPARE(r["entries"].toStringList().contains("A.rst"), room);
        if (room) {
            Messages msgs;
            auto again = openDoc(files);
            QCOMPARE(again->excCount(0), 2);
        }
    }

    // A folder that went away with the data file: nothing is written there
    // and the user hears once that the data file is gone.
    void historyInMissingFolder()
    {
        QTemporaryDir dir;
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, ProfileWriter(64, 10));
        writeFile(dir.filePath("A.dpm"), historyBytes(false));
        Messages msgs;
        auto doc = openDoc(files);
        QVERIFY(QFile::remove(dir.filePath("A.dpm")));
        QVERIFY(QFile::remove(dir.filePath("A.grd")));
        QVERIFY(QDir(dir.path()).removeRecursively());
        doc->close();
        QCOMPARE(msgs.texts, QStringList{QString("数据文件%1已不存在（已被删除、移走或无法访问）！- 108")
                                             .arg(dir.filePath("A.grd"))});
        QVERIFY(!QFileInfo::exists(dir.path()));
    }
};

MIRDALE_TEST(TestSaveFull)
#include "tst_savefull.moc"
