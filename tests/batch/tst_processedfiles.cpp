/*
 * Checks how the dialog turns a folder of profiles into processed field copies: which files it
 * takes, what the copies are called, and what it says about the rest. Steps are first built from
 * the folder, with a message for each file refused, and then run as a job that writes into the
 * subfolder proc. The tag in a file's header decides whether it still needs a copy: files with tag
 * 0 or 2 are taken, those with tag 1 are passed over without a message.
 */
#include <cerrno>
#include "core/HeaderCheck.h"
#include "BatchTestSupport.h"
#include "support/TestRegistry.h"

#include "batch/ProcessedFileDialog.h"
#include "core/QProcessParam.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace batchtest;

namespace {
// Writes a profile of 64 samples, 128 bytes, per trace with the given header tag, so each test can
// choose whether the file counts as processed.
QString field(const QString &path, quint16 tag, int traces = 30)
{
    ProfileWriter w(64, traces);
    w.noise(500);
    w.header().setTag(tag);
    return writeFile(path, w);
}

// Joins each step's input name and output path with \">\", so one comparison covers the choice of
// files, their order and their targets.
QStringList outputs(const QList<QProcessParam *> &steps)
{
    QStringList out;
    for (const QProcessParam *s : steps)
        out << QFileInfo(s->filePath()).fileName() + ">" + s->outFilePath();
    return out;
}
} // namespace

class TestProcessedFiles : public QObject {
    Q_OBJECT

private slots:
    void outputNames()
    {
        // The name is cut at its first dot while the last suffix is kept: x.1.eic becomes x-P.eic.
        // Names that differ only between the dots therefore share one output.
        QCOMPARE(ProcessedFileDialog::outputPath(QFileInfo("/d/x.1.eic")), QString("/d/proc/x-P.eic"));
        QCOMPARE(ProcessedFileDialog::outputPath(QFileInfo("/d/line 07.grd")), QString("/d/proc/line 07-P.grd"));
    }

    // Only unprocessed data files directly in the folder; unreadable ones and a
    // second file naming a taken output are reported and skipped.
    void stepsOfAFolder()
    {
        QTemporaryDir dir;
        const QString d = dir.path();
        field(d + "/a.grd", 0);
        field(d + "/b.GRD", 1);
        field(d + "/c.txt", 0);
        field(d + "/sub/s.grd", 0);
        field(d + "/proc/p.grd", 0);
        field(d + "/x.1.eic", 2);
        field(d + "/x.2.eic", 0);
        // 1000 bytes are less than the 1024-byte header.
        QFile shortFile(d + "/short.grd");
        shortFile.open(QIODevice::WriteOnly);
        shortFile.write(QByteArray(1000, '\0'));
        shortFile.close();
        ProfileWriter bad(64, 10);
        bad.header().setScanLen(0);
        bad.header().setTag(0);
        writeFile(d + "/bad.grd", bad);
        // The header and part of one trace (128 bytes each).
        const QString part = field(d + "/part.grd", 0, 1);
        // Leaves 100 of the 128 bytes of the only trace, so there is data but no whole trace.
        QVERIFY(QFile::resize(part, RadarHeader::Size + 100));
        const QString headerOnly = field(d + "/head.grd", 0, 1);
        QVERIFY(QFile::resize(headerOnly, RadarHeader::Size));

        Answers ans;
        const QList<QProcessParam *> steps = ProcessedFileDialog::buildSteps(d);
        // Both .eic files lead to x-P.eic; x.1.eic comes first by name and gets it, and x.2.eic is
        // reported below.
        QCOMPARE(outputs(steps), (QStringList{"a.grd>" + d + "/proc/a-P.grd", "x.1.eic>" + d + "/proc/x-P.eic"}));
        // Each refusal says what is wrong with the file, as opening it does.
        QCOMPARE(ans.messages, (QStringList{"打开数据文件" + d + "/bad.grd失败！- 052\n文件头中每道采样点数为0",
                                            "打开数据文件" + d + "/head.grd失败！- 052\n文件只有文件头，没有数据道",
                                            "打开数据文件" + d + "/part.grd失败！- 052\n没有完整的数据道：文件头后只有100字节，每道128字节",
                                            "打开数据文件" + d + "/short.grd失败！- 052\n文件只有1000字节，短于1024字节的文件头",
                                            "文件" + d + "/x.2.eic的现场文件" + d + "/proc/x-P.eic与其他文件重名，未处理！"}));
        // buildSteps hands the steps to the caller, who has to delete them.
        qDeleteAll(steps);
    }

