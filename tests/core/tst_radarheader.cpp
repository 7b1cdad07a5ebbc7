/*
 * Pins down the byte layout of the 1024-byte profile header and how its accessors treat values out
 * of the ordinary. Many tests set a field and look at raw offsets, or plant raw bytes and read
 * them through a getter. Others write small profiles or headers to a temporary folder or a buffer,
 * then count traces or compare bytes. Numbers are little-endian and a sample takes two bytes,
 * which is what the trace sizes in the tables rest on.
 */
#include "support/ProfileWriter.h"
#include "support/TestRegistry.h"

#include "core/Mark.h"
#include "core/RadarHeader.h"
#include "engine/RadarFile.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

class TestRadarHeader : public QObject {
    Q_OBJECT
private slots:
    void fieldOffsets()
    {
        RadarHeader h;
        h.setTag(0x0103);
        h.setScanLen(512);
        h.setTimeWnd(40.f);
        // The multiplier has to be set before the interval, because setScanInter() divides by it:
        // 5 / 2 = 2.5 goes to offset 18, and scanInter() gives 2.5 * 2 = 5 again.
        h.setScanInterScale(2);
        h.setScanInter(5.f);
        const char *b = h.data();
        QCOMPARE(quint8(b[0]), quint8(0x03));
        QCOMPARE(quint8(b[1]), quint8(0x01));
        QCOMPARE(qFromLittleEndian<quint16>(b + 4), quint16(512));
        QCOMPARE(h.f32(26), 40.f);
        QCOMPARE(h.f32(18), 2.5f); // 5 cm / multiplier 2
        QCOMPARE(h.scanInter(), 5.f);
    }

    // The interval as stored (value and multiplier); what is no finite
    // number is read as unset, as 0 is.
    void scanInterReading_data()
    {
        QTest::addColumn<float>("stored");
        QTest::addColumn<int>("scale");
        QTest::addColumn<float>("cm");
        const float inf = std::numeric_limits<float>::infinity();
        QTest::newRow("value times multiplier") << 2.5f << 2 << 5.f;
        QTest::newRow("negative multiplier") << 2.5f << -2 << -5.f;
        QTest::newRow("zero") << 0.f << 1 << 0.f;
        QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << 1 << 0.f;
        QTest::newRow("NaN, no multiplier") << std::numeric_limits<float>::quiet_NaN() << 0 << 0.f;
        QTest::newRow("infinite") << inf << 1 << 0.f;
        QTest::newRow("minus infinite") << -inf << 3 << 0.f;
        QTest::newRow("infinite, no multiplier") << inf << 0 << 0.f;
        // Both factors are finite, but 6e38 is beyond the largest float, about 3.4e38. The product
        // becomes infinite, so the result has to be checked and not just the stored value.
        QTest::newRow("product overflows") << 3e38f << 2 << 0.f;
    }
    void scanInterReading()
    {
        QFETCH(float, stored);
        QFETCH(int, scale);
        QFETCH(float, cm);
        RadarHeader h;
        // The raw float is written past setScanInter(), which would divide it by the multiplier.
        // Setting the multiplier afterwards leaves the stored value as it is.
        h.setF32(18, stored);
        h.setScanInterScale(qint16(scale));
        QCOMPARE(h.scanInter(), cm);
    }

    void scanCountIgnoresPartialTrace_data()
    {
        QTest::addColumn<int>("scanLen");
        QTest::addColumn<int>("traces");
        QTest::addColumn<int>("extra");
        QTest::newRow("whole") << 512 << 7 << 0;
        QTest::newRow("one byte") << 512 << 7 << 1;
        // A trace of 512 samples is 1024 bytes, so 1022 extra bytes are one sample less than an
        // eighth trace and the count stays at 7.
        QTest::newRow("one sample short") << 512 << 7 << 1022;
        // Three samples make 6 bytes, so the 5 extra bytes again fall just short of a trace.
        QTest::newRow("short trace") << 3 << 10 << 5;
        QTest::newRow("empty") << 256 << 0 << 100;
    }
    void scanCountIgnoresPartialTrace()
    {
        QFETCH(int, scanLen);
        QFETCH(int, traces);
        QFETCH(int, extra);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.grd");
        ProfileWriter w(scanLen, traces);
        w.partialTrailingBytes(extra);
        QVERIFY(w.write(path));
        QCOMPARE(scanCount(path), traces);
    }

