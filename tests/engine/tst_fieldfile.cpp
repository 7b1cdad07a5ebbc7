/*
 * Writes small radar profiles into a temporary folder, converts them with a FileProcessThread job
 * and checks the copies, progress codes and alarm texts. field() makes an input, pair() ties it to
 * an output path, and convert() runs the list and hands back the record. The trace data to compare
 * with comes from expected(), which calls processRealtimeScan directly, so the job is held against
 * that routine and not against stored numbers. All tests share one folder, so each keeps to its
 * own subfolder names.
 */
#include <cerrno>
#include <QSaveFile>
#include "core/HeaderCheck.h"
#include "JobRecorder.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QtTest>

// Field-file conversion: "-P" copies with the realtime processing applied,
// their index files, stop and failures.
class TestFieldFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Writes an input of 128 samples per trace, which makes 256 bytes a trace after the 1024-byte
    // header; the size sums in the tests rest on this. The noise is seeded from the name, so two
    // inputs differ in their data. partialBytes adds an incomplete trace at the end, and
    // background goes into the header as subBkCount.
    QString field(const QString &name, int traces, quint16 tag = 0, int partialBytes = 0, int background = 0)
    {
        ProfileWriter w(128, traces);
        w.noise(3000, quint32(qHash(name))).reflector({40, 0.05, 9000}).marks({3});
        w.header().setTag(tag);
        RealtimeParam p;
        p.subBkCount = qint16(background);
        w.header().setRealtimeParam(p);
        w.partialTrailingBytes(partialBytes);
        // Names such as "c0/line.grd" carry a subfolder, which has to exist before the file can be
        // written.
        QDir().mkpath(QFileInfo(path(name)).path());
        w.write(path(name));
        return path(name);
    }

    static QProcessParam *pair(const QString &in, const QString &out)
    {
        auto *s = new QProcessParam;
        s->setFilePath(in);
        s->setOutFilePath(out);
        return s;
    }

    // onProgress gets the running thread as well as the event, so a test can call onStop() at an
    // exact point of the job.
    static JobRecord convert(const QList<QProcessParam *> &steps,
                             std::function<void(FileProcessThread &, const ProgressEvent &)> onProgress = {})
    {
        FileProcessThread t;
        t.setJobKind(JobKind::ConvertFieldFiles);
        t.setProcessParams(steps);
        return runRecorded(t, [&t, onProgress](const ProgressEvent &e) {
            if (onProgress)
                onProgress(t, e);
        });
    }

    // The file's traces through processRealtimeScan on a fresh object.
    static QByteArray expected(const QString &in)
    {
        QByteArray bytes = readAll(in);
        RadarHeader h;
        memcpy(h.data(), bytes.constData(), 1024);
        FileProcessThread t;
        auto *s = reinterpret_cast<qint16 *>(bytes.data() + 1024);
        // Integer division drops an incomplete last trace: 2300 traces and 100 bytes give 588900 /
        // 256 = 2300. Those 100 bytes stay in the result as they were read.
        const qint64 whole = (bytes.size() - 1024) / (2 * h.scanLen());
        // One object takes the traces in file order, since the background setting can make a
        // result depend on the traces before it.
        for (qint64 k = 0; k < whole; ++k)
            t.processRealtimeScan(s + k * h.scanLen(), h);
        return bytes.mid(1024);
    }

