/*
 * Drives the merge dialog through its own buttons and fields, as a user would, and checks the file
 * list, the messages and the merged file. An Answers object plays the user: each click on the add
 * button takes the next selection queued in it, questions get the answer set in it, and the
 * messages and questions shown are recorded for comparison. It is created before the dialog in
 * each test. Files are checked twice, when they are added and again when the merge starts, and the
 * message numbers tell at which point a file was refused.
 */
#include "core/HeaderCheck.h"
#include "BatchTestSupport.h"
#include "support/TestRegistry.h"

#include "batch/MergeFileDialog.h"
#include "batch/MyTableWidget.h"

#include <cerrno>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace batchtest;

namespace {
// Lists the file names in the order fileInfos gives them, which is what the tests compare after
// adding, dragging and deleting.
QStringList names(const MergeFileDialog &d)
{
    QStringList out;
    for (const QFileInfo &fi : d.fileInfos())
        out << fi.fileName();
    return out;
}

// Finds the button by its object name. QAbstractButton::click does nothing on a disabled button,
// so a click that should have an effect needs the button enabled first.
void click(QDialog &d, const char *name)
{
    d.findChild<QPushButton *>(name)->click();
}

// The check box sits inside the cell widget of column 3, so it is looked up as a child of that
// widget.
QCheckBox *rowCheck(MergeFileDialog &d, int row)
{
    auto *t = d.findChild<MyTableWidget *>("tableWidget_filelist");
    return t->cellWidget(row, 3)->findChild<QCheckBox *>();
}

void setOutput(MergeFileDialog &d, const QString &folder, const QString &name)
{
    d.findChild<QLineEdit *>("lineEdit_outpath")->setText(folder);
    d.findChild<QLineEdit *>("lineEdit_filename")->setText(name);
}
} // namespace

class TestMergeDialog : public QObject {
    Q_OBJECT

private slots:
    // Each selection is checked against its first file; a mismatch adds none of it.
    void addingChecksTheSelection()
    {
        QTemporaryDir dir;
        const QString a = writeFile(dir.path() + "/a.grd", numbered(128, 10));
        const QString b = writeFile(dir.path() + "/b.grd", numbered(256, 10));
        const QString c = writeFile(dir.path() + "/c.grd", numbered(128, 12));
        const QString tiny = dir.path() + "/tiny.grd";
        QFile t(tiny);
        t.open(QIODevice::WriteOnly);
        t.write(QByteArray(1024, '\0'));
        t.close();

        Answers ans;
        MergeFileDialog d;
        // The first file of a selection is its reference. Here b differs from a in samples per
        // trace, and a is not listed either.
        ans.files << QStringList{a, b};
        click(d, "pushButton_add");
        QVERIFY(names(d).isEmpty());
        QCOMPARE(ans.messages, QStringList{"所选文件不满足合并条件！\nb.grd：采样点数 256 ≠ 128"});

        ans.messages.clear();
        // Queues two selections for two clicks. In the first, tiny is a header without traces and
        // is passed over without a message. In the second, c is the reference although it is
        // already listed.
        ans.files << QStringList{a, c, tiny} << QStringList{c, a, b};
        click(d, "pushButton_add");
        QCOMPARE(names(d), (QStringList{"a.grd", "c.grd"}));
        // Listed files and a reference already listed add nothing; b is another kind.
        click(d, "pushButton_add");
        QCOMPARE(names(d), (QStringList{"a.grd", "c.grd"}));
        QCOMPARE(ans.messages, QStringList{"所选文件不满足合并条件！\nb.grd：采样点数 256 ≠ 128"});

        // Two separate selections list both; the merge checks them and refuses.
        ans.messages.clear();
        // Selected alone, b is its own reference and has nothing to differ from, so it gets onto
        // the list.
        ans.files << QStringList{b};
        click(d, "pushButton_add");
        QCOMPARE(names(d), (QStringList{"a.grd", "c.grd", "b.grd"}));
        setOutput(d, dir.path(), "out");
        click(d, "pushButton_merge");
        QCOMPARE(ans.messages, QStringList{"所选文件不满足合并条件！\nb.grd：采样点数 256 ≠ 128"});
        QVERIFY(!QFileInfo::exists(dir.path() + "/out.grd"));
    }

