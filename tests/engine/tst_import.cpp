/*
 * Imports data files into a project and checks what arrives in its data folder, then tests the
 * reader for index records by itself. The import tests create source files in a temporary
 * directory, run a job through import() and compare alarms, announced file names and copied bytes.
 * The project's data folder has to exist beforehand, because the job does not create it. The
 * record tests need no job and read a file or a memory buffer directly.
 */
#include "JobRecorder.h"
#include "core/TraceIndexRecord.h"
#include "support/TestRegistry.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

// Import into a project with the trace index files, and the index record.
class TestImport : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The noise is seeded from the name, so different files differ in content and a mixed-up copy
    // would show. Calling it again with the same name replaces the source file, which
    // neverOverwrites relies on.
    QString dataFile(const QString &name, int traces = 10)
    {
        ProfileWriter w(32, traces);
        w.noise(300, quint32(qHash(name)));
        QDir().mkpath(QFileInfo(path(name)).path());
        w.write(path(name));
        return path(name);
    }

    JobRecord import(const QString &project, const QList<QFileInfo> &files,
                     std::function<void(FileProcessThread &, const QString &)> onFile = {})
    {
        FileProcessThread t;
        t.setJobKind(JobKind::Import);
        t.setProjectPath(project);
        t.setFileInfos(files);
        // The direct connection runs onFile in the emitting thread while the signal is being sent.
        // A stop requested there takes hold before the job goes on; a queued call could arrive
        // several files later.
        if (onFile)
            QObject::connect(&t, &FileProcessThread::fileNameChanged, &t,
                             [&t, onFile](const QString &name, int, int) { onFile(t, name); }, Qt::DirectConnection);
        return runRecorded(t);
    }

