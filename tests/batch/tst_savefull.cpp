/*
 * Runs the batch code out of disk space in the middle of a save and checks what is left behind,
 * once for a flow file written through flowfile::write and once for two data files merged through
 * MergeFileDialog. Each test puts its files in the FullDisk folder, then saves inside disk.run
 * with a set number of bytes free. The lambda hands its findings back as a map, which is checked
 * first, and after it the files themselves against the bytes read or written beforehand.
 */
#include "BatchTestSupport.h"
#include "support/FullDisk.h"
#include "support/TestRegistry.h"

#include "batch/MergeFileDialog.h"
#include "batch/ProcessFlowFile.h"
#include "core/QProcessParam.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Flow files saved on a full disk keep the earlier file.
class TestBatchSaveFull : public QObject {
    Q_OBJECT
private slots:
    void flowFile_data()
    {
        QTest::addColumn<bool>("large");
        QTest::addColumn<qint64>("room");
        // With no room at all even a one-step flow with small parameters must fail; with 8192
        // bytes the 64 KB of parameters run out partway through.
        QTest::newRow("last buffer") << false << qint64(0);
        QTest::newRow("large") << true << qint64(8192);
    }
    void flowFile()
    {
        QFETCH(bool, large);
        QFETCH(qint64, room);
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QString path = disk.filePath("Default.bpm");
        const QByteArray good(300, 'k');
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(good) == good.size());
        }
        QList<QProcessParam *> steps{new QProcessParam};
        if (large) {
            steps[0]->setType(StepType::ManualGain);
            steps[0]->setParam(new PlusParam); // 64 KB
        } else {
            auto *dewow = new ZeroOffParam;
            dewow->freq = 400;
            steps[0]->setType(StepType::Dewow);
            steps[0]->setParam(dewow);
        }
        // The folder is listed inside the run, straight after the failed save, so a partial file
        // left beside Default.bpm would show as a second entry.
        const QVariantMap r = disk.run(room, [&] {
            QString why;
            const bool saved = flowfile::write(path, steps, &why);
            return QVariantMap{{"saved", saved}, {"why", why}, {"entries", disk.entries()}};
        });
        // Checked before the other keys: after a crash "saved" could be absent, and an absent key
        // reads as false, which would pass the next check.
        QVERIFY2(!r.contains("crashed"), qPrintable(r.value("crashed").toString()));
        QVERIFY(!r["saved"].toBool());
        QCOMPARE(r["why"].toString(), disk.shortageReason());
        QCOMPARE(r["entries"].toStringList(), QStringList{"Default.bpm"});
        QCOMPARE(readAll(path), good);
        // With room again the same steps save to the same path, so it was the shortage and not the
        // steps that made the first write fail.
        QVERIFY(flowfile::write(path, steps));
        QVERIFY(readAll(path) != good);
        qDeleteAll(steps);
    }

    // A merge that runs out of room names the output it could not write,
    // not the input read last; the inputs stay as they were.
    void mergeNamesTheOutput()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QString a = batchtest::writeFile(disk.filePath("in/a.grd"), batchtest::numbered(256, 40));
        const QString b = batchtest::writeFile(disk.filePath("in/b.grd"), batchtest::numbered(256, 64));
        const QByteArray before = readAll(a) + readAll(b);
        QVERIFY(QDir().mkpath(disk.filePath("out")));
        const QString out = disk.filePath("out/ab.grd");

        batchtest::Answers ans;
        MergeFileDialog d;
        ans.files << QStringList{a, b};
        d.findChild<QPushButton *>("pushButton_add")->click();
        QCOMPARE(d.fileInfos().size(), 2);
        d.findChild<QLineEdit *>("lineEdit_outpath")->setText(disk.filePath("out"));
        d.findChild<QLineEdit *>("lineEdit_filename")->setText("ab");
        // Room for the header and the first file: b is read whole, its write refused.
        const QVariantMap r = disk.run(1024 + 40 * 512 + 1000, [&] {
            d.findChild<QPushButton *>("pushButton_merge")->click();
            return QVariantMap{{"messages", ans.messages}, {"entries", QDir(disk.filePath("out")).entryList(
                                                                           QDir::Files | QDir::Hidden)}};
        });
        QVERIFY2(!r.contains("crashed"), qPrintable(r.value("crashed").toString()));
        // A refused write, not an open: the output and why.
        QCOMPARE(r["messages"].toStringList(), QStringList{"创建数据文件" + out + "失败！- 003\n" + disk.shortageReason()});
        QCOMPARE(r["entries"].toStringList(), QStringList());
        QCOMPARE(readAll(a) + readAll(b), before);
    }
};

MIRDALE_TEST(TestBatchSaveFull)
#include "tst_savefull.moc"