    void scanCountOfBadFiles()
    {
        QTemporaryDir dir;
        QCOMPARE(scanCount(dir.filePath("missing.grd")), 0);
        ProfileWriter w(512, 5);
        // A scan length of 0 means a trace of 0 bytes. The count has to come out as 0 and must not
        // be reached by dividing by that size.
        w.header().setScanLen(0);
        QVERIFY(w.write(dir.filePath("zero.grd")));
        QCOMPARE(scanCount(dir.filePath("zero.grd")), 0);
        QFile small(dir.filePath("small.grd"));
        QVERIFY(small.open(QIODevice::WriteOnly));
        // 100 bytes are less than the header, so there is no scan length to go by.
        small.write(QByteArray(100, 'x'));
        small.close();
        QCOMPARE(scanCount(small.fileName()), 0);
    }

    void validity_data()
    {
        QTest::addColumn<int>("scanLen");
        QTest::addColumn<float>("timeWnd");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("expected");
        // The size is that of the whole file: 1024 for the header and four traces of 512 * 2
        // bytes.
        QTest::newRow("ok") << 512 << 50.f << qint64(1024 + 1024 * 4) << int(RadarHeader::Valid);
        // A file is usable only with a whole trace after its header.
        QTest::newRow("header only") << 512 << 50.f << qint64(1024) << int(RadarHeader::NoTrace);
        QTest::newRow("half a trace") << 512 << 50.f << qint64(1024 + 512) << int(RadarHeader::NoTrace);
        // The space needed depends on the scan length: 8192 samples take 16384 bytes, so 8000 are
        // not even half a trace.
        QTest::newRow("8192 samples, 8000 bytes") << 8192 << 50.f << qint64(1024 + 8000) << int(RadarHeader::NoTrace);
        QTest::newRow("one whole trace") << 512 << 50.f << qint64(1024 + 1024) << int(RadarHeader::Valid);
        QTest::newRow("whole traces and a part") << 512 << 50.f << qint64(1024 + 2048 + 700) << int(RadarHeader::Valid);
        // The header's own faults come first.
        QTest::newRow("header only, no samples") << 0 << 50.f << qint64(1024) << int(RadarHeader::NoSamples);
        QTest::newRow("short file") << 512 << 50.f << qint64(1023) << int(RadarHeader::TooShort);
        QTest::newRow("no samples") << 0 << 50.f << qint64(4096) << int(RadarHeader::NoSamples);
        // 8192 samples is the limit. The size leaves room for two whole traces here and in the
        // next row, so the result depends on the length alone.
        QTest::newRow("too long") << 8193 << 50.f << qint64(40960) << int(RadarHeader::TooLong);
        QTest::newRow("max length") << 8192 << 50.f << qint64(40960) << int(RadarHeader::Valid);
        QTest::newRow("zero window") << 512 << 0.f << qint64(4096) << int(RadarHeader::NoTimeWindow);
        QTest::newRow("negative window") << 512 << -3.f << qint64(4096) << int(RadarHeader::NoTimeWindow);
        // NaN compares false with everything, so a plain test for "zero or less" would let it
        // through.
        QTest::newRow("nan window") << 512 << std::numeric_limits<float>::quiet_NaN() << qint64(4096)
                                    << int(RadarHeader::NoTimeWindow);
    }
    void validity()
    {
        QFETCH(int, scanLen);
        QFETCH(float, timeWnd);
        QFETCH(qint64, size);
        QFETCH(int, expected);
        RadarHeader h;
        h.setScanLen(scanLen);
        h.setTimeWnd(timeWnd);
        QCOMPARE(int(h.validity(size)), expected);
    }

    void dielectricClamps_data()
    {
        // Constants are held between 1 and 81, and a value outside is moved to the nearer end
        // instead of being refused.
        QTest::addColumn<float>("set");
        QTest::addColumn<float>("stored");
        QTest::newRow("below") << 0.5f << 1.f;
        QTest::newRow("above") << 100.f << 81.f;
        QTest::newRow("within tolerance") << 0.9999995f << 0.9999995f;
        QTest::newRow("normal") << 6.25f << 6.25f;
    }
    void dielectricClamps()
    {
        QFETCH(float, set);
        QFETCH(float, stored);
        RadarHeader h;
        h.setDielConst(set);
        QCOMPARE(h.dielConst(), stored);
    }

    void velocity()
    {
        RadarHeader h;
        h.setVelocity(0.1f);
        // The constant is the square of 0.3 / velocity: 0.3 / 0.1 = 3 gives 9. For 0.5 it would be
        // 0.36, which is raised to the lower limit of 1.
        QVERIFY(qAbs(h.dielConst() - 9.f) < 1e-4f);
        h.setVelocity(0.5f);
        QCOMPARE(h.dielConst(), 1.f);
        h.setDielConst(9.f);
        QVERIFY(qAbs(h.velocity() - 0.1f) < 1e-6f);
    }

