/*
 * Feeds extreme numbers to the classes that read data from files: targets, layers, the radar
 * header and the trace index. Targets and layers go through a round trip, written to bytes by
 * recordOf and read into a fresh object by readBack, and the result is then painted on a small
 * image even when the read was refused. The header is tested through its setters, and the index
 * record by reading at far-off positions.
 */
#include "support/TestRegistry.h"

#include "core/DrawParam.h"
#include "core/Layer.h"
#include "core/RadarHeader.h"
#include "core/Target.h"
#include "core/TraceIndexRecord.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <cmath>
#include <limits>

// Numbers a damaged file can carry that pass a plain read: records whose
// values no profile can have fail their read, the rest stays in range when
// it is converted, and nothing overflows while it is painted.
namespace {
template <typename T>
QByteArray recordOf(const T &object)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    object.write(&b);
    return b.data();
}

template <typename T>
bool readBack(const QByteArray &bytes, T &object)
{
    QBuffer b;
    // The bytes have to be set before the buffer is opened, as an open QBuffer ignores setData.
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    return object.read(&b);
}

DrawParam plot()
{
    // 100 scans at 2 pixels fill the 200-pixel X range, so the "inside" rows fall within the
    // image.
    DrawParam p;
    p.setTraceWidth(2.f);
    p.setSampleHeight(1.5f);
    p.setOrigin(10, 10);
    p.setBeginScan(0);
    p.setEndScan(100);
    p.setXRange(0, 200);
    p.setYRange(0, 200);
    return p;
}
} // namespace

class TestDamagedValues : public QObject {
    Q_OBJECT

private slots:
    void targetPositions_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<bool>("readable");
        QTest::newRow("inside") << 40.0 << 30.0 << true;
        // 1e30 and -3e9 are ordinary finite floats, but neither fits an int, whose lowest value is
        // -2147483648.
        QTest::newRow("huge scan") << 1e30 << 30.0 << false;
        QTest::newRow("huge negative sample") << 40.0 << -3e9 << false;
        QTest::newRow("infinite") << double(std::numeric_limits<float>::infinity()) << 3.0 << false;
    }
    void targetPositions()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(bool, readable);
        Target t;
        t.setPos(x, y);
        Target back;
        QCOMPARE(readBack(recordOf(t), back), readable);
        // Painting what was read never overflows a pixel coordinate.
        QImage image(200, 200, QImage::Format_RGB32);
        // Declared after the image, so the painter is destroyed first; a painter must not outlive
        // what it paints on.
        QPainter painter(&image);
        back.paint(&painter, plot());
    }

    void layerValues_data()
    {
        QTest::addColumn<int>("scan");
        QTest::addColumn<int>("sample");
        QTest::addColumn<int>("nodeSize");
        QTest::addColumn<bool>("readable");
        QTest::newRow("inside") << 20 << 40 << 3 << true;
        QTest::newRow("huge node size") << 20 << 40 << (1 << 30) << false;
        QTest::newRow("negative node size") << 20 << 40 << -5 << false;
        QTest::newRow("scan past any profile") << 2000000000 << 40 << 3 << false;
        QTest::newRow("sample past any trace") << 20 << 2147483647 << 3 << false;
    }
    void layerValues()
    {
        QFETCH(int, scan);
        QFETCH(int, sample);
        QFETCH(int, nodeSize);
        QFETCH(bool, readable);
        Layer layer;
        layer.setVisible(true);
        layer.setName(QStringLiteral("L"));
        layer.setNodeSize(nodeSize);
        layer.curve().append(scan, sample);
        // Only the scan moves on: sample + 1 would overflow in the row that already uses the
        // largest int.
        layer.curve().append(scan + 1, sample);
        Layer back;
        QCOMPARE(readBack(recordOf(layer), back), readable);
        QImage image(200, 200, QImage::Format_RGB32);
        QPainter painter(&image);
        back.draw(&painter, plot());
    }

    void headerNumbers()
    {
        RadarHeader h;
        h.setScanLen(256);
        h.setTimeWnd(3e9f); // above what an int holds
        // The size passed is the header and one trace, 256 samples of 2 bytes, so only the time
        // window can make the header invalid.
        QCOMPARE(h.validity(RadarHeader::Size + 512), RadarHeader::NoTimeWindow);
        h.setTimeWnd(std::numeric_limits<float>::quiet_NaN());
        QCOMPARE(h.validity(RadarHeader::Size + 512), RadarHeader::NoTimeWindow);
        // The limit itself still counts as valid.
        h.setTimeWnd(RadarHeader::MaxTimeWnd);
        QCOMPARE(h.validity(RadarHeader::Size + 512), RadarHeader::Valid);

        // A speed that an int cannot hold, or NaN, reads back as 0.
        h.setScanSpeed(1e20f);
        QCOMPARE(h.scanSpeed(), 0);
        h.setScanSpeed(std::numeric_limits<float>::quiet_NaN());
        QCOMPARE(h.scanSpeed(), 0);
        h.setScanSpeed(64.f);
        QCOMPARE(h.scanSpeed(), 64);

        // The ends lie 4294967295 apart, more than an int holds, so the difference must be taken
        // in a wider type. The lowest int is written as a subtraction because 2147483648 is not an
        // int literal.
        h.setPegRange(2147483647, 0.f, -2147483647 - 1, 0.f, 1);
        QCOMPARE(h.pegLength(), float(4294967295.0 * 1000.0));
    }

    void indexRecordOfHugeTrace()
    {
        QBuffer b;
        b.setData(QByteArray(4096, '\1'));
        b.open(QIODevice::ReadOnly);
        TraceIndexRecord r;
        QVERIFY(r.read(&b, 0));
        // Multiplied by a record size above 8 bytes, this index passes the qint64 range; the read
        // must fail and not wrap round to a position inside the buffer.
        QVERIFY(!r.read(&b, std::numeric_limits<qint64>::max() / 8));
        QVERIFY(!r.read(&b, std::numeric_limits<qint64>::max()));
    }
};

MIRDALE_TEST(TestDamagedValues)
#include "tst_damagedvalues.moc"
