/*
 * Checks the progress dialog through its label texts, title, visibility and result code, with the
 * labels found by object name. Most cases set a kind, feed in a path, step or file name and
 * compare the labels; the order matters, because the kind in force decides how later input is
 * shown. The closing cases put a running thread behind the dialog, answer its question through a
 * scripted prompt handler and see which stop operation ran. Qt Test pairs a function ending in
 * _data with its namesake and runs that once per row.
 */
#include "support/TestRegistry.h"

#include "batch/StepNameTable.h"
#include "engine/ProgressDialog.h"
#include "platform/Prompt.h"

#include <QLabel>
#include <QTest>
#include <QThread>
#include <QtTest>
#include <atomic>

namespace {
// Runs until one of its stop operations is called.
class FakeWorker : public QThread {
    Q_OBJECT
public:
    // Set in the test thread and read by run() in the worker thread, so it has to be atomic. The
    // counters can stay plain ints: the object belongs to the thread that created it, and run()
    // never touches them.
    std::atomic<bool> flag{false};
    int onStopCalls = 0;
    int stopCalls = 0;
    // The dialog knows nothing of this class, so it can reach stop() and onStop() only by name
    // through the meta-object system. Renaming either breaks the closing tests. Separate counters
    // show which one was picked.
    Q_INVOKABLE void stop()
    {
        ++stopCalls;
        flag = true;
    }
public slots:
    void onStop()
    {
        ++onStopCalls;
        flag = true;
    }

protected:
    void run() override
    {
        // Polls instead of blocking, so the thread ends about a millisecond after the flag is set.
        while (!flag)
            msleep(1);
    }
};

// The name must belong to an existing QLabel, since the pointer is used without a check.
QString label(const ProgressDialog &d, const char *name)
{
    return d.findChild<QLabel *>(name)->text();
}
} // namespace