    void pegType()
    {
        RadarHeader h;
        // A header without a prefix reads as the default "K", not as an empty text.
        QCOMPARE(h.pegType(), QStringLiteral("K"));
        h.setPegType("DK");
        QCOMPARE(h.pegType(), QStringLiteral("DK"));
        // A longer prefix is cut, never spilling past byte 77.
        h.data()[78] = 0x55;
        h.setPegType("ABCDEFG");
        QCOMPARE(h.pegType(), QStringLiteral("ABC"));
        // Three bytes of text fit, and byte 77 keeps the closing zero. The 0x55 planted in byte 78
        // shows that the setter stops there.
        QCOMPARE(h.data()[77], '\0');
        QCOMPARE(h.data()[78], char(0x55));
        // Two-byte characters are never split: "左线" is 4 bytes, so only "左" fits.
        h.setPegType(QStringLiteral("左线"));
        QCOMPARE(h.pegType(), QStringLiteral("左"));
    }

    void explain()
    {
        RadarHeader h;
        QCOMPARE(h.explain(), QString());
        h.setExplain(QStringLiteral("隧道左线 lining"));
        QCOMPARE(h.explain(), QStringLiteral("隧道左线 lining"));
        // Byte 861 holds the length in encoded bytes, not in characters. In GB18030 this text has
        // 11 characters but takes 4 * 2 + 7 = 15 bytes.
        QCOMPARE(quint8(h.data()[861]), quint8(local8ByteCount(QStringLiteral("隧道左线 lining"))));
        // Too long: cut at 255 bytes on a character boundary, bytes 855.. untouched.
        h.data()[860] = 7;
        const QString longText = QString(200, QChar(0x9053)); // 2 bytes each in GB18030
        h.setExplain(longText);
        // 255 bytes hold 127 whole characters of two bytes, 254 in all. The odd byte left over is
        // not filled with half a character.
        QCOMPARE(h.explain(), QString(127, QChar(0x9053)));
        QCOMPARE(quint8(h.data()[861]), quint8(254));
        // The ruler unit is byte 860, right before the length, so the 7 would be lost if the long
        // text ran on.
        QCOMPARE(h.horRulerUnit(), 7);
    }

    void gainPointsBounded()
    {
        RadarHeader h;
        // A damaged count is limited when it is read, so callers can use gainPointNum() as a bound
        // for the points.
        h.setU16(42, 60000);
        QCOMPARE(h.gainPointNum(), RadarHeader::MaxGainPoints);
        h.setGainPoints(QVector<float>{1.f, 2.f, 3.f});
        QCOMPARE(h.gainPointNum(), 3);
        QCOMPARE(h.gainPoints()[2], 3.f);
        // The points are 4-byte floats from offset 128, which puts the third at 128 + 2 * 4 = 136.
        QCOMPARE(h.f32(128 + 8), 3.f);
    }

    void packedTime()
    {
        RadarHeader h;
        h.stampModifyTime(QDateTime(QDate(2023, 7, 14), QTime(10, 20, 31)));
        // Seconds are kept in five bits in steps of two: 31 is stored as 15 and comes back as 30.
        QCOMPARE(h.u16(36) & 0x1f, 15);
        QCOMPARE(h.modifyTime(), QDateTime(QDate(2023, 7, 14), QTime(10, 20, 30)));
        // The year takes the top seven bits of the date word and counts from 1980, so 2023 is
        // stored as 43.
        QCOMPARE(int(h.u16(38) >> 9), 2023 - 1980);
        h.setCreateTime(QDateTime(QDate(2001, 12, 31), QTime(23, 59, 58)));
        QCOMPARE(h.createTime(), QDateTime(QDate(2001, 12, 31), QTime(23, 59, 58)));
    }

    void writeStampsOnlyModifyTime()
    {
        RadarHeader h;
        for (int i = 0; i < RadarHeader::Size; ++i)
            h.data()[i] = char(i * 7 + 3);
        // The copy is taken before the write, so the comparison holds whether or not write() also
        // stamps h itself.
        const RadarHeader before = h;
        QBuffer buf;
        buf.open(QIODevice::ReadWrite);
        // This leaves the buffer's position at 3000. The header still has to land at the start, so
        // write() must go there by itself, and the bytes from 1024 on must stay.
        buf.write(QByteArray(3000, 'z'));
        QVERIFY(h.write(&buf));
        QCOMPARE(buf.pos(), qint64(1024));
        const QByteArray out = buf.data();
        for (int i = 0; i < RadarHeader::Size; ++i)
            if (i < 36 || i > 39)
                QCOMPARE(out.at(i), before.data()[i]);
        QCOMPARE(out.mid(1024), QByteArray(3000 - 1024, 'z'));
    }

