#include "JobRecorder.h"
#include "core/HeaderCheck.h"
#include "engine/AmplitudeExport.h"
#include "support/WriterNames.h"
#include "support/AgedFile.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestRegistry.h"

#include <QBuffer>
#include <cerrno>
#include <QTemporaryDir>
#include <QtTest>

namespace {
qint16 pattern(int trace, int sample)
{
    if (trace == 0 && sample == 5)
        return -32768;
    return qint16((trace * 7 + sample * 13) % 60001 - 30000);
}
} // namespace

// Amplitude export: part files, naming, content, replacement and failures.
class TestCsvExport : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QString profile(const QString &name, int traces, int scanLen = 16)
    {
        ProfileWriter w(scanLen, traces);
        w.fill(pattern);
        w.write(path(name));
        return path(name);
    }

    static JobRecord run(const QList<QProcessParam *> &steps, std::function<void(int, QProcessParam *)> onCode = {})
    {
        FileProcessThread t;
        t.setJobKind(JobKind::ExportAmplitude);
        t.setProcessParams(steps);
        return runRecorded(t, {}, std::move(onCode));
    }

    // The rows of a CSV file as numbers.
    static QVector<QVector<int>> rows(const QString &file)
    {
        QVector<QVector<int>> out;
        const QByteArray text = readAll(file);
        for (const QByteArray &line : text.split('\n')) {
            if (line.isEmpty())
                continue;
            QVector<int> r;
            for (const QByteArray &v : line.split(','))
                r << v.toInt();
            out << r;
        }
        return out;
    }