class TestProgressDialog : public QObject {
    Q_OBJECT
private slots:
    void elapsedTime_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << qint64(0) << "用时:00:00:00";
        // 59.999 s still reads as 59: part seconds are cut off, not rounded up to a minute.
        QTest::newRow("seconds truncated") << qint64(59999) << "用时:00:00:59";
        QTest::newRow("hours") << qint64(3600000 * 23 + 61000) << "用时:23:01:01";
        // The day part appears only from 24 hours on: 90061000 ms is one day plus 1 h, 1 min and 1
        // s.
        QTest::newRow("one day") << qint64(86400000 + 3600000 + 60000 + 1000) << "用时:1天 01:01:01";
        // The cast comes before the multiplication because 30 days are 2592000000 ms, more than a
        // 32-bit int holds.
        QTest::newRow("many days") << qint64(86400000) * 30 << "用时:30天 00:00:00";
    }
    void elapsedTime()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(ProgressDialog::elapsedTimeText(ms), text);
    }

    void formAndKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("fileLineHidden");
        const QString p = "/data/项目/a.prj";
        QTest::newRow("1") << 1 << "现场文件" << "文件路径:" << p << false;
        QTest::newRow("2") << 2 << "处理数据" << "文件路径:" << p << false;
        // Kinds 3, 4, 5 and 9 leave the path empty even though setPath() is given one. Kinds 4 and
        // 9 hide the file line too.
        QTest::newRow("3") << 3 << "导出剖面" << "输出路径:" << "" << false;
        QTest::newRow("4") << 4 << "导出层厚报表" << "输出路径:" << "" << true;
        QTest::newRow("5") << 5 << "导出异常报告" << "输出路径:" << "" << false;
        // Kind 6 shows the directory that holds the project file, not the file itself.
        QTest::newRow("6") << 6 << "创建项目" << "项目路径:" << "/data/项目" << false;
        QTest::newRow("7") << 7 << "导入数据" << "项目路径:" << p << false;
        QTest::newRow("8") << 8 << "批量处理" << "文件路径:" << p << false;
        QTest::newRow("9") << 9 << "保存层厚" << "输出路径:" << "" << true;
        QTest::newRow("other") << 12 << "Dialog" << "文件路径:" << p << false;
    }
    void formAndKinds()
    {
        QFETCH(int, kind);
        ProgressDialog d;
        QCOMPARE(d.objectName(), QString("ProgressDialog"));
        QCOMPARE(d.font().pointSize(), 10);
        QCOMPARE(label(d, "label_time"), QString("用时:00:00:00"));
        QCOMPARE(d.progressKind(), 1);
        // The kind has to be set before the path, because setPath() picks the caption and the
        // shown text by the current kind.
        d.setProgressKind(kind);
        d.setPath("/data/项目/a.prj");
        QFETCH(QString, title);
        QCOMPARE(d.windowTitle(), title);
        QFETCH(QString, caption);
        QCOMPARE(label(d, "label_projectpath"), caption);
        QFETCH(QString, path);
        QCOMPARE(label(d, "label_path"), path);
        QFETCH(bool, fileLineHidden);
        // isHidden() reports an explicit hide, so it works although the dialog is never shown;
        // isVisible() would be false for every kind.
        QCOMPARE(d.findChild<QLabel *>("label_filename")->isHidden(), fileLineHidden);
    }

    // With the path set first, kind 1 is still in force, so the full path and its caption appear.
    // Changing to kind 4 afterwards rewrites neither label.
    void pathBeforeKind()
    {
        ProgressDialog d;
        d.setPath("/out/报表");
        d.setProgressKind(4);
        QCOMPARE(label(d, "label_projectpath"), QString("文件路径:"));
        QCOMPARE(label(d, "label_path"), QString("/out/报表"));
    }

    void stepCodes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("chanIndex");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("stepText");
        QTest::addColumn<QString>("pathText");
        QTest::addColumn<QString>("fileText");
        const QVariant none(0);
        const QString p0 = "", f0 = "当前文件:";
        QTest::newRow("1") << 1 << 1 << 0 << 0 << none << "正在创建现场文件，请稍候..." << p0 << f0;
        // The low byte is the step and the bits from 8 up hold the total: 2 | 5 << 8 is 1282, read
        // as step 2 of 5 items. The index is 0 and is shown as 1.
        QTest::newRow("2 counters") << 6 << (2 | 5 << 8) << 0 << 0 << none << "正在处理项目(1/5)，请稍候..." << p0 << f0;
        QTest::newRow("11 file") << 1 << 11 << 3 << 1 << QVariant("/d/a.grd") << "/d/a.grd" << p0
                                 << "当前文件:a.grd (2/3)";
        // In a batch, step 11 clears the step text but leaves the file line alone.
        QTest::newRow("11 batch") << 8 << 11 << 3 << 1 << QVariant("/d/a.grd") << "" << p0 << f0;
        QTest::newRow("12 clears") << 1 << 12 << 0 << 0 << none << "" << p0 << f0;
        QTest::newRow("20 batch") << 8 << 20 << 4 << 1 << QVariant(9) << "正在批量处理，请稍候..." << p0
                                  << "当前方法:数字滤波 (2/4)";
        // An index of -1 stands for creating the file, so neither a method name nor a counter is
        // shown.
        QTest::newRow("20 batch create") << 8 << 20 << 4 << -1 << QVariant(9) << "正在批量处理，请稍候..." << p0
                                         << "当前方法:创建处理文件";
        // A value without an entry in the step name table gives an empty name, and the counter
        // still follows.
        QTest::newRow("20 unnamed step") << 8 << 20 << 4 << 0 << QVariant(99) << "正在批量处理，请稍候..." << p0
                                         << "当前方法: (1/4)";
        QTest::newRow("20 other kind") << 2 << 20 << 4 << 0 << QVariant(9) << "" << p0 << f0;
        QTest::newRow("51") << 4 << 51 << 0 << 0 << none << "正在计算层厚结果，请稍候..." << p0 << f0;
        // A path in the value is split: its directory goes to the path label and its file name to
        // the file line.
        QTest::newRow("52") << 4 << 52 << 1 << 0 << QVariant("/out/报表/a.xlsx") << "正在创建层厚报表，请稍候..."
                            << "/out/报表" << "当前报告:a.xlsx (1/1)";
        // Step in bits 0 to 7, total in bits 8 to 19, zero-based index from bit 20. Total 7 and
        // index 1 read as 2/7.
        QTest::newRow("53 packed") << 4 << int(53u + 7u * 256u + 1u * 1048576u) << 0 << 0 << none
                                   << "正在导出层厚报表(2/7)，请稍候..." << p0 << f0;
        // Both 12-bit fields are nearly full, so the int is negative. The index comes out as 4094
        // only if the shift does not carry the sign along.
        QTest::newRow("53 top bits") << 4 << int(53u + 4095u * 256u + 4094u * 1048576u) << 0 << 0 << none
                                     << "正在导出层厚报表(4095/4095)，请稍候..." << p0 << f0;
        // Counts beyond 12 bits travel in size and chanIndex, with the packed fields left at zero.
        QTest::newRow("53 separate") << 4 << 53 << 50000 << 49999 << none << "正在导出层厚报表(50000/50000)，请稍候..."
                                     << p0 << f0;
        QTest::newRow("54") << 9 << 54 << 1 << 0 << QVariant("/out/t.xlsx") << "正在保存层厚，请稍候..." << "/out"
                            << "当前文件:t.xlsx (1/1)";
        QTest::newRow("55 separate") << 9 << 55 << 3000 << 2047 << none << "正在导出保存层厚(2048/3000)，请稍候..."
                                     << p0 << f0;
        QTest::newRow("64") << 5 << 64 << 2 << 1 << QVariant("/r/x.docx") << "正在创建异常报告，请稍候..." << "/r"
                            << "当前报告:x.docx (2/2)";
        // Step 65 counts from one, unlike step 53: the same packed index 1 is shown as 1/7, not
        // 2/7.
        QTest::newRow("65 from one") << 5 << int(65u + 7u * 256u + 1u * 1048576u) << 0 << 0 << none
                                     << "正在导出异常报告(1/7)，请稍候..." << p0 << f0;
        // A value that is not a path leaves the path label unchanged and the file name blank.
        QTest::newRow("52 no path") << 4 << 52 << 1 << 0 << QVariant(0) << "正在创建层厚报表，请稍候..." << p0
                                    << "当前报告: (1/1)";
        QTest::newRow("unknown") << 4 << 99 << 0 << 0 << none << "" << p0 << f0;
        QTest::newRow("unknown batch") << 8 << 99 << 0 << 0 << none << "正在批量处理，请稍候..." << p0 << f0;
    }
    void stepCodes()
    {
        QFETCH(int, kind);
        QFETCH(int, step);
        QFETCH(int, size);
        QFETCH(int, chanIndex);
        QFETCH(QVariant, value);
        // Step 20 looks its method name up in this table, so it must be filled before the step
        // arrives.
        fillStepNameTable();
        ProgressDialog d;
        d.setProgressKind(kind);
        // The old text lets rows that expect an empty step label prove it was cleared, not merely
        // never set.
        d.findChild<QLabel *>("label_step")->setText("old");
        d.onProcessStepChanged(step, size, chanIndex, value);
        QFETCH(QString, stepText);
        QCOMPARE(label(d, "label_step"), stepText);
        QFETCH(QString, pathText);
        QCOMPARE(label(d, "label_path"), pathText);
        QFETCH(QString, fileText);
        QCOMPARE(label(d, "label_filename"), fileText);
    }

    void fileNames()
    {
        ProgressDialog d;
        d.setProgressKind(1);
        d.onFileNameChanged("a.grd", 3, 0);
        QCOMPARE(label(d, "label_filename"), QString("当前文件:a.grd (1/3)"));
        // A batch shows the file in the path label and blanks the caption beside it; the file line
        // keeps its initial text.
        ProgressDialog b;
        b.setProgressKind(8);
        b.onFileNameChanged("b.grd", 2, 1);
        QCOMPARE(label(b, "label_path"), QString("当前文件:b.grd (2/2)"));
        QCOMPARE(label(b, "label_projectpath"), QString());
        QCOMPARE(label(b, "label_filename"), QString("当前文件:"));
    }

    void closeAsksThenStops_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("wordWorker");
        QTest::newRow("report") << 4 << "确认终止导出层厚报表?" << false;
        QTest::newRow("thickness") << 9 << "确认终止保存层厚?" << false;
        QTest::newRow("anomaly report") << 5 << "确认终止导出异常报告?" << true;
        QTest::newRow("processing") << 2 << "确认终止处理?" << false;
    }
    void closeAsksThenStops()
    {
        QFETCH(int, kind);
        QFETCH(QString, question);
        QFETCH(bool, wordWorker);
        FakeWorker worker;
        ProgressDialog d;
        // finished() is emitted from the worker thread, so this connection is queued and
        // onFinished() runs only when the test thread handles events.
        connect(&worker, SIGNAL(finished()), &d, SLOT(onFinished()));
        d.setThread(&worker);
        d.setProgressKind(kind);
        worker.start();
        d.show();

        // The handler captures the answer by reference, so one handler can refuse the first close
        // and accept the second.
        QMessageBox::StandardButton answer = QMessageBox::No;
        QStringList asked;
        prompt::ScopedHandler h([&](const prompt::Request &r) {
            asked << r.title + "|" + r.text;
            return prompt::Reply{true, int(answer)};
        });
        d.close();
        QCOMPARE(asked, QStringList{"询问|" + question});
        QVERIFY(d.isVisible());
        QVERIFY(worker.isRunning());

        answer = QMessageBox::Yes;
        QTest::keyClick(&d, Qt::Key_Escape); // Escape asks as well
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked, (QStringList{"询问|" + question, "询问|" + question}));
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(worker.isFinished());
        // Only kind 5 ends its worker through stop(); the others use onStop(). The total of one
        // call also proves that answering No stopped nothing.
        QCOMPARE(worker.stopCalls, wordWorker ? 1 : 0);
        QCOMPARE(worker.onStopCalls, wordWorker ? 0 : 1);
        QCOMPARE(label(d, "label_step").isEmpty(), false); // the waiting text
    }

    // The question comes even when no thread was set, and Yes then closes the dialog at once as
    // rejected.
    void closeWithoutWorker()
    {
        QStringList asked;
        prompt::ScopedHandler h([&asked](const prompt::Request &r) {
            asked << r.title + "|" + r.text;
            return prompt::Reply{true, int(QMessageBox::Yes)};
        });
        ProgressDialog d;
        d.setProgressKind(2);
        d.show();
        d.close();
        QCOMPARE(asked, QStringList{"询问|确认终止处理?"});
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void finishedAccepts()
    {
        FakeWorker worker;
        ProgressDialog d;
        connect(&worker, SIGNAL(finished()), &d, SLOT(onFinished()));
        d.setThread(&worker);
        worker.start();
        // The timer fires inside the event loop of exec(), which also delivers the queued
        // finished() that accepts the dialog.
        QTimer::singleShot(50, &worker, [&] { worker.flag = true; });
        QCOMPARE(d.exec(), int(QDialog::Accepted));
    }

    void animationAdvances()
    {
        ProgressDialog d;
        QLabel *pic = d.findChild<QLabel *>("label_progress");
        QVERIFY(!pic->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(pic->pixmap(Qt::ReturnByValue).size(), QSize(106, 105));
        const QImage first = pic->pixmap(Qt::ReturnByValue).toImage();
        // The first call shows the same picture as the constructor did, so a second one is needed
        // before the image differs.
        d.updatePixmap(); // frame 1
        d.updatePixmap(); // frame 2
        QVERIFY(pic->pixmap(Qt::ReturnByValue).toImage() != first);
        // Nine calls in all: eight frames, then the first one again.
        for (int i = 0; i < 7; ++i)
            d.updatePixmap(); // frames 3..8, then 1 again
        QCOMPARE(pic->pixmap(Qt::ReturnByValue).toImage(), first);
    }
};

MIRDALE_TEST(TestProgressDialog)
#include "tst_progressdialog.moc"
