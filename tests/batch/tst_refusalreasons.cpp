/*
 * Checks the wording of refusals in the merge and batch dialogs: the file, the header field that
 * differs with both its values, or what is wrong with the file itself. The merge compares the
 * files of a selection with its first file and compares the whole list again when it starts. The
 * batch dialog compares each added file with the current channel files, and one match is enough.
 * Profiles are written with chosen frequency, samples and time window, and an Answers object
 * supplies the selections and collects the messages.
 */
#include "BatchTestSupport.h"
#include "support/EnglishInterface.h"
#include "support/TestRegistry.h"

#include "batch/BatchFileDialog.h"
#include "batch/MergeFileDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace batchtest;

namespace {
// The defaults, 900 MHz, 128 samples and 50 ns, are the kind the tests use as reference, so a call
// names only what is to differ.
QString profile(const QString &dir, const QString &name, int freq = 900, int scanLen = 128, float wnd = 50.f)
{
    ProfileWriter w(scanLen, 6);
    w.header().setFreq(freq);
    w.header().setTimeWnd(wnd);
    return writeFile(dir + "/" + name, w);
}

// Gives a file of exactly this many zero bytes, for sizes around the 1024-byte header.
QString bytesFile(const QString &path, int size)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(size, '\0'));
    return path;
}

// The name has to be the button's object name in the dialog.
void click(QDialog &d, const char *name)
{
    d.findChild<QPushButton *>(name)->click();
}
} // namespace

// Refusals of the file tools say which file and what about it.
class TestRefusalReasons : public QObject {
    Q_OBJECT

private slots:
    // Each row describes B.grd; A.grd keeps the defaults. The left number of a reason is B's value
    // and the right one A's.
    void mergeNamesTheField_data()
    {
        QTest::addColumn<int>("freq");
        QTest::addColumn<int>("scanLen");
        QTest::addColumn<float>("wnd");
        QTest::addColumn<QString>("reason");
        QTest::newRow("samples") << 900 << 512 << 50.f << "采样点数 512 ≠ 128";
        QTest::newRow("frequency") << 400 << 128 << 50.f << "天线频率 400 ≠ 900 MHz";
        // Floats near 50 are about 0.0000038 apart, so this value is stored three steps above 50.
        // The comparison has to notice that, and the text needs seven digits, as six would read 50
        // ≠ 50.
        QTest::newRow("time window just apart") << 900 << 128 << 50.00001f << "时窗长度 50.00001 ≠ 50 ns";
        // Both fields go into one line, frequency before samples, whatever the order of the
        // columns here.
        QTest::newRow("two fields") << 1600 << 256 << 50.f << "天线频率 1600 ≠ 900 MHz，采样点数 256 ≠ 128";
    }
    void mergeNamesTheField()
    {
        QFETCH(int, freq);
        QFETCH(int, scanLen);
        QFETCH(float, wnd);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString a = profile(dir.path(), "A.grd");
        const QString b = profile(dir.path(), "B.grd", freq, scanLen, wnd);
        Answers ans;
        MergeFileDialog d;
        ans.files << QStringList{a, b};
        click(d, "pushButton_add");
        QCOMPARE(ans.messages, QStringList{"所选文件不满足合并条件！\nB.grd：" + reason});
        QVERIFY(d.fileInfos().isEmpty());

        // Listed by two selections, the merge refuses them the same way.
        ans.messages.clear();
        // Selected one at a time, each file is its own reference and passes, so the difference is
        // found only when the merge compares the list.
        ans.files << QStringList{a} << QStringList{b};
        click(d, "pushButton_add");
        click(d, "pushButton_add");
        QCOMPARE(d.fileInfos().size(), 2);
        d.findChild<QLineEdit *>("lineEdit_outpath")->setText(dir.path());
        d.findChild<QLineEdit *>("lineEdit_filename")->setText("out");
        click(d, "pushButton_merge");
        QCOMPARE(ans.messages, QStringList{"所选文件不满足合并条件！\nB.grd：" + reason});
        QVERIFY(!QFileInfo::exists(dir.path() + "/out.grd"));
    }

