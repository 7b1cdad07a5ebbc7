/*
 * Saves a noise picture over an existing file while the disk has only a given number of bytes
 * left. The save must report failure, keep the old content and leave no other file behind; with
 * room again, the same save must work.
 */
#include "support/FullDisk.h"
#include "support/ProfileWriter.h"
#include "support/TestRegistry.h"

#include "writeio/WriteIO.h"

#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QtTest>

// Pictures saved on a full disk: the earlier picture stays and the save fails.
class TestCoreSaveFull : public QObject {
    Q_OBJECT
private slots:
    void picture_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("side");
        QTest::addColumn<qint64>("room");
        QTest::newRow("last buffer") << "a.png" << 32 << qint64(0);
        QTest::newRow("large") << "b.jpg" << 600 << qint64(8192);
    }
    void picture()
    {
        QFETCH(QString, name);
        QFETCH(int, side);
        QFETCH(qint64, room);
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        QImage image(side, side, QImage::Format_RGB32);
        QRandomGenerator rng(7);
        // Noise hardly compresses, so the large picture cannot fit into 8192 bytes. The fixed seed
        // gives the same pixels in every run.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                image.setPixel(x, y, rng.generate() | 0xff000000u);
        const QString path = disk.filePath(name);
        const QByteArray good(5000, 'p');
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(good) == good.size());
        }
        const QVariantMap r = disk.run(room, [&] {
            // Braced lists are evaluated from left to right, so the folder is listed after the
            // save.
            return QVariantMap{{"saved", writeio::saveImage(image, path)}, {"entries", disk.entries()}};
        });
        // This has to come first: after a crash "saved" could be missing, and a missing value
        // reads as false, just like the expected failure.
        QVERIFY2(!r.contains("crashed"), qPrintable(r.value("crashed").toString()));
        QVERIFY(!r["saved"].toBool());
        QCOMPARE(r["entries"].toStringList(), QStringList{name});
        QCOMPARE(readAll(path), good);
        QVERIFY(writeio::saveImage(image, path));
        QCOMPARE(QImage(path).size(), image.size());
    }
};

MIRDALE_TEST(TestCoreSaveFull)
#include "tst_savefull.moc"