private slots:
    void splitsIntoPartsOfTraces()
    {
        const QString a = profile("a.grd", 2500);
        const JobRecord r = run(amplitudeExportSteps({a}, {2500}, -1, path("out"), "line", 1000));
        QVERIFY(r.log.alarms.isEmpty());
        QCOMPARE(r.log.codes, (QVector<int>{10, 11, 13, 13, 13, 12, 14}));
        QCOMPARE(r.log.progress, (QVector<int>{0, 1000, 2000})); // traces written before each part
        const QString folder = path(u8("out/line-导出振幅"));
        QCOMPARE(entriesOf(folder), (QStringList{"line-1.csv", "line-2.csv", "line-3.csv"}));
        const int columns[] = {1000, 1000, 500};
        for (int k = 0; k < 3; ++k) {
            const auto rs = rows(folder + QStringLiteral("/line-%1.csv").arg(k + 1));
            QCOMPARE(rs.size(), 16); // one row per sample
            for (int j = 0; j < 16; ++j) {
                QCOMPARE(rs[j].size(), columns[k]);
                for (int t : {0, columns[k] - 1})
                    QCOMPARE(rs[j][t], int(pattern(k * 1000 + t, j)));
            }
        }
        QCOMPARE(rows(folder + "/line-1.csv")[5][0], -32768);
    }

    void rowText()
    {
        const qint16 s[] = {1, 12, 2, -5, 3, 0}; // three traces of two samples
        QByteArray text;
        QBuffer buf(&text);
        QVERIFY(buf.open(QIODevice::WriteOnly));
        QVERIFY(writeAmplitudeCsv(buf, s, 3, 2));
        QCOMPARE(text, QByteArray("1,2,3\n12,-5,0\n"));
    }

    void channelFoldersAndNames()
    {
        const QString c1 = profile("c1.grd", 30), c2 = profile("c2.grd", 25);
        // Channel 2 alone.
        QVERIFY(run(amplitudeExportSteps({c1, c2}, {30, 25}, 1, path("one"), "x", 10)).log.alarms.isEmpty());
        QCOMPARE(entriesOf(path(u8("one/x-导出振幅"))), QStringList{"CH02"});
        QCOMPARE(entriesOf(path(u8("one/x-导出振幅/CH02"))), (QStringList{"x-1.csv", "x-2.csv", "x-3.csv"}));
        // Both channels.
        QVERIFY(run(amplitudeExportSteps({c1, c2}, {30, 25}, -1, path("both"), "x", 20)).log.alarms.isEmpty());
        QCOMPARE(entriesOf(path(u8("both/x-导出振幅/CH01"))), (QStringList{"x-1-1.csv", "x-1-2.csv"}));
        QCOMPARE(entriesOf(path(u8("both/x-导出振幅/CH02"))), (QStringList{"x-2-1.csv", "x-2-2.csv"}));
        QCOMPARE(rows(path(u8("both/x-导出振幅/CH02/x-2-2.csv")))[0].size(), 5);
    }

    void repeatedExportReplacesOnlyItsOwnFiles()
    {
        const QString a = profile("r.grd", 50);
        QVERIFY(run(amplitudeExportSteps({a}, {50}, -1, path("rep"), "r", 10)).log.alarms.isEmpty());
        const QString folder = path(u8("rep/r-导出振幅"));
        QCOMPARE(entriesOf(folder).size(), 5);

        // Again with larger parts: the earlier parts go.
        JobRecord r = run(amplitudeExportSteps({a}, {50}, -1, path("rep"), "r", 25));
        QVERIFY(r.log.alarms.isEmpty());
        QCOMPARE(entriesOf(folder), (QStringList{"r-1.csv", "r-2.csv"}));

        // A folder of that name holding the user's own files keeps them.
        QFile note(folder + "/notes.txt");
        QVERIFY(note.open(QIODevice::WriteOnly) && note.write("keep") == 4);
        note.close();
        r = run(amplitudeExportSteps({a}, {50}, -1, path("rep"), "r", 50));
        QCOMPARE(r.log.alarms, QStringList{u8("导出文件夹") + folder + u8("中有其他文件，已保留！")});
        QCOMPARE(entriesOf(folder), (QStringList{"notes.txt", "r-1.csv"}));
        QCOMPARE(readAll(folder + "/notes.txt"), QByteArray("keep"));
        QCOMPARE(r.log.codes.last(), 14);
    }

    void failures()
    {
        // The block promises more traces than the file holds (cut short
        // since its document opened): nothing is exported short or empty.
        const QString ok = profile("ok.grd", 10);
        const QString a = profile("short.grd", 15);
        JobRecord r = run(amplitudeExportSteps({ok, a}, {10, 40}, -1, path("short"), "f", 10));
        QCOMPARE(r.log.alarms, QStringList{exportFailedText({FileProcessThread::inputShortMessage(a, 15, 40)}, Exported::Files)});
        QCOMPARE(r.log.codes.last(), 16);
        QCOMPARE(entriesOf(path("short")), QStringList());

        // An input that cannot be read fails the export: what the other
        // channel wrote goes again, with the folders made for it.
        const QString missing = path("none.grd");
        const QString whole = profile("whole.grd", 40);
        r = run(amplitudeExportSteps({missing, whole}, {10, 40}, -1, path("fail"), "f", 10));
        QCOMPARE(r.log.alarms, QStringList{exportFailedText({u8("打开数据文件") + missing + u8("失败！- 013")}, Exported::Files)});
        QCOMPARE(r.log.codes, (QVector<int>{10, 11, 11, 13, 13, 13, 13, 12, 16})); // no 12 for the missing input
        QCOMPARE(entriesOf(path("fail")), QStringList());

        // A part whose name is taken by a folder is reported before any
        // earlier part is replaced; the job ends with 16.
        const QString b = profile("b.grd", 20);
        QVERIFY(run(amplitudeExportSteps({b}, {20}, -1, path("w"), "g", 20)).log.alarms.isEmpty());
        const QByteArray earlier = readAll(path(u8("w/g-导出振幅/g-1.csv")));
        QVERIFY(QDir().mkpath(path(u8("w/g-导出振幅/g-2.csv"))));
        r = run(amplitudeExportSteps({b}, {20}, -1, path("w"), "g", 10));
        QCOMPARE(r.log.alarms, QStringList{exportFailedText({u8("创建CSV文件") + path(u8("w/g-导出振幅/g-2.csv")) + u8("失败！- 088\n")
                                                             + headercheck::writeProblem(EISDIR)}, Exported::Files)});
        QCOMPARE(r.log.codes.last(), 16);
        QCOMPARE(entriesOf(path(u8("w/g-导出振幅"))), (QStringList{"g-1.csv", "g-2.csv"}));
        QCOMPARE(readAll(path(u8("w/g-导出振幅/g-1.csv"))), earlier);

        // A folder that cannot be made is named as such.
        QFile blocker(path("blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        r = run(amplitudeExportSteps({b}, {20}, -1, path("blocked"), "g", 10));
        QCOMPARE(r.log.alarms, QStringList{exportFailedText({u8("创建文件夹") + path(u8("blocked/g-导出振幅")) + u8("失败！- 087\n")
                                                             + headercheck::writeProblem(ENOTDIR)}, Exported::Files)});
    }

    // However many parts fail, the export ends with one message that names
    // them (the first ten of more) and says that the earlier files stand.
    void oneMessageForAllFailedParts_data()
    {
        QTest::addColumn<int>("parts");
        QTest::newRow("three parts") << 3;
        QTest::newRow("twelve parts") << 12;
    }
    void oneMessageForAllFailedParts()
    {
        QFETCH(int, parts);
        const QString a = profile(QStringLiteral("m%1.grd").arg(parts), parts);
        const QString out = path(QStringLiteral("many%1").arg(parts));
        const QString folder = out + u8("/m-导出振幅");
        QVERIFY(QDir().mkpath(folder));
        ReadOnlyFolder ro(folder); // it takes no file
        if (!ro.isValid())
            QSKIP("the folder cannot be made read-only here");
        QStringList failures;
        for (int k = 1; k <= parts; ++k)
            failures << u8("创建CSV文件") + folder + QStringLiteral("/m-%1.csv").arg(k) + u8("失败！- 088\n") + ro.refusal();
        const JobRecord r = run(amplitudeExportSteps({a}, {parts}, -1, out, "m", 1));
        QCOMPARE(r.log.alarms, QStringList{exportFailedText(failures, Exported::Files)});
        QCOMPARE(r.log.codes.last(), 16);
        QCOMPARE(entriesOf(folder), QStringList());
    }

    // A stopped export leaves the earlier parts as they were and none of its own.
    void stopKeepsEarlierParts()
    {
        const QString a = profile("s.grd", 40);
        QVERIFY(run(amplitudeExportSteps({a}, {40}, -1, path("stop"), "s", 20)).log.alarms.isEmpty());
        const QString folder = path(u8("stop/s-导出振幅"));
        const QByteArray one = readAll(folder + "/s-1.csv"), two = readAll(folder + "/s-2.csv");
        FileProcessThread t;
        t.setJobKind(JobKind::ExportAmplitude);
        t.setProcessParams(amplitudeExportSteps({a}, {40}, -1, path("stop"), "s", 10));
        int parts = 0;
        const JobLog log = runJob(t, [&t, &parts](int code, QProcessParam *) {
            if (code == 13 && ++parts == 2)
                t.onStop();
        });
        QCOMPARE(log.codes, (QVector<int>{10, 11, 13, 13, 12, 16}));
        QCOMPARE(entriesOf(folder), (QStringList{"s-1.csv", "s-2.csv"}));
        QCOMPARE(readAll(folder + "/s-1.csv"), one);
        QCOMPARE(readAll(folder + "/s-2.csv"), two);
    }

    // Parts a killed export left under working files go at the next run in
    // that folder; files that only look alike stay.
    void killedExportLeftoversGo()
    {
        const QString a = profile("k.grd", 20);
        const QString folder = path(u8("kill/k-导出振幅"));
        QVERIFY(QDir().mkpath(folder));
        // Killed writers' working files go; another computer's export into
        // the same folder, in progress, and names without a writer stay.
        QStringList stale;
        for (const QString &name : {"k-1.csv", "k-7.csv", "other-2-3.csv"})
            stale << QFileInfo(killedWriterWorkingFile(folder + "/" + name)).fileName();
        const QString shared = QFileInfo(otherComputerWorkingFile(folder + "/shared-1.csv")).fileName();
        const QStringList kept{"k-1.csv.0123abcd.part", ".k.csv.0123abcd.part", ".k-1.csv.part",
                               ".k-7.csv.89abcdef.part", shared};
        for (const QString &name : stale + kept)
            QVERIFY(writeAgedFile(folder + "/" + name, "left", name == shared ? 0 : 3600));
        const JobRecord r = run(amplitudeExportSteps({a}, {20}, -1, path("kill"), "k", 10));
        QCOMPARE(r.log.alarms, QStringList{u8("导出文件夹") + folder + u8("中有其他文件，已保留！")});
        QStringList expected = kept + QStringList{"k-1.csv", "k-2.csv"};
        expected.sort();
        QCOMPARE(entriesOf(folder), expected);
    }
};
MIRDALE_TEST(TestCsvExport)
#include "tst_csvexport.moc"
