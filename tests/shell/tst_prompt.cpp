// Long message texts are folded so that the box stays on the screen, the
// whole text kept for its details.
#include "support/TestRegistry.h"

#include "platform/Prompt.h"

#include <QtTest>

class TestPrompt : public QObject {
    Q_OBJECT
private slots:
    void foldedText_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("folded");
        QTest::newRow("one line") << 1 << false;
        QTest::newRow("twelve lines") << 12 << false;
        QTest::newRow("thirteen lines") << 13 << true;
        QTest::newRow("sixty lines") << 60 << true;
    }
    void foldedText()
    {
        QFETCH(int, lines);
        QFETCH(bool, folded);
        QStringList text;
        for (int i = 1; i < lines; ++i)
            text << QStringLiteral("创建CSV文件/ro/m-%1.csv失败！- 088").arg(i);
        text << QString::fromUtf8("导出未完成：本次写入的文件均已删除，原有文件未改动！");
        const QString whole = text.join('\n');
        QString details = "stale";
        const QString shown = prompt::foldedText(whole, &details);
        if (!folded) {
            QCOMPARE(shown, whole);
            QVERIFY(details.isEmpty());
            return;
        }
        QCOMPARE(details, whole);
        const QStringList shownLines = shown.split('\n');
        QCOMPARE(shownLines.size(), 12);
        QCOMPARE(shownLines.mid(0, 10), text.mid(0, 10));
        QCOMPARE(shownLines.at(10), QString::fromUtf8("另有%1行，见详细信息。").arg(lines - 11));
        QCOMPARE(shownLines.last(), text.last()); // the outcome stays in view
    }
};

MIRDALE_TEST(TestPrompt)
#include "tst_prompt.moc"