    void openFailuresOnAdding()
    {
        QTemporaryDir dir;
        const QString a = writeFile(dir.path() + "/a.grd", numbered(128, 10));
        const QString folder = dir.path() + "/folder.grd";
        QDir().mkpath(folder);
        Answers ans;
        MergeFileDialog d;
        // The missing file is the reference of its selection and gives 021; the folder is a
        // further file and gives 022.
        ans.files << QStringList{dir.path() + "/missing.grd", a} << QStringList{a, folder};
        click(d, "pushButton_add");
        click(d, "pushButton_add");
        QCOMPARE(ans.messages, (QStringList{"打开数据文件" + dir.path() + "/missing.grd失败！- 021\n文件不存在",
                                            "打开数据文件" + folder + "失败！- 022\n不是文件"}));
        // From the second selection a is still listed; only the folder was refused. In the first,
        // the bad reference kept a out.
        QCOMPARE(names(d), QStringList{"a.grd"});
        // Calling addFiles directly goes round the selection check, so the refusal comes from
        // another place and has the number 025.
        d.addFiles({QFileInfo(folder)});
        QCOMPARE(ans.messages.last(), "打开数据文件" + folder + "失败！- 025\n不是文件");
        QCOMPARE(names(d), QStringList{"a.grd"});
    }

    // Rows move by dragging; the merge follows the rows; deleting lists the rest by path.
    void orderDeleteAndMerge()
    {
        QTemporaryDir dir;
        ProfileWriter wa = numbered(512, 100), wb = numbered(512, 50);
        wb.header().setExplain("B");
        const QString a = writeFile(dir.path() + "/a.grd", wa);
        const QString b = writeFile(dir.path() + "/b.grd", wb);
        const QString c = writeFile(dir.path() + "/c.grd", numbered(512, 5));
        Answers ans;
        MergeFileDialog d;
        // The window has to be on screen before the drag, because the drop position is worked out
        // from the laid-out rows.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        ans.files << QStringList{a, b, c};
        click(d, "pushButton_add");
        auto *table = d.findChild<MyTableWidget *>("tableWidget_filelist");

        // Drag b (row 1) onto a (row 0): it lands above it.
        table->setCurrentCell(1, 0);
        // The drop is given as a point, so the test first makes sure that the centre of this
        // rectangle really hits row 0.
        const QRect target = table->visualRect(table->model()->index(0, 0));
        QVERIFY(target.isValid());
        QCOMPARE(table->itemAt(target.center())->row(), 0);
        table->dropCurrentRowAt(target.center());
        QCOMPARE(names(d), (QStringList{"b.grd", "a.grd", "c.grd"}));
        // The check box went with its row.
        rowCheck(d, 2)->setChecked(true);
        // Ticking a row is what enables the delete button; once the ticked row is deleted, the
        // button has to be off again.
        QVERIFY(d.findChild<QPushButton *>("pushButton_delete")->isEnabled());
        ans.answer = QMessageBox::No;
        click(d, "pushButton_delete");
        QCOMPARE(names(d).size(), 3);
        ans.answer = QMessageBox::Yes;
        click(d, "pushButton_delete");
        QCOMPARE(ans.questions, (QStringList{"确认删除文件?", "确认删除文件?"}));
        // The rest is listed again by path: the dragged order is gone.
        QCOMPARE(names(d), (QStringList{"a.grd", "b.grd"}));
        QVERIFY(!d.findChild<QPushButton *>("pushButton_delete")->isEnabled());

        // The target counts rows before the move, so 2 means below the second and last row.
        table->moveRow(0, 2); // downwards, below the last row
        QCOMPARE(names(d), (QStringList{"b.grd", "a.grd"}));
        // The extension is added even to a name that already ends in it, which gives line.grd.grd.
        setOutput(d, dir.path(), "line.grd");
        ans.messages.clear();
        ans.questions.clear();
        ans.defaults.clear();
        click(d, "pushButton_merge");
        QCOMPARE(ans.messages, QStringList{"文件合并完成！"});
        QCOMPARE(ans.questions, QStringList());
        const QByteArray out = readAll(dir.path() + "/line.grd.grd");
        QCOMPARE(out.size(), 1024 + 150 * 1024);
        // b's header; only the end chainage (bytes 988-995) runs on over a's traces.
        QCOMPARE(out.left(988), readAll(b).left(988));
        QCOMPARE(out.mid(996, 28), readAll(b).mid(996, 28));
        QCOMPARE(out.mid(1024, 50 * 1024), readAll(b).mid(1024));
        QCOMPARE(d.findChild<QProgressBar *>("progressBar")->value(), 100);

        // Onto an existing file: the question names it and says No by
        // default; No keeps it, Yes replaces it.
        ans.answer = QMessageBox::No;
        // Cutting the output to 10 bytes makes the two answers easy to tell apart: after No the
        // size is still 10, after Yes it is that of the full merge.
        QFile::resize(dir.path() + "/line.grd.grd", 10);
        click(d, "pushButton_merge");
        QCOMPARE(QFileInfo(dir.path() + "/line.grd.grd").size(), 10);
        const QString asked = "以下文件已存在，是否覆盖?\n" + QDir::toNativeSeparators(dir.path() + "/line.grd.grd");
        QCOMPARE(ans.questions, QStringList{asked});
        QCOMPARE(ans.defaults, QList<QMessageBox::StandardButton>{QMessageBox::No});
        ans.answer = QMessageBox::Yes;
        click(d, "pushButton_merge");
        QCOMPARE(ans.questions, (QStringList{asked, asked}));
        QCOMPARE(QFileInfo(dir.path() + "/line.grd.grd").size(), 1024 + 150 * 1024);
    }