    // A reference without a sound header or traces is refused with its
    // numbered message and the reason; the rest of the selection is not added.
    void mergeReferenceWithoutTraces_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << 0 << "文件为空";
        QTest::newRow("700 bytes") << 700 << "文件只有700字节，短于1024字节的文件头";
        QTest::newRow("header only") << 1024 << "文件只有文件头，没有数据道";
    }
    void mergeReferenceWithoutTraces()
    {
        QFETCH(int, size);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // The bad file comes first and so becomes the reference. A.grd is sound but has nothing to
        // be compared with and is not added.
        const QString ref = bytesFile(dir.path() + "/R.grd", size);
        const QString a = profile(dir.path(), "A.grd");
        Answers ans;
        MergeFileDialog d;
        ans.files << QStringList{ref, a};
        click(d, "pushButton_add");
        QCOMPARE(ans.messages, QStringList{"打开数据文件" + ref + "失败！- 021\n" + reason});
        QVERIFY(d.fileInfos().isEmpty());
    }

    void mergeInputDamagedBeforeTheMerge()
    {
        QTemporaryDir dir;
        const QString a = profile(dir.path(), "A.grd");
        const QString b = profile(dir.path(), "B.grd");
        Answers ans;
        MergeFileDialog d;
        ans.files << QStringList{a, b};
        click(d, "pushButton_add");
        QCOMPARE(d.fileInfos().size(), 2);
        // The file was sound when it was listed. Cutting it now shows that the merge reads the
        // headers again, with 024 in place of the numbers used on adding.
        QFile::resize(b, 700);
        d.findChild<QLineEdit *>("lineEdit_outpath")->setText(dir.path());
        d.findChild<QLineEdit *>("lineEdit_filename")->setText("out");
        click(d, "pushButton_merge");
        QCOMPARE(ans.messages, QStringList{"打开数据文件" + b + "失败！- 024\n文件只有700字节，短于1024字节的文件头"});
    }

    // A file with no whole trace after its header is refused by merge and
    // batch with its reason: as the merge's reference, as a further file of
    // a selection (a header alone is passed over there, as any file of 1024
    // bytes or less), and among batch files of the channels' kind.
    void noWholeTrace_data()
    {
        // What counts as a whole trace depends on the header: 8000 bytes would hold many traces of
        // 256 bytes but not one of 8192 * 2 = 16384.
        QTest::addColumn<int>("scanLen");
        QTest::addColumn<int>("dataBytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("header only") << 128 << 0 << "文件只有文件头，没有数据道";
        QTest::newRow("half a trace") << 128 << 128 << "没有完整的数据道：文件头后只有128字节，每道256字节";
        QTest::newRow("8192 samples, 8000 bytes")
            << 8192 << 8000 << "没有完整的数据道：文件头后只有8000字节，每道16384字节";
    }
    void noWholeTrace()
    {
        QFETCH(int, scanLen);
        QFETCH(int, dataBytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString a = profile(dir.path(), "A1.grd", 900, scanLen);
        // Written with no traces and then the given loose bytes. Its header fields match those of
        // A1.grd, so the missing trace is the only ground for a refusal.
        ProfileWriter w(scanLen, 0);
        w.header().setFreq(900);
        w.header().setTimeWnd(50.f);
        w.partialTrailingBytes(dataBytes);
        const QString n = writeFile(dir.path() + "/N.grd", w);
        Answers ans;
        {
            MergeFileDialog d;
            // The same two files in both orders: first N.grd is the reference and nothing is
            // listed, then it is a further file and only A1.grd is.
            ans.files << QStringList{n, a} << QStringList{a, n};
            click(d, "pushButton_add");
            QCOMPARE(ans.messages, QStringList{"打开数据文件" + n + "失败！- 021\n" + reason});
            QVERIFY(d.fileInfos().isEmpty());
            ans.messages.clear();
            click(d, "pushButton_add");
            // With no data bytes the file is exactly 1024 bytes long and is passed over silently;
            // with some it is refused with 022.
            QCOMPARE(ans.messages,
                     dataBytes == 0 ? QStringList() : QStringList{"打开数据文件" + n + "失败！- 022\n" + reason});
            QCOMPARE(d.fileInfos(), QList<QFileInfo>{QFileInfo(a)});
        }
        ans.messages.clear();
        BatchFileDialog d;
        d.setCurrentFiles({a});
        d.addPaths({n});
        QCOMPARE(ans.messages, QStringList{"以下文件不可以与当前文件一起批量处理：\r\n" + n + "：" + reason});
        QVERIFY(d.checkBoxes().isEmpty());
    }

    // Every refused file is listed with its reason, against the nearest
    // channel file when there are several.
    void batchNamesFileAndField()
    {
        QTemporaryDir dir;
        Answers ans;
        BatchFileDialog d;
        // The two channel files differ in frequency and time window, so an added file can be near
        // to one and far from the other.
        d.setCurrentFiles({profile(dir.path(), "A1.grd", 900, 128, 50.f), profile(dir.path(), "A2.grd", 400, 128, 2.f)});
        const QString small = bytesFile(dir.path() + "/small.grd", 700);
        const QString empty = bytesFile(dir.path() + "/empty.grd", 0);
        const QString header = bytesFile(dir.path() + "/header.grd", 1024);
        // Against channel 1 this file differs in all three fields, against channel 2 only in
        // samples, so channel 2 is named. In the same way b.grd differs from channel 1 in two
        // fields and from channel 2 in three.
        const QString samples = profile(dir.path(), "s.grd", 400, 256, 2.f);
        const QString window = profile(dir.path(), "w.grd", 900, 128, 50.00001f);
        const QString both = profile(dir.path(), "b.grd", 1600, 64, 50.f);
        const QString ok = profile(dir.path(), "ok.grd", 400, 128, 2.f);
        d.addPaths({small, empty, header, samples, window, both, ok});
        QCOMPARE(ans.messages.size(), 1);
        // A carriage return and line feed follow the heading only, while the files are separated
        // by a plain line feed; splitting at the first therefore gives two parts.
        const QStringList lines = ans.messages.first().split("\r\n");
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), QString("以下文件不可以与当前文件一起批量处理："));
        QCOMPARE(lines.last().split('\n'),
                 (QStringList{small + "：文件只有700字节，短于1024字节的文件头", empty + "：文件为空",
                              header + "：文件只有文件头，没有数据道", samples + "：采样点数 256 ≠ 128（通道2）",
                              window + "：时窗长度 50.00001 ≠ 50 ns（通道1）",
                              both + "：天线频率 1600 ≠ 900 MHz，采样点数 64 ≠ 128（通道1）"}));
        // Only the file that matches channel 2 in all fields gets a check box, which is kept under
        // its full path.
        QCOMPARE(d.checkBoxes().keys(), QStringList{ok});

        // One channel file: no channel is named.
        ans.messages.clear();
        BatchFileDialog one;
        one.setCurrentFiles({profile(dir.path(), "C1.grd", 900, 128, 50.f)});
        // The same file as above, now with 900 MHz, 128 samples and 50 ns as the only choice,
        // differs in all three fields.
        one.addPaths({samples});
        QCOMPARE(ans.messages,
                 QStringList{"以下文件不可以与当前文件一起批量处理：\r\n" + samples
                             + "：天线频率 400 ≠ 900 MHz，采样点数 256 ≠ 128，时窗长度 2 ≠ 50 ns"});
    }

    // Under the English interface the refusal's heading is translated and
    // keeps its line break.
    void batchRefusalInEnglish()
    {
        // Declared before the dialog, so the English texts are in place when it is built and stay
        // until after it is destroyed.
        English english;
        QVERIFY(english.loaded);
        QTemporaryDir dir;
        Answers ans;
        BatchFileDialog d;
        d.setCurrentFiles({profile(dir.path(), "E1.grd", 900, 128, 50.f)});
        const QString samples = profile(dir.path(), "s.grd", 900, 256, 50.f);
        d.addPaths({samples});
        QCOMPARE(ans.messages.size(), 1);
        const QStringList lines = ans.messages.first().split("\r\n");
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), QString("The following files cannot be batch processed with the current files:"));
        // Just the path at the start is compared, so the wording of the reason is left open here.
        QVERIFY2(lines.last().startsWith(samples), qPrintable(lines.last()));
    }

    // A channel file that cannot be read stops the adding with its numbered
    // message and the reason.
    void batchChannelFileUnreadable()
    {
        QTemporaryDir dir;
        const QString cut = profile(dir.path(), "A1.grd");
        QFile::resize(cut, 700);
        const QString gone = dir.path() + "/gone.grd";
        const QString x = profile(dir.path(), "x.grd");
        Answers ans;
        BatchFileDialog d;
        // Two rounds with the same sound file to add: first the channel file is cut short, then it
        // does not exist. Each round has to give one message about the channel file and none about
        // x.grd.
        d.setCurrentFiles({cut});
        d.addPaths({x});
        d.setCurrentFiles({gone});
        d.addPaths({x});
        QCOMPARE(ans.messages, (QStringList{"打开数据文件" + cut + "失败！- 015\n文件只有700字节，短于1024字节的文件头",
                                            "打开数据文件" + gone + "失败！- 015\n文件不存在"}));
        QVERIFY(d.checkBoxes().isEmpty());
    }
};

MIRDALE_TEST(TestRefusalReasons)
#include "tst_refusalreasons.moc"
