#include "support/FullDisk.h"
#include "support/ProfileWriter.h"
#include "support/TestRegistry.h"

#include "batch/ProcessFlowFile.h"
#include "core/QProcessParam.h"

#include <QFile>
#include <QtTest>

// Flow files saved on a full disk keep the earlier file.
class TestBatchSaveFull : public QObject {
    Q_OBJECT
private slots:
    void flowFile_data()
    {
        QTest::addColumn<bool>("large");
        QTest::addColumn<qint64>("room");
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
        const QVariantMap r = disk.run(room, [&] {
            return QVariantMap{{"saved", flowfile::write(path, steps)}, {"entries", disk.entries()}};
        });
        QVERIFY2(!r.contains("crashed"), qPrintable(r.value("crashed").toString()));
        QVERIFY(!r["saved"].toBool());
        QCOMPARE(r["entries"].toStringList(), QStringList{"Default.bpm"});
        QCOMPARE(readAll(path), good);
        QVERIFY(flowfile::write(path, steps));
        QVERIFY(readAll(path) != good);
        qDeleteAll(steps);
    }
};

MIRDALE_TEST(TestBatchSaveFull)
#include "tst_savefull.moc"
