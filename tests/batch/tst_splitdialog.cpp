/*
 * Drives SplitFileDialog through its widgets, found by object name, and compares the pieces it
 * writes with slices of the input. A test writes a numbered data file, queues its path in Answers
 * and browses to it, which fills in the trace count, the marks and the default output names. It
 * then sets the pieces, by equal division, by a hand-made list or by the marks, clicks a split
 * button and reads back messages, folder and bar. The slices rest on one layout: a 1024-byte
 * header, then traces of two bytes per sample, so a piece starts at 1024 plus its first trace
 * times the trace size.
 */
#include <cerrno>
#include "core/HeaderCheck.h"
#include "BatchTestSupport.h"
#include "support/FullDisk.h"
#include "support/TestRegistry.h"

#include "batch/SplitFileDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace batchtest;

namespace {
void click(QDialog &d, const char *name)
{
    // click() runs the connected slot before it returns, so the results can be checked on the next
    // line. On a disabled button it does nothing.
    d.findChild<QPushButton *>(name)->click();
}

QString text(QDialog &d, const char *name)
{
    return d.findChild<QLineEdit *>(name)->text();
}

QStringList column(QDialog &d, const char *table, int col)
{
    // Each row needs an item in the column asked for, since item() gives null for a cell that was
    // never set.
    auto *t = d.findChild<QTableWidget *>(table);
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << t->item(r, col)->text();
    return out;
}

// Opens the file through the browse button.
void choose(SplitFileDialog &d, Answers &ans, const QString &path)
{
    // The path has to be queued before the click, because the browse is answered while click() is
    // still running.
    ans.files << path;
    click(d, "pushButton_browsein");
}
} // namespace

class TestSplitDialog : public QObject {
    Q_OBJECT

