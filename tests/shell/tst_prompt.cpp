// Long message texts are folded so that the box stays on the screen, the
// whole text kept for its details; a short text leaves room for the title.
#include "support/TestRegistry.h"

#include "platform/Prompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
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
        text << QString::fromUtf8("导出未完成：本次写入的文件均已删除，导出文件夹中原有的文件未改动！");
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

    // The box of a short text is wide enough for its title beside a
    // frame's icon and buttons (about 100 pixels).
    void shortTextKeepsTheTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("English notice") << "Notice" << "File split!";
        QTest::newRow("Chinese notice") << QString::fromUtf8("提示") << QString::fromUtf8("完成！");
        QTest::newRow("long title") << "No program could be started for it" << "OK";
    }
    void shortTextKeepsTheTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        int width = 0, titleWidth = 0;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QCOMPARE(box->text(), text);
            width = box->width();
            titleWidth = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title);
            box->accept();
        });
        prompt::information(nullptr, title, text);
        QVERIFY(width > 0);
        QVERIFY2(width >= titleWidth + 100, qPrintable(QString("%1 < %2 + 100").arg(width).arg(titleWidth)));
    }
};

MIRDALE_TEST(TestPrompt)
#include "tst_prompt.moc"
