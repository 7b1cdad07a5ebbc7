/*
 * Checks what a failed save leaves behind, for a QXlsx workbook and for the OOXML word backend.
 * Each test puts a file of known bytes at the target path, builds the document in memory and saves
 * it inside FullDisk::run. The callback only collects the result, the error text and the folder's
 * entries into a map, and the checks are made on that map afterwards. The same document object is
 * then saved again outside run, which shows that a failed save does not spoil it.
 */
#include "support/FullDisk.h"
#include "support/ProfileWriter.h"
#include "support/TestRegistry.h"

#include "platform/office/WordBackend.h"
#include "platform/xlsx/XlsxDocument.h"

#include <QFile>
#include <QtTest>

// The report packages (spreadsheet and word-processor document) saved on a
// full disk: saving fails with the disk's reason and the earlier report stays
// as it was.
class TestReportsSaveFull : public QObject {
    Q_OBJECT

    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
    }

private slots:
    void spreadsheet_data()
    {
        QTest::addColumn<int>("rows");
        // With no room at all the save fails at once; with 8192 and 3000 rows it can write a part
        // before the room ends.
        QTest::addColumn<qint64>("room");
        QTest::newRow("small") << 3 << qint64(0);
        QTest::newRow("large") << 3000 << qint64(8192);
    }
    void spreadsheet()
    {
        QFETCH(int, rows);
        QFETCH(qint64, room);
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QString path = disk.filePath("层厚.xlsx");
        // Filler that cannot be mistaken for a package, which starts with "PK" as zip files do.
        const QByteArray good(6000, 'g');
        writeBytes(path, good);
        QXlsx::Document doc;
        for (int r = 1; r <= rows; ++r) {
            doc.write(r, 1, r * 0.37);
            doc.write(r, 2, QStringLiteral("第%1段").arg(r));
        }
        const QVariantMap r = disk.run(room, [&] {
            const bool saved = doc.saveAs(path);
            return QVariantMap{{"saved", saved}, {"why", doc.errorString()}, {"entries", disk.entries()}};
        });
        // Looked at first, because after a crash the other keys would say nothing about the save.
        QVERIFY2(!r.contains("crashed"), qPrintable(r.value("crashed").toString()));
        QVERIFY(!r["saved"].toBool());
        QCOMPARE(r["why"].toString(), disk.shortageReason());
        // The earlier report is the only entry, so no half-written temporary file stays beside it.
        QCOMPARE(r["entries"].toStringList(), QStringList{"层厚.xlsx"});
        QCOMPARE(readAll(path), good);
        // With room the same document saves.
        QVERIFY(doc.saveAs(path));
        QVERIFY(readAll(path).startsWith("PK"));
    }

    void wordDocument()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QString templ = qEnvironmentVariable("MIRDALE_SOURCE_DIR") + QStringLiteral("/resources/template/异常报告模板.dotx");
        if (!QFile::exists(templ))
            QSKIP("no template");
        const QString path = disk.filePath("异常报告.docx");
        const QByteArray good(9000, 'g');
        writeBytes(path, good);
        std::unique_ptr<WordBackend> word = makeOoxmlWordBackend();
        QString error;
        QVERIFY2(word->createDocument(path, templ, &error), qPrintable(error));
        word->moveToEnd();
        word->typeText(QStringLiteral("检测结论"));
        const QVariantMap r = disk.run(0, [&] {
            QString e;
            const bool saved = word->saveAs(path, &e);
            return QVariantMap{{"saved", saved}, {"error", e}, {"entries", disk.entries()}};
        });
        QVERIFY2(!r.contains("crashed"), qPrintable(r.value("crashed").toString()));
        QVERIFY(!r["saved"].toBool());
        QCOMPARE(r["error"].toString(), QStringLiteral("保存报告%1失败！- 083\n").arg(path) + disk.shortageReason());
        QCOMPARE(r["entries"].toStringList(), QStringList{"异常报告.docx"});
        // Covers createDocument as well, which was given this same path before the save.
        QCOMPARE(readAll(path), good);
        QVERIFY2(word->saveAs(path, &error), qPrintable(error));
        QVERIFY(readAll(path).startsWith("PK"));
    }
};

MIRDALE_TEST(TestReportsSaveFull)
#include "tst_savefull.moc"