private slots:
    // The copy has the two lowest tag bits set and keeps the higher ones: 0 becomes 3, and 4
    // becomes 7.
    void convertsTracesAndCarriesTheRest_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("outTag");
        QTest::newRow("tag 0") << 0 << 3;
        QTest::newRow("tag 4") << 4 << 7;
    }
    void convertsTracesAndCarriesTheRest()
    {
        QFETCH(int, tag);
        QFETCH(int, outTag);
        const QString dir = QStringLiteral("c%1/").arg(tag);
        const QString in = field(dir + "line.grd", 2300, quint16(tag), 100);
        writeIdxFile(path(dir + "line.idx"), straightTrack(2300));
        const QString out = path(dir + "proc/line-P.grd");
        const QByteArray before = readAll(in);

        const JobRecord r = convert({pair(in, out)});
        QVERIFY(r.log.alarms.isEmpty());
        QCOMPARE(r.progressCodes(), (QVector<int>{1, 11, 12, 15}));
        // Code 11 carries the path of the input, not that of the copy.
        QCOMPARE(r.progress[1].value.toString(), in);
        QCOMPARE(readAll(in), before); // the input is only read

        const QByteArray bytes = readAll(out);
        QCOMPARE(bytes.size(), before.size());
        RadarHeader h;
        memcpy(h.data(), bytes.constData(), 1024);
        QCOMPARE(int(h.tag()), outTag);
        // Bytes 0-1 hold the tag and 36-39 the stamp; the two ranges compared here cover the rest
        // of the 1024 bytes.
        QCOMPARE(bytes.mid(2, 34), before.mid(2, 34)); // header apart from tag and stamp
        QCOMPARE(bytes.mid(40, 984), before.mid(40, 984));
        const QByteArray body = bytes.mid(1024);
        QCOMPARE(body, expected(in));
        QCOMPARE(body.right(100), before.right(100)); // the partial trace, unprocessed
        QCOMPARE(readAll(path(dir + "proc/line-P.idx")), readAll(path(dir + "line.idx")));
    }

    // Converts b once after a and once alone, with a background count of 8. Anything kept from a
    // would change the traces of b in the first run.
    void eachFileStartsAfresh()
    {
        const QString a = field("b/a.grd", 50, 0, 0, 8), b = field("b/b.grd", 50, 0, 0, 8);
        QVERIFY(convert({pair(a, path("b/p/a-P.grd")), pair(b, path("b/p/b-P.grd"))}).log.alarms.isEmpty());
        QVERIFY(convert({pair(b, path("b/q/b-P.grd"))}).log.alarms.isEmpty());
        QCOMPARE(readAll(path("b/p/b-P.grd")).mid(1024), readAll(path("b/q/b-P.grd")).mid(1024));
        QCOMPARE(readAll(path("b/q/b-P.grd")).mid(1024), expected(b));
    }

    void stopLeavesOnlyCompleteCopies()
    {
        QList<QProcessParam *> steps;
        for (int i = 1; i <= 3; ++i) {
            const QString in = field(QStringLiteral("s/f%1.grd").arg(i), 2500);
            writeIdxFile(path(QStringLiteral("s/f%1.idx").arg(i)), straightTrack(10));
            steps << pair(in, path(QStringLiteral("s/p/f%1-P.grd").arg(i)));
        }
        // chan counts files from 0, so the stop comes as the second file is announced, after the
        // first is complete.
        const JobRecord r = convert(steps, [](FileProcessThread &t, const ProgressEvent &e) {
            if (e.step == 11 && e.chan == 1)
                t.onStop();
        });
        QCOMPARE(r.progressCodes(), (QVector<int>{1, 11, 12, 11})); // no 15
        // The exact listing also rules out a working file or a partial copy of the second input.
        QCOMPARE(entriesOf(path("s/p")), (QStringList{"f1-P.grd", "f1-P.idx"}));
        QCOMPARE(readAll(path("s/p/f1-P.grd")).size(), 1024 + 2500 * 256);
    }

    void failures()
    {
        const QString a = field("f/a.grd", 20), b = field("f/b.grd", 20);
        const QString missing = path("f/none.grd");
        // An input that cannot be read: the next file is converted, no 15.
        JobRecord r = convert({pair(missing, path("f/p/none-P.grd")), pair(a, path("f/p/a-P.grd"))});
        QCOMPARE(r.log.alarms, QStringList{u8("打开数据文件") + missing + u8("失败！- 011\n文件不存在")});
        // The missing input is announced with 11 but gets no 12; the second 11 and the 12 belong
        // to a.grd.
        QCOMPARE(r.progressCodes(), (QVector<int>{1, 11, 11, 12}));
        QVERIFY(QFile::exists(path("f/p/a-P.grd")));

        // A run that writes nothing removes the folder it made for the
        // copies, never one that was there before.
        const QString damaged = field("f/d.grd", 20);
        {
            // The inner block closes the file, so the changed bytes are on disk before the
            // conversion reads them.
            QFile f(damaged);
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(4));
            f.write(QByteArray(2, '\0')); // no samples per trace
        }
        r = convert({pair(damaged, path("f/new/d-P.grd"))});
        QCOMPARE(r.log.alarms, QStringList{u8("打开数据文件") + damaged + u8("失败！- 011\n文件头中每道采样点数为0")});
        QVERIFY(!QFileInfo::exists(path("f/new")));
        QVERIFY(QDir().mkpath(path("f/old")));
        convert({pair(damaged, path("f/old/d-P.grd"))});
        QVERIFY(QFileInfo(path("f/old")).isDir());

        // An input cut to part of its first trace since it was listed.
        const QString cut = field("f/cut.grd", 20);
        QVERIFY(QFile::resize(cut, 1024 + 100));
        r = convert({pair(cut, path("f/p/cut-P.grd"))});
        QCOMPARE(r.log.alarms, QStringList{u8("打开数据文件") + cut
                                           + u8("失败！- 011\n没有完整的数据道：文件头后只有100字节，每道256字节")});
        QVERIFY(!QFile::exists(path("f/p/cut-P.grd")));

        // An output that cannot be created ends the job.
        QVERIFY(QDir().mkpath(path("f/q/a-P.grd")));
        r = convert({pair(a, path("f/q/a-P.grd")), pair(b, path("f/q/b-P.grd"))});
        QCOMPARE(r.log.alarms, QStringList{u8("创建现场文件") + path("f/q/a-P.grd") + u8("失败！\n")
                                           + headercheck::writeProblem(EISDIR)});
        QVERIFY(!QFile::exists(path("f/q/b-P.grd")));

        // The input is never its own output.
        const QByteArray before = readAll(b);
        r = convert({pair(b, b)});
        QCOMPARE(r.log.alarms, QStringList{u8("创建现场文件") + b + u8("失败！")});
        QCOMPARE(readAll(b), before);

        // The output folder cannot be made: nothing happens.
        r = convert({pair(a, path("f/a.grd/x/a-P.grd"))});
        QCOMPARE(r.log.alarms, QStringList{u8("创建处理文件夹") + path("f/a.grd/x") + u8("失败！\n")
                                           + headercheck::writeProblem(ENOTDIR)});
        QCOMPARE(r.progressCodes(), QVector<int>{1});
    }
};
MIRDALE_TEST(TestFieldFile)
#include "tst_fieldfile.moc"