    void mergeRefusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("no folder") << "nofolder" << "输出路径不能为空！";
        QTest::newRow("no name") << "noname" << "文件名称不能为空！";
        QTest::newRow("one file") << "one" << "文件数量不满足合并要求！";
        QTest::newRow("output is a listed file") << "self" << "输出文件不能是待合并的文件！";
        // writeProblem supplies the text for the errno value, so the row expects the same wording
        // the dialog shows. OUT stands for the output path, which is known only once the temporary
        // folder exists.
        QTest::newRow("missing output folder") << "missingfolder" << "OUT失败！- 003\n" + headercheck::writeProblem(ENOENT);
        QTest::newRow("a folder where the output goes") << "dirout" << "OUT失败！- 023\n" + headercheck::writeProblem(EISDIR);
        QTest::newRow("input gone") << "gone" << "b.EIC失败！- 024\n文件不存在";
    }
    void mergeRefusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString a = writeFile(dir.path() + "/a.EIC", numbered(64, 10));
        const QString b = writeFile(dir.path() + "/b.EIC", numbered(64, 10));
        Answers ans;
        MergeFileDialog d;
        // With kind \"one\" a single file is listed, too few for a merge.
        ans.files << (kind == "one" ? QStringList{a} : QStringList{a, b});
        click(d, "pushButton_add");
        QString folder = dir.path(), name = "m";
        if (kind == "nofolder")
            folder.clear();
        if (kind == "noname")
            name.clear();
        // The extension comes from the listed files, so the name \"a\" leads to a.EIC, the first
        // input.
        if (kind == "self")
            name = "a";
        if (kind == "missingfolder")
            folder = dir.path() + "/none";
        // Removed after it was listed, so the failure comes up at the merge, with 024, and not on
        // adding.
        if (kind == "gone")
            QFile::remove(b);
        const QString out = folder + "/" + name + ".EIC";
        if (kind == "dirout")
            QDir().mkpath(out);
        setOutput(d, folder, name);
        click(d, "pushButton_merge");
        message.replace("OUT", out);
        QCOMPARE(ans.messages.size(), 1);
        // Only the end is compared, because the rows leave out the start of some messages, such as
        // the folder in front of b.EIC.
        QVERIFY2(ans.messages.first().endsWith(message), qPrintable(ans.messages.first()));
        QVERIFY(!ans.said("完成"));
        if (kind != "self" && kind != "dirout")
            QVERIFY(!QFileInfo::exists(out));
        QCOMPARE(readAll(a).size(), 1024 + 10 * 128);
    }

    // Closing during a merge asks, stops at the next block and leaves no output.
    void closingStopsTheMerge()
    {
        QTemporaryDir dir;
        // 2000 traces of 4096 bytes in each file, about 16 MB together, so that the merge reports
        // progress well before its end.
        const QString a = writeFile(dir.path() + "/a.grd", numbered(2048, 2000));
        const QString b = writeFile(dir.path() + "/b.grd", numbered(2048, 2000));
        Answers ans;
        MergeFileDialog d;
        d.show();
        ans.files << QStringList{a, b};
        click(d, "pushButton_add");
        setOutput(d, dir.path(), "m");
        auto *bar = d.findChild<QProgressBar *>("progressBar");
        bool inputsOff = false;
        // Runs inside the click on the merge button, while the merge is still going. From 5
        // percent on it notes whether the merge button is disabled and closes the dialog. The
        // signal may come more than once, yet just one question may be asked.
        connect(bar, &QProgressBar::valueChanged, &d, [&](int v) {
            if (v < 5)
                return;
            inputsOff = !d.findChild<QPushButton *>("pushButton_merge")->isEnabled();
            d.close();
        });
        click(d, "pushButton_merge");
        QVERIFY(inputsOff);
        QCOMPARE(ans.questions, QStringList{"确认终止合并文件?"});
        QVERIFY(bar->value() < 100);
        QVERIFY(!d.isVisible());
        QVERIFY(!ans.said("完成"));
        // Neither m.grd nor a temporary file may be left, hidden files included.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.grd", "b.grd"}));
    }
};

MIRDALE_TEST(TestMergeDialog)
#include "tst_mergedialog.moc"
