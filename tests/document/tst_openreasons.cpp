/*
 * Opens a two-channel profile whose second file is damaged in one of nine ways and checks the
 * message the document gives for it. Each data row pairs a kind of damage with the reason
 * expected; writeBad makes the damage on disk, and the test puts the reason after the fixed text
 * numbered 004. The sound channel A must open all the same, and a damaged regular file must keep
 * its bytes through opening and closing.
 */
#include "DocTestSupport.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>
#include <cmath>

using namespace doctest;

namespace {
enum class Bad { Empty, Short700, RandomBytes, NoSamples, LongScan, NegativeWindow, NanWindow, Missing, Folder };

// Writes the damaged channel file at path.
void writeBad(const QString &path, Bad kind)
{
    ProfileWriter w(256, 10);
    switch (kind) {
    case Bad::Missing:
        return;
    case Bad::Folder:
        QDir().mkpath(path);
        return;
    case Bad::NoSamples: w.header().setScanLen(0); break;
    case Bad::LongScan: w.header().setScanLen(9000); break;
    case Bad::NegativeWindow: w.header().setTimeWnd(-5.f); break;
    case Bad::NanWindow: w.header().setTimeWnd(std::nanf("")); break;
    // Empty, Short700 and RandomBytes start as a sound file and are spoiled after it is written.
    default: break;
    }
    w.write(path);
    QFile f(path);
    if (kind == Bad::Empty || kind == Bad::Short700) {
        f.resize(kind == Bad::Empty ? 0 : 700);
    } else if (kind == Bad::RandomBytes) {
        QByteArray bytes(5000, '\0');
        // The fixed seed gives the same bytes on every run, so the trace length read from them
        // does not vary.
        QRandomGenerator gen(7);
        for (char &b : bytes)
            b = char(gen.bounded(256));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }
}
} // namespace

// A channel that fails to open says why, in its numbered message.
class TestOpenReasons : public QObject {
    Q_OBJECT
private slots:
    void reasonFollowsTheNumberedMessage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty file") << int(Bad::Empty) << "文件为空";
        QTest::newRow("700-byte file") << int(Bad::Short700) << "文件只有700字节，短于1024字节的文件头";
        // The reason stays blank here because the test builds it from the bytes written.
        QTest::newRow("random bytes") << int(Bad::RandomBytes) << QString();
        QTest::newRow("no samples") << int(Bad::NoSamples) << "文件头中每道采样点数为0";
        QTest::newRow("longer traces than read") << int(Bad::LongScan) << "每道采样点数9000超过最大值8192";
        QTest::newRow("negative time window") << int(Bad::NegativeWindow) << "时窗长度-5 ns不在0到1000000 ns之间";
        QTest::newRow("time window not a number") << int(Bad::NanWindow) << "时窗长度nan ns不在0到1000000 ns之间";
        QTest::newRow("missing") << int(Bad::Missing) << "文件不存在";
        QTest::newRow("a folder") << int(Bad::Folder) << "不是文件";
    }
    void reasonFollowsTheNumberedMessage()
    {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, ProfileWriter(256, 20));
        const QString bad = dir.path() + "/B.grd";
        writeBad(bad, Bad(kind));
        if (Bad(kind) == Bad::RandomBytes) {
            // The seed gives a trace length no reader holds.
            const QByteArray head = readAll(bad).left(6);
            // The trace length is a little-endian 16-bit word at offset 4: bytes 0x34 0x12 give
            // 0x1234, or 4660. Without quint8 a byte of 0x80 or more could turn negative and spoil
            // the sum.
            const int scanLen = quint8(head[4]) | quint8(head[5]) << 8;
            QVERIFY(scanLen > 8192);
            reason = QString("每道采样点数%1超过最大值8192").arg(scanLen);
        }
        files << QFileInfo(bad);
        const QByteArray before = QFileInfo(bad).isFile() ? readAll(bad) : QByteArray();
        Messages msgs;
        auto doc = openDoc(files);
        QCOMPARE(msgs.texts, QStringList{"打开数据文件" + bad + "失败！- 004\n" + reason});
        QVERIFY(doc->isChanOpen(0));
        QVERIFY(!doc->isChanOpen(1));
        // Closing comes before the comparison, so a write made on closing would show too.
        doc->close();
        if (QFileInfo(bad).isFile())
            QCOMPARE(readAll(bad), before);
    }
};

MIRDALE_TEST(TestOpenReasons)
#include "tst_openreasons.moc"