private slots:
    // The index name comes from the part before the first dot, so a.b.grd belongs to a.idx. The
    // decoy a.b.idx holds a different track and must not be copied.
    void copiesDataAndIndexByBaseName()
    {
        const QString ab = dataFile("in/a.b.grd"), c = dataFile("in/c.grd");
        writeIdxFile(path("in/a.idx"), straightTrack(10));
        writeIdxFile(path("in/a.b.idx"), straightTrack(3)); // not the index of a.b.grd
        const QString project = path("p");
        QVERIFY(QDir().mkpath(project + u8("/雷达数据")));

        const JobRecord r = import(project, {QFileInfo(ab), QFileInfo(c)});
        QVERIFY(r.log.alarms.isEmpty());
        QCOMPARE(r.progressCodes(), QVector<int>{19});
        // Each entry is the file name, the total number of files and the position counted from 0.
        QCOMPARE(r.fileNames, (QStringList{"a.b.grd 2 0", "c.grd 2 1"}));
        const QString data = project + u8("/雷达数据/");
        QCOMPARE(entriesOf(data), (QStringList{"a.b.grd", "a.idx", "c.grd"})); // c has no index
        QCOMPARE(readAll(data + "a.idx"), readAll(path("in/a.idx")));
        QCOMPARE(readAll(data + "a.b.grd"), readAll(ab));
    }

    void neverOverwrites()
    {
        const QString a = dataFile("n/a.grd");
        writeIdxFile(path("n/a.idx"), straightTrack(10));
        const QString project = path("pn");
        QVERIFY(QDir().mkpath(project + u8("/雷达数据")));
        QVERIFY(import(project, {QFileInfo(a)}).log.alarms.isEmpty());
        const QByteArray first = readAll(project + u8("/雷达数据/a.grd"));

        dataFile("n/a.grd", 30); // the source changes, then is imported again
        writeIdxFile(path("n/a.idx"), straightTrack(30));
        const JobRecord r = import(project, {QFileInfo(a)});
        QVERIFY(r.log.alarms.isEmpty()); // an existing copy is no failure
        QCOMPARE(readAll(project + u8("/雷达数据/a.grd")), first);
        // An index file is a 1024-byte header plus 64 bytes per record. The size must still be
        // that of the first 10 records, 1664 bytes; the new source with 30 would be 2944.
        QCOMPARE(QFileInfo(project + u8("/雷达数据/a.idx")).size(), qint64(1024 + 64 * 10));
    }

    // The first failure does not end the job: both files are tried and each gets its own alarm, in
    // the order given.
    void failedCopiesAreReported()
    {
        const QString a = dataFile("m/a.grd");
        const QString missing = path("m/gone.grd");
        // No "雷达数据" folder in the project: every copy fails.
        const JobRecord r = import(path("nofolder"), {QFileInfo(missing), QFileInfo(a)});
        // Each names the file at fault and says why: the source is gone, the
        // copy has no folder to go into.
        QCOMPARE(r.log.alarms, (QStringList{u8("拷贝文件") + missing + u8("失败！- 042\n文件不存在"),
                                            u8("拷贝文件") + path("nofolder") + u8("/雷达数据/a.grd失败！- 042\n")
                                                + u8("无法写入（No such file or directory）")}));
        QVERIFY(!QFileInfo::exists(path("nofolder")));
    }

    // The stop arrives when f3.grd is announced. That file is still finished together with its
    // index, so no data file is left without its track, and f4 and f5 are not started.
    void stopTakesEffectBetweenFiles()
    {
        QList<QFileInfo> files;
        for (int i = 1; i <= 5; ++i) {
            files << QFileInfo(dataFile(QStringLiteral("s/f%1.grd").arg(i)));
            writeIdxFile(path(QStringLiteral("s/f%1.idx").arg(i)), straightTrack(10));
        }
        const QString project = path("ps");
        QVERIFY(QDir().mkpath(project + u8("/雷达数据")));
        const JobRecord r = import(project, files, [](FileProcessThread &t, const QString &name) {
            if (name == "f3.grd")
                t.onStop();
        });
        QCOMPARE(entriesOf(project + u8("/雷达数据")),
                 (QStringList{"f1.grd", "f1.idx", "f2.grd", "f2.idx", "f3.grd", "f3.idx"}));
        QCOMPARE(r.fileNames.size(), 3);
    }

    void indexRecords()
    {
        // 100 whole records and 10 stray bytes.
        QVector<IdxPoint> pts = straightTrack(100);
        pts[7].status = 0x84; // 0x84 & 0x6f = 4: RTK fixed
        pts[8].status = 6;
        writeIdxFile(path("r.idx"), pts);
        QFile f(path("r.idx"));
        QVERIFY(f.open(QIODevice::Append) && f.write(QByteArray(10, '\x01')) == 10);
        f.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file has 1024 + 6400 + 10 = 7434 bytes. Only whole records count, so the 10 stray
        // bytes are dropped.
        QCOMPARE(TraceIndexRecord::count(f.size()), qint64(100));

        TraceIndexRecord rec;
        QVERIFY(rec.read(&f, 99));
        QVERIFY(rec.hasFix());
        QCOMPARE(rec.longitude(), pts[99].lon);
        QCOMPARE(rec.latitude(), pts[99].lat);
        QVERIFY(rec.read(&f, 7) && rec.hasFix());
        QVERIFY(rec.read(&f, 8) && !rec.hasFix());
        // The same record object held record 8 just before, so a failed read must also clear the
        // old values.
        QVERIFY(!rec.read(&f, 100)); // beyond the last record: all zero, no fix
        QVERIFY(!rec.hasFix());
        QCOMPARE(rec.longitude(), 0.0);

        // Everything after the first dot of the file name is replaced, not just the last suffix.
        QCOMPARE(TraceIndexRecord::pathFor("/d/line1.a.eic"), QString("/d/line1.idx"));
    }

    // Only the bits in 0x6f count, and a fix is 1, 2, 4 or 5 after masking. For example 0x81
    // becomes 1 and 0x14 becomes 4, both fixes, while 0x10 becomes 0 and 0x83 becomes 3, neither a
    // fix.
    void fixStatusTable_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("fix");
        for (int s : {1, 2, 4, 5, 0x81, 0x82, 0x14, 0x15})
            QTest::newRow(qPrintable(QString::number(s, 16))) << s << true;
        for (int s : {0, 3, 6, 7, 0x10, 0x83})
            QTest::newRow(qPrintable(QString::number(s, 16))) << s << false;
    }
    void fixStatusTable()
    {
        QFETCH(int, status);
        QFETCH(bool, fix);
        // Builds the smallest readable index in memory: an empty header and one record, whose
        // status is its byte 5.
        QByteArray bytes(1024 + 64, '\0');
        bytes[1024 + 5] = char(status);
        QBuffer buf(&bytes);
        QVERIFY(buf.open(QIODevice::ReadOnly));
        TraceIndexRecord rec;
        // Reading succeeds even when the status means no fix; the two results are separate.
        QVERIFY(rec.read(&buf, 0));
        QCOMPARE(rec.hasFix(), fix);
    }
};
MIRDALE_TEST(TestImport)
#include "tst_import.moc"