    // The last line of the message of a split that left pieces out.
    const QString SomeKept = "文件切分未完成：以上切分文件未生成（已有的同名文件未改动），其余切分文件已完整写入！";
    // Takes the place of SomeKept as the last line when not one piece could be written.
    const QString NoneKept = "文件切分未完成：未生成任何切分文件（已有的同名文件未改动）！";

private slots:
    void equalPieces_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<int>>("pieces");
        // The size is rounded up and the last piece takes the rest: 10 in 4 gives 3, 3, 3 and 1.
        QTest::newRow("10 in 4") << 10 << 4 << QList<int>{3, 3, 3, 1};
        QTest::newRow("9 in 2") << 9 << 2 << QList<int>{5, 4};
        // Rounded up to 2, five pieces would use all 10 traces and leave the sixth empty, so the
        // size drops to 1 and the last piece takes 5. In the next row 59 pieces of 2 would need
        // 118 of 100 traces, so again each gets 1 and the last 41.
        QTest::newRow("10 in 6") << 10 << 6 << QList<int>{1, 1, 1, 1, 1, 5};
        QTest::newRow("100 in 60") << 100 << 60 << (QList<int>() << QVector<int>(59, 1).toList() << 41);
        // Three traces cannot fill four files, and the answer is an empty list, not a shorter one.
        QTest::newRow("more files than traces") << 3 << 4 << QList<int>{};
    }
    void equalPieces()
    {
        QFETCH(int, total);
        QFETCH(int, n);
        QFETCH(QList<int>, pieces);
        const QList<int> got = SplitFileDialog::equalPieces(total, n);
        QCOMPARE(got, pieces);
        int sum = 0;
        for (int c : got) {
            QVERIFY(c > 0);
            sum += c;
        }
        // An empty list means that no division is possible; otherwise the pieces must use up every
        // trace.
        QVERIFY(got.isEmpty() || sum == total);
    }

    // Equal split: the table, then pieces named <folder>/<base>-n.<suffix>,
    // each the input's header and its slice.
    void equalSplitWritesPieces()
    {
        QTemporaryDir dir;
        // Two dots in the name show where it is cut: the base name ends at the first one, giving
        // "line", while the pieces keep only the last suffix, "eic".
        const QString in = writeFile(dir.path() + "/line.7.eic", numbered(64, 10));
        Answers ans;
        SplitFileDialog d;
        choose(d, ans, in);
        QCOMPARE(text(d, "lineEdit_totalscans"), QString("10"));
        QCOMPARE(text(d, "lineEdit_basename"), QString("line"));
        QCOMPARE(text(d, "lineEdit_outpath"), dir.path() + "/line-切分");
        // One file per trace is the most that can be asked for, so the limit follows the 10 traces
        // of the input.
        QCOMPARE(d.findChild<QSpinBox *>("spinBox_filenum")->maximum(), 10);
        d.findChild<QSpinBox *>("spinBox_filenum")->setValue(4);
        QCOMPARE(column(d, "tableWidget_scan", 1), (QStringList{"3", "3", "3", "1"}));
        // Header included: 1024 + 3 * 128 = 1408 bytes, which is 1.375 KB, shown with two
        // decimals.
        QCOMPARE(column(d, "tableWidget_scan", 2).first(), QString("1.38KB"));
        click(d, "pushButton_splitebyscan");
        QCOMPARE(ans.messages, QStringList{"文件切分完成！"});
        const QByteArray src = readAll(in);
        const int counts[] = {3, 3, 3, 1};
        int first = 0;
        for (int i = 0; i < 4; ++i) {
            const QByteArray piece = readAll(QString("%1/line-切分/line-%2.eic").arg(dir.path()).arg(i + 1));
            // The input's header with the piece's own chainage.
            QCOMPARE(withoutPeg(withoutStamp(piece.left(1024))), withoutPeg(withoutStamp(src.left(1024))));
            QCOMPARE(piece.mid(1024), src.mid(1024 + first * 128, counts[i] * 128));
            first += counts[i];
        }
        QCOMPARE(d.findChild<QProgressBar *>("progressBar")->value(), 100);
    }

    void customPieces()
    {
        QTemporaryDir dir;
        const QString in = writeFile(dir.path() + "/c.grd", numbered(16, 1000));
        Answers ans;
        SplitFileDialog d;
        choose(d, ans, in);
        d.findChild<QComboBox *>("comboBox_splitmode")->setCurrentIndex(1);
        auto *size = d.findChild<QSpinBox *>("spinBox_splitscans");
        auto *add = d.findChild<QPushButton *>("pushButton_add");
        // Switching to the custom mode offers all the traces still unassigned, here the whole
        // file.
        QCOMPARE(size->value(), 1000);
        size->setValue(100);
        click(d, "pushButton_add");
        size->setValue(200);
        click(d, "pushButton_add");
        QCOMPARE(text(d, "lineEdit_remainingscans"), QString("700"));
        // The limit shrinks with each piece added, 1000 - 100 - 200 = 700, so the list can never
        // ask for more traces than the input has.
        QCOMPARE(size->maximum(), 700);
        click(d, "pushButton_splitebyscan");
        // A list that does not use up the input may still be split: the 700 traces left over go
        // into no file.
        QCOMPARE(QDir(dir.path() + "/c-切分").entryList(QDir::Files).size(), 2);
        // The second piece starts after the 100 traces of the first, at 32 bytes a trace for 16
        // samples.
        QCOMPARE(readAll(dir.path() + "/c-切分/c-2.grd").mid(1024), readAll(in).mid(1024 + 100 * 32, 200 * 32));

        // The two pieces stay in the list after a split, so 700 more bring the remainder to 0 and
        // there is nothing left to add.
        size->setValue(700);
        click(d, "pushButton_add");
        QCOMPARE(text(d, "lineEdit_remainingscans"), QString("0"));
        QVERIFY(!add->isEnabled());
        // Deleting the first row gives its 100 traces back, which enables the add button again,
        // and the rows below move up in order.
        d.findChild<QTableWidget *>("tableWidget_scan")->selectRow(0);
        click(d, "pushButton_delete");
        QVERIFY(add->isEnabled());
        QCOMPARE(column(d, "tableWidget_scan", 1), (QStringList{"200", "700"}));
        QCOMPARE(text(d, "lineEdit_remainingscans"), QString("100"));
    }

    void markSplit()
    {
        QTemporaryDir dir;
        const QString in = writeFile(dir.path() + "/m.grd", numbered(32, 120, {10, 50, 90}));
        Answers ans;
        SplitFileDialog d;
        choose(d, ans, in);
        QCOMPARE(text(d, "lineEdit_marknum"), QString("3"));
        QCOMPARE(d.cutList(), (QList<int>{10, 50, 90}));
        // Three cuts make two pieces. A piece begins just after its mark and includes the next
        // one: traces 11 to 50 counted from 0, so its last trace is 51 counted from 1.
        QCOMPARE(column(d, "tableWidget_mark", 1), (QStringList{"51", "91"}));
        QCOMPARE(column(d, "tableWidget_mark", 2), (QStringList{"0.80", "0.80"}));
        click(d, "pushButton_splitebymark");
        QCOMPARE(ans.messages, QStringList{"文件切分完成！"});
        const QByteArray src = readAll(in);
        // Traces 0 to 10, up to and including the first mark, belong to no piece, so the first
        // slice skips 11 traces of 64 bytes.
        QCOMPARE(readAll(dir.path() + "/m-切分/m-1.grd").mid(1024), src.mid(1024 + 11 * 64, 40 * 64));
        QCOMPARE(readAll(dir.path() + "/m-切分/m-2.grd").mid(1024), src.mid(1024 + 51 * 64, 40 * 64));

        QList<int> marks;
        for (int m = 10; m <= 370; m += 40)
            marks << m;
        const QString in2 = writeFile(dir.path() + "/k.grd", numbered(8, 400, marks));
        choose(d, ans, in2);
        d.findChild<QSpinBox *>("spinBox_markinter")->setValue(4);
        // Of the ten marks, 10 to 370 in steps of 40, every fourth is a cut: 10, 170 and 330. The
        // last mark, 370, is added as well, so the final piece is shorter than the others.
        QCOMPARE(d.cutList(), (QList<int>{10, 170, 330, 370}));

        const QString one = writeFile(dir.path() + "/one.grd", numbered(8, 40, {5}));
        // A single mark gives one cut, and a piece needs a cut at both ends.
        choose(d, ans, one);
        ans.messages.clear();
        click(d, "pushButton_splitebymark");
        QCOMPARE(ans.messages, QStringList{"标记数量不满足切分要求！"});
    }

    void failures()
    {
        QTemporaryDir dir;
        const QString in = writeFile(dir.path() + "/f.grd", numbered(32, 20, {2, 9}));
        Answers ans;
        SplitFileDialog d;
        choose(d, ans, dir.path() + "/none.grd");
        QCOMPARE(ans.messages.last(), "打开数据文件" + dir.path() + "/none.grd失败！- 018");

        choose(d, ans, in);
        // The input disappears after it was loaded, so the failure comes from the split and not
        // from choosing the file. The numbers at the end of the messages tell the three places
        // apart: 018 on choosing, 019 for the split by traces, 020 for the split by marks.
        QFile::rename(in, in + ".moved");
        click(d, "pushButton_splitebyscan");
        QCOMPARE(ans.messages.last(), "打开数据文件" + in + "失败！- 019");
        click(d, "pushButton_splitebymark");
        QCOMPARE(ans.messages.last(), "打开数据文件" + in + "失败！- 020");
        QFile::rename(in + ".moved", in);

        // Pieces that would land on the input are refused before any is written.
        auto *out = d.findChild<QLineEdit *>("lineEdit_outpath");
        out->setText(dir.path());
        d.findChild<QLineEdit *>("lineEdit_basename")->setText("f");
        QFile::copy(in, dir.path() + "/f-1.grd");
        const QString real = dir.path() + "/f-2.grd";
        // The input now bears the name the second piece would get, while f-1.grd is already there
        // under the name of the first. Only the path field is changed, without Enter, so the split
        // has to compare against the path that stands in the field.
        QFile::rename(in, real);
        d.findChild<QLineEdit *>("lineEdit_filename")->setText(real);
        click(d, "pushButton_splitebyscan");
        QCOMPARE(ans.messages.last(), QString("切分文件不能覆盖原文件！"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"f-1.grd", "f-2.grd"}));

        // An output folder that cannot be made; an empty one.
        QFile blocker(dir.path() + "/file");
        // Opening and closing leaves an empty plain file; a folder below a plain file cannot be
        // made, which is the ENOTDIR case.
        blocker.open(QIODevice::WriteOnly);
        blocker.close();
        out->setText(dir.path() + "/file/sub");
        click(d, "pushButton_splitebyscan");
        QCOMPARE(ans.messages.last(), "创建切分文件夹" + dir.path() + "/file/sub失败！\n" + headercheck::writeProblem(ENOTDIR));
        out->clear();
        click(d, "pushButton_splitebyscan");
        QCOMPARE(ans.messages.last(), QString("创建切分文件夹失败！"));

        // A folder where a piece goes: that piece is named, the others written.
        out->setText(dir.path() + "/o");
        // mkpath makes a folder with the very name of the first piece, so that piece fails with
        // EISDIR while the second has a free name.
        QDir().mkpath(dir.path() + "/o/f-1.grd");
        ans.messages.clear();
        click(d, "pushButton_splitebyscan");
        QCOMPARE(ans.messages, QStringList{"创建数据切分文件" + dir.path() + "/o/f-1.grd失败！\n"
                                           + headercheck::writeProblem(EISDIR) + "\n" + SomeKept});
        QVERIFY(QFileInfo(dir.path() + "/o/f-2.grd").isFile());
    }

    // A split that runs out of room: the pieces that fit are kept whole, the
    // others left out and told in one message, each with why, and the bar
    // does not end at 100 %.
    void fullDisk_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<QList<int>>("failed"); // pieces left out, from 0
        // Pieces of 100, 100 and 300 traces: 52224, 52224 and 154624 bytes.
        QTest::newRow("room for two of three") << qint64(130000) << QList<int>{2};
        QTest::newRow("a few KB") << qint64(4000) << QList<int>{0, 1, 2};
    }
    void fullDisk()
    {
        QFETCH(qint64, room);
        QFETCH(QList<int>, failed);
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QString in = writeFile(disk.filePath("d.grd"), numbered(256, 500));
        const QString outDir = disk.filePath("pieces");
        QVERIFY(QDir().mkpath(outDir));
        const QByteArray src = readAll(in);
        Answers ans;
        SplitFileDialog d;
        choose(d, ans, in);
        d.findChild<QLineEdit *>("lineEdit_outpath")->setText(outDir);
        // The mode is switched before the sizes are set; the three sizes then add up to all 500
        // traces.
        d.findChild<QComboBox *>("comboBox_splitmode")->setCurrentIndex(1);
        auto *size = d.findChild<QSpinBox *>("spinBox_splitscans");
        const QList<int> counts{100, 100, 300};
        for (int c : counts) {
            size->setValue(c);
            click(d, "pushButton_add");
        }
        const QVariantMap r = disk.run(room, [&] {
            click(d, "pushButton_splitebyscan");
            return QVariantMap{{"messages", ans.messages},
                               {"bar", d.findChild<QProgressBar *>("progressBar")->value()}};
        });
        QVERIFY2(!r.contains("crashed"), qPrintable(r.value("crashed").toString()));
        QStringList lines, kept;
        int first = 0;
        for (int i = 0; i < counts.size(); ++i) {
            const QString piece = QString("%1/d-%2.grd").arg(outDir).arg(i + 1);
            if (failed.contains(i)) {
                // Each failed piece adds two lines, its path and the reason, in piece order; one
                // closing line follows, and the whole is a single message.
                lines << "创建数据切分文件" + piece + "失败！" << disk.shortageReason();
            } else {
                kept << QFileInfo(piece).fileName();
                QCOMPARE(readAll(piece).mid(1024), src.mid(1024 + first * 512, counts.at(i) * 512));
            }
            first += counts.at(i);
        }
        lines << (kept.isEmpty() ? NoneKept : SomeKept);
        QCOMPARE(r["messages"].toStringList(), QStringList{lines.join('\n')});
        QVERIFY2(r["bar"].toInt() < 100, qPrintable(QString::number(r["bar"].toInt())));
        // Hidden files are listed too, so a partial file left under a hidden name would fail the
        // check.
        QCOMPARE(QDir(outDir).entryList(QDir::Files | QDir::Hidden), kept);
        QCOMPARE(readAll(in), src);
    }

    // Only what was left out is lost: a tiny failed piece still leaves the
    // bar short of 100 %.
    void barAfterASmallFailedPiece()
    {
        QTemporaryDir dir;
        const QString in = writeFile(dir.path() + "/b.grd", numbered(16, 1000));
        Answers ans;
        SplitFileDialog d;
        choose(d, ans, in);
        d.findChild<QLineEdit *>("lineEdit_outpath")->setText(dir.path() + "/o");
        QDir().mkpath(dir.path() + "/o/b-2.grd"); // a folder where the last piece goes
        d.findChild<QComboBox *>("comboBox_splitmode")->setCurrentIndex(1);
        auto *size = d.findChild<QSpinBox *>("spinBox_splitscans");
        for (int c : {999, 1}) {
            size->setValue(c);
            click(d, "pushButton_add");
        }
        click(d, "pushButton_splitebyscan");
        QCOMPARE(ans.messages.size(), 1);
        QVERIFY(ans.messages.first().endsWith(SomeKept));
        // 999 of 1000 traces are 99.9 %, which rounding to the nearest would show as 100; the bar
        // has to stop at 99.
        QCOMPARE(d.findChild<QProgressBar *>("progressBar")->value(), 99);
    }

    void closingStopsTheSplit()
    {
        QTemporaryDir dir;
        const QString in = writeFile(dir.path() + "/s.grd", numbered(2048, 6000));
        Answers ans;
        SplitFileDialog d;
        d.show();
        choose(d, ans, in);
        d.findChild<QSpinBox *>("spinBox_filenum")->setValue(3);
        auto *bar = d.findChild<QProgressBar *>("progressBar");
        // Closes the dialog from inside the running split, since valueChanged is emitted while
        // click() has not yet returned. At 40 % the bar is past the first of the three equal
        // pieces, 2000 traces each.
        connect(bar, &QProgressBar::valueChanged, &d, [&](int v) {
            if (v >= 40)
                d.close();
        });
        click(d, "pushButton_splitebyscan");
        QCOMPARE(ans.questions, QStringList{"确认终止切分文件?"});
        QVERIFY(!d.isVisible());
        QVERIFY(!ans.said("完成"));
        // Stopping leaves no file at all, not even the pieces finished before the close. A folder
        // that does not exist also gives an empty list here.
        QCOMPARE(QDir(dir.path() + "/s-切分").entryList(QDir::Files | QDir::Hidden), QStringList{});
    }
};

MIRDALE_TEST(TestSplitDialog)
#include "tst_splitdialog.moc"
