#include "JobRecorder.h"
#include "engine/AmplitudeExport.h"
#include "support/TestRegistry.h"

#include <QBuffer>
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
        const QString a = profile("short.grd", 15);
        const QString missing = path("none.grd");
        // The block promises more traces than the file holds.
        QList<QProcessParam *> steps = amplitudeExportSteps({missing, a}, {10, 40}, -1, path("fail"), "f", 10);
        JobRecord r = run(steps);
        QCOMPARE(r.log.alarms, QStringList{u8("打开数据文件") + missing + u8("失败！- 013")});
        QCOMPARE(r.log.codes, (QVector<int>{10, 11, 11, 13, 13, 13, 13, 12, 16})); // no 12 for the missing input
        const QString ch2 = path(u8("fail/f-导出振幅/CH02/"));
        QCOMPARE(rows(ch2 + "f-2-1.csv")[0].size(), 10);
        QCOMPARE(rows(ch2 + "f-2-2.csv")[0].size(), 5);
        QCOMPARE(QFileInfo(ch2 + "f-2-3.csv").size(), qint64(0)); // nothing left to read
        QVERIFY(QFileInfo::exists(ch2 + "f-2-4.csv"));

        // A part that cannot be written is reported; the job ends with 16.
        const QString b = profile("b.grd", 20);
        QVERIFY(QDir().mkpath(path(u8("w/g-导出振幅/g-2.csv"))));
        r = run(amplitudeExportSteps({b}, {20}, -1, path("w"), "g", 10));
        QCOMPARE(r.log.alarms, (QStringList{u8("导出文件夹") + path(u8("w/g-导出振幅")) + u8("中有其他文件，已保留！"),
                                            u8("创建CSV文件") + path(u8("w/g-导出振幅/g-2.csv")) + u8("失败！")}));
        QCOMPARE(r.log.codes.last(), 16);
    }

    void stopKeepsWrittenParts()
    {
        const QString a = profile("s.grd", 40);
        FileProcessThread t;
        t.setJobKind(JobKind::ExportAmplitude);
        t.setProcessParams(amplitudeExportSteps({a}, {40}, -1, path("stop"), "s", 10));
        int parts = 0;
        const JobLog log = runJob(t, [&t, &parts](int code, QProcessParam *) {
            if (code == 13 && ++parts == 2)
                t.onStop();
        });
        QCOMPARE(log.codes, (QVector<int>{10, 11, 13, 13, 12, 16}));
        QCOMPARE(entriesOf(path(u8("stop/s-导出振幅"))), (QStringList{"s-1.csv", "s-2.csv"}));
    }
};
MIRDALE_TEST(TestCsvExport)
#include "tst_csvexport.moc"
