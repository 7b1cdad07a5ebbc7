#include "ImageExportSteps.h"
#include "JobRecorder.h"
#include "core/HeaderCheck.h"
#include "engine/AmplitudeExport.h"
#include "engine/FileTools.h"
#include "writeio/WriteIO.h"
#include "support/FullDisk.h"
#include "support/ResultFileWriter.h"
#include "support/TestRegistry.h"

#include <QtTest>

// The engine's writers on a full disk: a good file stays byte for byte (or no
// file appears), the failure is reported, and nothing half-written is left.
class TestEngineSaveFull : public QObject {
    Q_OBJECT

    static QString profile(const FullDisk &disk, const QString &name, int traces, int scanLen = 64)
    {
        ProfileWriter w(scanLen, traces);
        w.noise(2000, quint32(qHash(name)));
        QDir().mkpath(QFileInfo(disk.filePath(name)).path());
        w.write(disk.filePath(name));
        return disk.filePath(name);
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
    }
    static QVariantMap jobResult(const JobRecord &r)
    {
        return {{"alarms", r.log.alarms}, {"done", r.log.codes.contains(15)}};
    }
    // Converts the field file in to out, as the field-file command does.
    static QVariantMap convertFieldFile(const QString &in, const QString &out)
    {
        auto *s = new QProcessParam;
        s->setFilePath(in);
        s->setOutFilePath(out);
        FileProcessThread t;
        t.setJobKind(JobKind::ConvertFieldFiles);
        t.setProcessParams({s});
        return jobResult(runRecorded(t));
    }
    static bool ranToEnd(const QVariantMap &r)
    {
        if (!r.contains("crashed"))
            return true;
        qWarning("writer crashed: %s", qPrintable(r.value("crashed").toString()));
        return false;
    }

private slots:
    void projectFile_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<qint64>("room");
        QTest::newRow("last buffer") << u8("隧道衬砌检测") << qint64(0);
        QTest::newRow("large") << QString(12000, QChar(0x6d4b)) << qint64(4096);
    }
    void projectFile()
    {
        QFETCH(QString, description);
        QFETCH(qint64, room);
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QString a = profile(disk, "src/a.grd", 20);
        const QString folder = disk.filePath("line");
        QVERIFY(QDir().mkpath(folder));
        const QString prj = folder + "/line.prj";
        const QByteArray good(15029, 'g');
        writeFile(prj, good);

        const QVariantMap r = disk.run(room, [&] {
            FileProcessThread t;
            t.setJobKind(JobKind::CreateProject);
            t.setProjectPath(prj);
            t.setFileInfos({QFileInfo(a)});
            t.setProjectDescription(description);
            QVariantMap m = jobResult(runRecorded(t));
            m["kept"] = readAll(prj) == good;
            return m;
        });
        QVERIFY(ranToEnd(r));
        QCOMPARE(r["alarms"].toStringList(), QStringList{u8("创建项目文件") + prj + u8("失败！- 086\n") + disk.shortageReason()});
        QVERIFY(r["kept"].toBool());
        QCOMPARE(readAll(prj), good);
        // No data was imported after the failure, and no working file stayed.
        QVERIFY(!QFileInfo::exists(folder + u8("/雷达数据/a.grd")));
        QCOMPARE(entriesOf(folder).filter("line.prj"), QStringList{"line.prj"});
    }

    // Room for the project file but not for the data: no project is left,
    // neither its file, nor a partial copy, nor the empty folders made for it.
    void projectData()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QString a = profile(disk, "src/a.grd", 200, 128); // 52224 bytes
        const QString folder = disk.filePath("line");
        const QString prj = folder + "/line.prj";
        const QVariantMap r = disk.run(4096, [&] {
            FileProcessThread t;
            t.setJobKind(JobKind::CreateProject);
            t.setProjectPath(prj);
            t.setFileInfos({QFileInfo(a)});
            QVariantMap m = jobResult(runRecorded(t));
            m["folder"] = QFileInfo::exists(folder);
            m["top"] = entriesOf(disk.path());
            return m;
        });
        QVERIFY(ranToEnd(r));
        // The copy that did not fit is named, and why on a line of its own.
        QCOMPARE(r["alarms"].toStringList(), (QStringList{u8("拷贝文件") + folder + u8("/雷达数据/a.grd失败！- 042\n")
                                                          + disk.shortageReason()
                                                          + u8("\n项目") + prj + u8("未创建，本次拷贝的文件均已删除！")}));
        // The folders the creation made went with it.
        QVERIFY(!r["folder"].toBool());
        QVERIFY(!r["top"].toStringList().contains("line"));
    }

    void fieldCopy_data()
    {
        QTest::addColumn<int>("traces");
        QTest::addColumn<qint64>("room");
        QTest::newRow("last buffer") << 20 << qint64(0);
        QTest::newRow("large") << 2000 << qint64(65536);
    }
    void fieldCopy()
    {
        QFETCH(int, traces);
        QFETCH(qint64, room);
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QString in = profile(disk, "line.grd", traces);
        const QString out = disk.filePath("proc/line-P.grd");
        QVERIFY(QDir().mkpath(disk.filePath("proc")));
        const QByteArray good = readAll(profile(disk, "good.grd", 30));
        writeFile(out, good);

        const QVariantMap r = disk.run(room, [&] { return convertFieldFile(in, out); });
        QVERIFY(ranToEnd(r));
        QCOMPARE(r["alarms"].toStringList(), QStringList{u8("创建现场文件") + out + u8("失败！\n") + disk.shortageReason()});
        QCOMPARE(readAll(out), good);
        QCOMPARE(entriesOf(disk.filePath("proc")), QStringList{"line-P.grd"});
    }

    // The converted file fits, its trace index does not: the copy that could
    // not be written is named (not the source index), and the file stays.
    void fieldIndexCopy()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QString in = profile(disk, "line.grd", 20); // 3584 bytes
        QVERIFY(writeIdxFile(disk.filePath("line.idx"), straightTrack(1000))); // 65024 bytes
        const QString out = disk.filePath("proc/line-P.grd");
        QVERIFY(QDir().mkpath(disk.filePath("proc")));
        const QVariantMap r = disk.run(16384, [&] { return convertFieldFile(in, out); });
        QVERIFY(ranToEnd(r));
        QCOMPARE(r["alarms"].toStringList(), QStringList{u8("拷贝文件") + disk.filePath("proc/line-P.idx")
                                                         + u8("失败！- 055\n") + disk.shortageReason()});
        QCOMPARE(entriesOf(disk.filePath("proc")), QStringList{"line-P.grd"});
    }

    // A batch output whose trace index or results cannot be copied stays,
    // with its history; the copy is told with why, naming the copy that could
    // not be written, and leaves nothing.
    void batchSideFileCopy_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("trace index") << QString(".idx");
        QTest::newRow("results") << QString(".rst");
    }
    void batchSideFileCopy()
    {
        QFETCH(QString, suffix);
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QString src = profile(disk, "line/a.grd", 10); // 2304 bytes
        const QString side = disk.filePath("line/a" + suffix);
        if (suffix == ".idx")
            QVERIFY(writeIdxFile(side, straightTrack(1000))); // 65024 bytes
        else
            QVERIFY(writeResultFile(side, QString(40000, QLatin1Char('n')))); // over 80000 bytes
        const QString folder = disk.filePath(u8("line/批量处理"));
        const QVariantMap r = disk.run(32768, [&] {
            auto *s = new QProcessParam;
            s->setType(StepType::ReversePolarity);
            s->setSampleRange(4, 0);
            FileProcessThread t;
            t.setJobKind(JobKind::Batch);
            t.setBatchFiles({{QFileInfo(src)}});
            t.setBatchParams({{s}});
            QVariantMap m = jobResult(runRecorded(t));
            m["entries"] = entriesOf(folder);
            return m;
        });
        QVERIFY(ranToEnd(r));
        QCOMPARE(r["alarms"].toStringList(),
                 QStringList{u8("拷贝文件") + folder + "/a-B00" + suffix + u8("失败！- 054\n")
                             + disk.shortageReason()});
        QCOMPARE(r["entries"].toStringList(), (QStringList{"a-B00.dpm", "a-B00.grd"}));
    }

    void amplitudeCsv()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QString a = profile(disk, "a.grd", 10, 16);
        const QString folder = disk.filePath(u8("out/line-导出振幅"));
        const QVariantMap r = disk.run(0, [&] {
            FileProcessThread t;
            t.setJobKind(JobKind::ExportAmplitude);
            t.setProcessParams(amplitudeExportSteps({a}, {10}, -1, disk.filePath("out"), "line", 10));
            return jobResult(runRecorded(t));
        });
        QVERIFY(ranToEnd(r));
        QCOMPARE(r["alarms"].toStringList(),
                 QStringList{exportFailedText({u8("创建CSV文件") + folder + u8("/line-1.csv失败！- 088\n") + disk.shortageReason()}, Exported::Files)});
        QCOMPARE(entriesOf(folder), QStringList());
    }

    // An export that runs out of room after some of its files: the earlier
    // export of that name is whole, and nothing of the new one is left.
    void earlierExportWholeAfterAFullDisk_data()
    {
        QTest::addColumn<bool>("pictures");
        QTest::newRow("profile images") << true;
        QTest::newRow("amplitude csv") << false;
    }
    void earlierExportWholeAfterAFullDisk()
    {
        QFETCH(bool, pictures);
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QString a = profile(disk, "a.grd", 140, 64);
        const QString folder = disk.filePath(pictures ? u8("out/line-导出剖面") : u8("out/line-导出振幅"));
        const QString ext = pictures ? ".png" : ".csv";
        auto exportSteps = [&](int perFile) {
            if (pictures)
                return imageExportSteps(snapshotOf({a}), disk.filePath("out"), "line", 0, 139, perFile);
            return amplitudeExportSteps({a}, {140}, -1, disk.filePath("out"), "line", perFile);
        };
        auto runExport = [&](int perFile) {
            FileProcessThread t;
            t.setJobKind(pictures ? JobKind::ExportImage : JobKind::ExportAmplitude);
            t.setProcessParams(exportSteps(perFile));
            return jobResult(runRecorded(t));
        };
        // The earlier export: seven files.
        QVERIFY(runExport(20)["alarms"].toStringList().isEmpty());
        QStringList earlier;
        QList<QByteArray> bytes;
        for (int k = 1; k <= 7; ++k) {
            earlier << QStringLiteral("line-%1").arg(k) + ext;
            bytes << readAll(folder + "/" + earlier.last());
        }
        QCOMPARE(entriesOf(folder), earlier);
        // On a small disk, room for about three of the new files; with a
        // limit on the file size, every file is larger than the limit.
        const qint64 size = QFileInfo(folder + "/line-1" + ext).size();
        const qint64 room = disk.onTmpfs() ? 3 * size : size / 2;

        const QVariantMap r = disk.run(room, [&] {
            QVariantMap m = runExport(20);
            QStringList names;
            const QStringList alarms = m["alarms"].toStringList();
            for (const QString &line : alarms.value(0).split(QLatin1Char('\n')))
                names << QFileInfo(line.left(line.indexOf(u8("失败")))).fileName();
            m["failedNames"] = names;
            return m;
        });
        QVERIFY(ranToEnd(r));
        QVERIFY(!r["done"].toBool());
        QCOMPARE(r["alarms"].toStringList().size(), 1); // one message for the whole export
        const QStringList alarms = r["alarms"].toStringList().first().split(QLatin1Char('\n'));
        QVERIFY(alarms.size() > 1);
        QVERIFY2(alarms.first().endsWith(pictures ? u8("失败！- 073") : u8("失败！- 088")), qPrintable(alarms.first()));
        QCOMPARE(alarms.last(), exportDroppedText(pictures ? Exported::Pictures : Exported::Files));
        if (disk.onTmpfs()) // the first files were written before the disk ran full
            QVERIFY2(!r["failedNames"].toStringList().contains("line-1" + ext), qPrintable(alarms.join('\n')));
        QCOMPARE(entriesOf(folder), earlier);
        for (int k = 0; k < 7; ++k)
            QCOMPARE(readAll(folder + "/" + earlier.at(k)), bytes.at(k));
    }

    // An export into folders it makes (the user's "-图形图像" or "-报告报表"
    // folder and the export's own) that fails on a full disk: each failure
    // gives its reason on its own line, and none of those folders is left.
    void failedExportLeavesNoFolder_data()
    {
        QTest::addColumn<bool>("pictures");
        QTest::newRow("profile images") << true;
        QTest::newRow("amplitude csv") << false;
    }
    void failedExportLeavesNoFolder()
    {
        QFETCH(bool, pictures);
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QString a = profile(disk, "a.grd", 140, 64);
        const QString out = disk.filePath(pictures ? u8("P-图形图像") : u8("P-报告报表"));
        const QVariantMap r = disk.run(0, [&] {
            FileProcessThread t;
            t.setJobKind(pictures ? JobKind::ExportImage : JobKind::ExportAmplitude);
            t.setProcessParams(pictures ? imageExportSteps(snapshotOf({a}), out, "line", 0, 139, 70)
                                        : amplitudeExportSteps({a}, {140}, -1, out, "line", 70));
            QVariantMap m = jobResult(runRecorded(t));
            m["entries"] = disk.entries();
            return m;
        });
        QVERIFY(ranToEnd(r));
        QVERIFY(!r["done"].toBool());
        QCOMPARE(r["alarms"].toStringList().size(), 1);
        const QStringList lines = r["alarms"].toStringList().first().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2 * 2 + 1); // two files, each with its reason, then the end
        for (int k = 0; k < 2; ++k) {
            QVERIFY2(lines.at(2 * k).endsWith(pictures ? u8("失败！- 073") : u8("失败！- 088")), qPrintable(lines.at(2 * k)));
            QCOMPARE(lines.at(2 * k + 1), disk.shortageReason());
        }
        QCOMPARE(lines.last(), exportDroppedText(pictures ? Exported::Pictures : Exported::Files));
        QCOMPARE(r["entries"].toStringList(), QStringList{"a.grd"});
    }

    // The write that fails is the output's, whatever is left of the input:
    // the last input stays in the write buffer until the end, or is read in
    // one chunk (to its end) whose write is refused.
    void merge_data()
    {
        QTest::addColumn<int>("lastTraces");
        QTest::newRow("last buffer") << 8;        // 4096 bytes
        QTest::newRow("last chunk read") << 64;   // 32768 bytes, written past the buffer
    }
    void merge()
    {
        QFETCH(int, lastTraces);
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QString a = profile(disk, "a.grd", 40, 256); // 20480 bytes of traces
        const QString b = profile(disk, "b.grd", lastTraces, 256);
        const QString out = disk.filePath("m/merged.grd");
        QVERIFY(QDir().mkpath(disk.filePath("m")));
        const QByteArray good = readAll(a);
        writeFile(out, good);

        const QVariantMap r = disk.run(1024 + 20480 + 1000, [&] {
            std::atomic_bool stop{false};
            const filetools::MergeResult res = filetools::mergeFiles({a, b}, out, stop);
            return QVariantMap{{"failed", res.status == filetools::Status::Failed},
                               {"writeError", res.error == filetools::MergeError::WriteOutput},
                               {"path", res.path}};
        });
        QVERIFY(ranToEnd(r));
        QVERIFY(r["failed"].toBool());
        QVERIFY(r["writeError"].toBool());
        QCOMPARE(r["path"].toString(), out);
        QCOMPARE(readAll(out), good);
        QCOMPARE(entriesOf(disk.filePath("m")), QStringList{"merged.grd"});

        // With room the same merge is whole.
        std::atomic_bool stop{false};
        QVERIFY(filetools::mergeFiles({a, b}, out, stop).status == filetools::Status::Done);
        const QByteArray whole = readAll(a) + readAll(b).mid(1024), merged = readAll(out);
        QCOMPARE(merged.size(), whole.size());
        // All but the end chainage (988-995), which runs on over b's traces.
        QCOMPARE(merged.left(988), whole.left(988));
        QCOMPARE(merged.mid(996), whole.mid(996));
    }

    // A split that runs out of room goes on after the piece that did not
    // fit: every piece written is kept whole, a failed one is named with the
    // reason and left out (an earlier file of its name stays as it was).
    void split_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QList<int>>("failed"); // pieces left out, from 0
        // Pieces of 5, 50 and 100 traces: 3584, 26624 and 52224 bytes (a
        // tmpfs gives room in whole pages of 4096 bytes).
        QTest::newRow("no piece fits") << qint64(2000) << QList<int>{50, 100, 50} << QList<int>{0, 1, 2};
        QTest::newRow("the piece after a failed one fits") << qint64(20000) << QList<int>{5, 100, 5}
                                                          << QList<int>{1};
        QTest::newRow("room for two of three") << qint64(20000) << QList<int>{5, 5, 100} << QList<int>{2};
    }
    void split()
    {
        QFETCH(qint64, room);
        QFETCH(QList<int>, counts);
        QFETCH(QList<int>, failed);
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QString in = profile(disk, "in.grd", 300, 256); // 512 bytes a trace
        const QByteArray src = readAll(in);
        QVERIFY(QDir().mkpath(disk.filePath("out")));
        QList<filetools::SplitPiece> pieces;
        for (int i = 0; i < counts.size(); ++i)
            pieces.append({disk.filePath(QString("out/in-%1.grd").arg(i + 1)), i * 100, counts.at(i)});
        const QByteArray earlier("an earlier piece");
        writeFile(pieces.at(0).path, earlier);

        const QVariantMap r = disk.run(room, [&] {
            std::atomic_bool stop{false};
            qint64 lastDone = -1, total = 0;
            const filetools::SplitResult res = filetools::splitFile(in, pieces, stop, [&](qint64 done, qint64 all) {
                lastDone = done;
                total = all;
            });
            return QVariantMap{{"failed", res.status == filetools::Status::Failed},
                               {"createPiece", res.error == filetools::SplitError::CreatePiece},
                               {"pieces", res.failedPieces},
                               {"reasons", res.failedReasons},
                               {"lastDone", lastDone},
                               {"total", total}};
        });
        QVERIFY(ranToEnd(r));
        QVERIFY(r["failed"].toBool());
        QVERIFY(r["createPiece"].toBool());
        QStringList named, reasons, kept;
        qint64 keptTraces = 0;
        for (int i = 0; i < pieces.size(); ++i) {
            const filetools::SplitPiece &p = pieces.at(i);
            if (failed.contains(i)) {
                named << p.path;
                reasons << disk.shortageReason();
                continue;
            }
            kept << QFileInfo(p.path).fileName();
            keptTraces += p.count;
            const QByteArray got = readAll(p.path);
            QCOMPARE(got.size(), 1024 + int(p.count) * 512);
            QCOMPARE(got.mid(1024), src.mid(1024 + int(p.first) * 512, int(p.count) * 512));
        }
        QCOMPARE(r["pieces"].toStringList(), named);
        QCOMPARE(r["reasons"].toStringList(), reasons);
        // The progress ends at the traces kept, never at the whole.
        QCOMPARE(r["lastDone"].toLongLong(), keptTraces);
        QVERIFY(r["lastDone"].toLongLong() < r["total"].toLongLong());
        if (failed.contains(0)) {
            QCOMPARE(readAll(pieces.at(0).path), earlier);
            kept.prepend("in-1.grd");
        }
        QCOMPARE(entriesOf(disk.filePath("out")), kept);
    }

    // A processing step whose output fits in the write buffer: the final flush fails.
    void stepOutput()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QString in = profile(disk, "s.grd", 40, 128); // 11264 bytes: three pages, one written

        const QString out = disk.filePath("s-P00.grd");
        auto dewow = [&](bool prepare) {
            auto *p = new ZeroOffParam;
            p->freq = 400, p->timeWnd = 50.f, p->ratio = 0.5f;
            return makeStep(StepType::Dewow, in, out, p, 0, prepare);
        };
        delete dewow(true); // the output made at its full size, as the document does
        QVERIFY(QFileInfo::exists(outputWorkingFile(out)));
        const QVariantMap r = disk.run(0, [&] {
            const JobLog log = runSteps({dewow(false)});
            return QVariantMap{{"alarms", log.alarms}};
        });
        QVERIFY(ranToEnd(r));
        QCOMPARE(r["alarms"].toStringList(),
                 QStringList{u8("创建数据文件") + out + u8("失败！- 001\n") + disk.shortageReason()});
        QVERIFY(!QFileInfo::exists(out));
        QVERIFY(!QFileInfo::exists(outputWorkingFile(out)));
    }

    // A copy that runs out of room part way (its write cut short) says why.
    void copyCutShortSaysWhy()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QString from = profile(disk, "src/big.grd", 2000, 128); // about 500 KB
        const QString to = disk.filePath("copy/big.grd");
        QVERIFY(QDir().mkpath(QFileInfo(to).path()));
        const QVariantMap r = disk.run(100 * 1024, [&] {
            QString why;
            const bool failed = writeio::copyNew(from, to, &why) == writeio::CopyResult::Failed;
            return QVariantMap{{"failed", failed}, {"why", why}, {"left", QDir(QFileInfo(to).path()).entryList(
                                                                             QDir::Files | QDir::Hidden)}};
        });
        QVERIFY(ranToEnd(r));
        QVERIFY(r["failed"].toBool());
        QCOMPARE(r["why"].toString(), disk.shortageReason());
        QCOMPARE(r["left"].toStringList(), QStringList());
    }

    // One-click processing of a two-channel profile whose second channel
    // fails: the first channel's finished output stays with its history,
    // and is the only output reported; one message tells why the second
    // failed.
    void oneClickChannelFailureKeepsTheOthers_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("second copy on a full disk") << true;
        QTest::newRow("second channel's step refused") << false;
    }
    void oneClickChannelFailureKeepsTheOthers()
    {
        QFETCH(bool, fullDisk);
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QString a = profile(disk, "line/a.grd", 100, 128);
        const QString b = profile(disk, "line/b.grd", fullDisk ? 2000 : 100, 128);
        const qint64 room = 4 * QFileInfo(a).size();
        const auto flow = [](bool runs) {
            auto *step = new QProcessParam;
            step->setType(runs ? StepType::ReversePolarity : StepType::Hilbert);
            step->setParam(runs ? nullptr : new HilbertParam);
            step->setSampleRange(4, 0);
            return QList<QProcessParam *>{step};
        };
        const QString batch = disk.filePath(u8("line/批量处理"));
        const auto run = [&] {
            FileProcessThread t;
            t.setJobKind(JobKind::Batch);
            t.setBatchFiles({{QFileInfo(a)}, {QFileInfo(b)}});
            t.setBatchParams({flow(true), flow(fullDisk)});
            t.setChanFiles({a, b});
            const JobRecord rec = runRecorded(t);
            return QVariantMap{{"alarms", rec.log.alarms},
                               {"outputs", t.outFiles()},
                               {"folder", QDir(disk.filePath("line")).entryList(QDir::AllEntries | QDir::Hidden
                                                                                | QDir::NoDotAndDotDot)},
                               {"batch", QDir(batch).entryList(QDir::AllEntries | QDir::Hidden
                                                               | QDir::NoDotAndDotDot)},
                               {"history", historyCount(batch + "/a-B00.dpm")}};
        };
        const QVariantMap r = fullDisk ? disk.run(room, run) : run();
        QVERIFY(ranToEnd(r));
        // The copy that did not fit is the one in the batch folder: it is
        // named by the output it was for.
        const QString told = fullDisk ? u8("拷贝文件") + batch + u8("/b-B00.grd失败！- 054\n") + disk.shortageReason()
                                       : u8("批量处理数据文件") + b + u8("失败！- 084");
        QCOMPARE(r["alarms"].toStringList(), QStringList{told});
        QCOMPARE(r["outputs"].toStringList(), QStringList{batch + "/a-B00.grd"});
        QCOMPARE(r["folder"].toStringList(), (QStringList{"a.grd", "b.grd", u8("批量处理")}));
        QCOMPARE(r["batch"].toStringList(), (QStringList{"a-B00.dpm", "a-B00.grd"}));
        QCOMPARE(r["history"].toInt(), 1);
    }
};

MIRDALE_TEST(TestEngineSaveFull)
#include "tst_savefull.moc"