    void readThenWriteIsByteIdentical()
    {
        QTemporaryDir dir;
        ProfileWriter w(256, 3);
        w.header().setExplain(QStringLiteral("原始"));
        for (int off : {2, 6, 200, 500, 900, 1000, 1020})
            w.header().data()[off] = char(off & 0x7f); // bytes with no meaning to us
        QVERIFY(w.write(dir.filePath("in.grd")));
        QFile in(dir.filePath("in.grd"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        RadarHeader h;
        QVERIFY(h.read(&in));
        QCOMPARE(in.pos(), qint64(1024));
        QFile out(dir.filePath("out.grd"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(h.write(&out));
        // Closing flushes the buffered header to the disk before readAll() opens the same file by
        // name.
        out.close();
        const QByteArray a = readAll(in.fileName()).left(1024), b = readAll(out.fileName());
        QCOMPARE(b.size(), 1024);
        for (int i = 0; i < 1024; ++i)
            if (i < 36 || i > 39)
                QCOMPARE(b.at(i), a.at(i));
    }

    void shortReadIsReported()
    {
        QBuffer buf;
        buf.setData(QByteArray(100, '\x01'));
        buf.open(QIODevice::ReadOnly);
        RadarHeader h;
        QVERIFY(!h.read(&buf));
        // The buffer holds bytes 0 to 99, so byte 100 is the first one not supplied, and it has to
        // be zero.
        QCOMPARE(h.data()[100], '\0');
    }

    void pegRange()
    {
        RadarHeader h;
        h.setPegRange(12, 5.5f, 11, 900.f, 20);
        const PegRange r = h.pegRange();
        QCOMPARE(r.beginPeg, 12);
        QCOMPARE(r.beginPegAdd, 5.5f);
        QCOMPARE(r.endPeg, 11);
        QCOMPARE(r.endPegAdd, 900.f);
        QCOMPARE(r.showInter, 20);
        QCOMPARE(h.i32(996), 20);
        // The end lies before the beginning here: 12 * 1000 + 5.5 down to 11 * 1000 + 900 is
        // 105.5, and the length comes out positive.
        QCOMPARE(h.pegLength(), 1000.f + 5.5f - 900.f);
    }

    void realtimeParam()
    {
        RadarHeader h;
        RealtimeParam p;
        p.dewow = 1; p.filterType = 2; p.lowFreq = 100; p.highFreq = 800; p.subBkCount = 30; p.stackCount = 4;
        h.setRealtimeParam(p);
        // The values are 16 bits wide: filterType at 304 and stackCount at 312 leave room for the
        // three fields between them.
        QCOMPARE(h.i16(304), qint16(2));
        QCOMPARE(h.i16(312), qint16(4));
        const RealtimeParam q = h.realtimeParam();
        QCOMPARE(q.highFreq, qint16(800));
        QCOMPARE(q.subBkCount, qint16(30));
    }

    void marks()
    {
        Mark m(0, 0);
        QCOMPARE(m.scan(), 0);
        // Trace numbers as typed count from 1, scans from 0.
        std::unique_ptr<Mark> typed(Mark::fromTraceNumber(1));
        QCOMPARE(typed->scan(), 0);
        m.setValue(5);
        QCOMPARE(m.value(), 5);
        // The mark is bit 0x4000 of a trace's second sample. 0xC000 contains that bit and counts
        // as marked; 0x8000 alone does not.
        const qint16 marked[2] = {0, 0x4000}, flagged[2] = {0, qint16(0xC000)}, other[2] = {0, qint16(0x8000)};
        QVERIFY(Mark::isMarked(marked));
        QVERIFY(Mark::isMarked(flagged));
        QVERIFY(!Mark::isMarked(other));
    }

private:
    static int local8ByteCount(const QString &s);
};

#include "core/Local8Bit.h"
// Defined down here because local8::encode() is only declared by the include above.
int TestRadarHeader::local8ByteCount(const QString &s) { return local8::encode(s).size(); }

MIRDALE_TEST(TestRadarHeader)
#include "tst_radarheader.moc"
