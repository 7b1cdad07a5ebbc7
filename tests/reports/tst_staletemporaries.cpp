#include "support/TestRegistry.h"

#include "engine/JobFiles.h"
#include "platform/office/QWord.h"
#include "platform/xlsx/XlsxDocument.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// A workbook or report save that is killed leaves its temporary file (and,
// for a report, the one the zip library writes while closing the package).
// The next save of the same file removes them; temporary files of other
// outputs and files of other names stay.
namespace {
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("left") == 4);
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
} // namespace

class TestStaleTemporaries : public QObject {
    Q_OBJECT

private slots:
    void workbookSaveRemovesKilledSaves()
    {
        QTemporaryDir dir;
        const QStringList stale{".r.xlsx.0123abcd.tmp", ".r.xlsx.89abcdef.tmp"};
        const QStringList kept{".other.xlsx.0123abcd.tmp", ".r.xlsx.tmp", "r.xlsx.0123abcd.tmp",
                               ".r.xlsx.0123abcd.tmp.x"};
        for (const QString &name : stale + kept)
            touch(dir.filePath(name));
        // A save in progress in this process is not a leftover.
        const QString busy = dir.filePath(".r.xlsx.00000000.tmp");
        touch(busy);
        const jobfiles::TemporaryHold hold(busy);

        QXlsx::Document doc;
        QVERIFY(doc.write(1, 1, QStringLiteral("x")));
        QVERIFY(doc.saveAs(dir.filePath("r.xlsx")));
        QStringList expected = kept + QStringList{"r.xlsx", ".r.xlsx.00000000.tmp"};
        expected.sort();
        QCOMPARE(entries(dir.path()), expected);
    }

    void reportSaveRemovesKilledSaves()
    {
        const QString templ = qEnvironmentVariable("MIRDALE_SOURCE_DIR")
                              + QStringLiteral("/resources/template/en/AnomalyReportTemplate.dotx");
        if (!QFileInfo::exists(templ))
            QSKIP("no report template (MIRDALE_SOURCE_DIR not set)");
        QTemporaryDir dir;
        const QStringList stale{".r.docx.0123abcd.part", ".r.docx.0123abcd.part.k3x9qa",
                                ".r.docx.fedcba98.part.ZZ00aa"};
        const QStringList kept{".other.docx.0123abcd.part", ".r.docx.part", "r.docx.0123abcd.part"};
        for (const QString &name : stale + kept)
            touch(dir.filePath(name));

        QWord word;
        QVERIFY2(word.createDocument(dir.filePath("r.docx"), templ), qPrintable(word.lastError()));
        QVERIFY2(word.saveAs(), qPrintable(word.lastError()));
        word.close();
        QStringList expected = kept + QStringList{"r.docx"};
        expected.sort();
        QCOMPARE(entries(dir.path()), expected);
    }
};

MIRDALE_TEST(TestStaleTemporaries)
#include "tst_staletemporaries.moc"
