#include "DocTestSupport.h"
#include "support/TestRegistry.h"

#include "core/Mark.h"
#include "interpretation/MarkEditDialog.h"

#include <QTableWidget>
#include <QTest>

using namespace doctest;

namespace {
QList<int> scansOf(const QList<Mark *> &marks)
{
    QList<int> out;
    for (const Mark *m : marks)
        out << m->scan();
    return out;
}

// Long enough that the pass reads it in several blocks.
constexpr int Len = 512;
constexpr int Traces = 30000;
} // namespace

class TestMarkPass : public QObject {
    Q_OBJECT
private slots:
    void marksAtBothEndsArriveAfterTheFirstPicture()
    {
        QTemporaryDir dir;
        ProfileWriter w(Len, Traces);
        w.marks({0, 15000, Traces - 1});
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B"}, w);
        auto doc = openDoc(files);
        // Without asking for the whole list, the pass delivers every mark.
        QTRY_VERIFY_WITH_TIMEOUT(doc->marksComplete(0) && doc->marksComplete(1), 30000);
        for (int c = 0; c < 2; ++c)
            QCOMPARE(scansOf(doc->marksSoFar(c)), QList<int>({0, 15000, Traces - 1}));

        // The mark editor counts them all, even when opened at once.
        auto again = openDoc(files, "Q");
        MarkEditDialog editor;
        editor.setGrdView(again.get());
        auto *table = editor.findChild<QTableWidget *>("tableWidget_mark");
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->item(2, 1)->text(), QString::number(Traces));
    }

    void editsDuringThePassAreKept()
    {
        QTemporaryDir dir;
        ProfileWriter w(Len, Traces);
        w.marks({10, Traces - 10});
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, w);
        auto doc = openDoc(files);
        // Whatever the pass has reached, an added mark stays once and a
        // deleted one does not come back.
        doc->addMark(new Mark(Traces - 20, 0));
        doc->deleteMark(Traces - 10);
        QCOMPARE(scansOf(doc->markList(0)), QList<int>({10, Traces - 20}));
        QCOMPARE(quint16(storedWord(files.at(0).absoluteFilePath(), Len, Traces - 10, 1)) & 0x4000, 0);
    }

    void closingDuringThePassIsSafe()
    {
        QTemporaryDir dir;
        ProfileWriter w(Len, Traces);
        w.marks({5});
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B", "C"}, w);
        for (int k = 0; k < 3; ++k) {
            auto doc = openDoc(files);
            doc.reset(); // the passes stop with the document
        }
        const QByteArray before = readAll(files.at(0).absoluteFilePath());
        auto doc = openDoc(files);
        QCOMPARE(doc->markCount(2), 1);
        doc.reset();
        QCOMPARE(readAll(files.at(0).absoluteFilePath()), before);
    }
};
MIRDALE_TEST(TestMarkPass)
#include "tst_markpass.moc"