    void confirmRunsTheJob()
    {
        QTemporaryDir dir;
        const QString d = dir.path();
        const QString a = field(d + "/a.grd", 0);
        // The track has 30 points, as many as the profile has traces. The job has to write a
        // matching a-P.idx next to the copy.
        writeIdxFile(d + "/a.idx", straightTrack(30));
        field(d + "/b.GRD", 1);
        const QByteArray before = readAll(a);
        Answers ans;
        {
            ProcessedFileDialog dlg;
            // Confirming with an empty path gives a message and leaves the dialog usable, so the
            // same dialog goes on with a real folder.
            dlg.findChild<QPushButton *>("pushButton_confirm")->click();
            QCOMPARE(ans.messages, QStringList{"文件路径不能为空！"});
            dlg.findChild<QLineEdit *>("lineEdit_filepathin")->setText(d);
            dlg.findChild<QPushButton *>("pushButton_confirm")->click();
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        QCOMPARE(ans.messages.last(), QString("现场文件生成完成！"));
        QCOMPARE(QDir(d + "/proc").entryList(QDir::Files), (QStringList{"a-P.grd", "a-P.idx"}));
        QCOMPARE(readAll(a), before);
        // The source was written with tag 0; its copy must have the lowest bit of the first byte
        // set.
        QCOMPARE(quint8(readAll(d + "/proc/a-P.grd").at(0)) & 1, 1);

        // Nothing left to do: said so, no job.
        ans.messages.clear();
        ProcessedFileDialog again;
        // The folder proc now holds only the finished copy as a data file, so no step is left to
        // build.
        again.findChild<QLineEdit *>("lineEdit_filepathin")->setText(d + "/proc");
        again.findChild<QPushButton *>("pushButton_confirm")->click();
        QCOMPARE(ans.messages, QStringList{"没有需要生成现场文件的数据文件！"});
    }

    // Every file that needed a field copy was refused, each with its reason:
    // the closing message says none could be made, not that none was needed.
    void everyFileRefused()
    {
        QTemporaryDir dir;
        const QString d = dir.path();
        field(d + "/done.grd", 1);
        // One file is cut down to its header, the other to less than a header; both needed a copy
        // and neither can give one.
        QVERIFY(QFile::resize(field(d + "/a.grd", 0, 1), RadarHeader::Size));
        QVERIFY(QFile::resize(field(d + "/b.grd", 0, 1), 100));
        Answers ans;
        ProcessedFileDialog dlg;
        dlg.findChild<QLineEdit *>("lineEdit_filepathin")->setText(d);
        dlg.findChild<QPushButton *>("pushButton_confirm")->click();
        QCOMPARE(ans.messages, (QStringList{"打开数据文件" + d + "/a.grd失败！- 052\n文件只有文件头，没有数据道",
                                            "打开数据文件" + d + "/b.grd失败！- 052\n文件只有100字节，短于1024字节的文件头",
                                            "没有数据文件能够生成现场文件！"}));
        // The output folder is not made either when there is no step to run.
        QVERIFY(!QFileInfo::exists(d + "/proc"));
    }

    // A failure inside the job is shown and no completion follows.
    void jobFailureIsNotSuccess()
    {
        QTemporaryDir dir;
        const QString d = dir.path();
        field(d + "/a.grd", 0);
        // A plain file with the name of the output folder stands in the way, so the folder cannot
        // be created and the job fails after the steps were built.
        QFile blocker(d + "/proc");
        blocker.open(QIODevice::WriteOnly);
        blocker.close();
        Answers ans;
        ProcessedFileDialog dlg;
        dlg.findChild<QLineEdit *>("lineEdit_filepathin")->setText(d);
        dlg.findChild<QPushButton *>("pushButton_confirm")->click();
        // The list is compared as a whole, so a completion message after the failure would show up
        // here.
        QCOMPARE(ans.messages, QStringList{"创建处理文件夹" + d + "/proc失败！\n" + headercheck::writeProblem(ENOTDIR)});
    }
};

MIRDALE_TEST(TestProcessedFiles)
#include "tst_processedfiles.moc"
