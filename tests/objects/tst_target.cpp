/*
 * Checks the target marks: their binary record, their hit box, how they are painted, and the
 * fixed-size rows that hold target types. A TargetType carries name, colour, radius and three
 * style words; setType() hands these to a Target, whose record stores them along with its position
 * and measurements. Records are compared byte by byte with ones built by hand. Painting goes to a
 * PaintRecorder, from which ellipses() takes the marks.
 */
#include "RecordUtil.h"
#include "support/PaintRecorder.h"
#include "support/TestRegistry.h"

#include "core/DrawParam.h"
#include "core/Local8Bit.h"
#include "core/Target.h"

#include <QPainter>
#include <QtTest>

namespace {
// The three words differ from each other, so a swapped pair shows up in the byte comparisons.
TargetType rebar()
{
    TargetType t;
    t.name = QStringLiteral("钢筋");
    t.color = 0xffff0000;
    t.radius = 5;
    t.word1 = 1;
    t.word2 = 18;
    t.word3 = 9;
    return t;
}

DrawParam plot()
{
    DrawParam dp;
    dp.setOrigin(40, 30);
    dp.setBeginScan(100);
    dp.setEndScan(500);
    dp.setXRange(40, 440);
    dp.setYRange(30, 330);
    return dp;
}

// An empty list means the target was not painted at all.
QList<PaintOp> ellipses(const Target &t, const DrawParam &dp)
{
    PaintRecorder dev;
    {
        QPainter p(&dev);
        t.paint(&p, dp);
    }
    return dev.ops(PaintOp::Ellipse);
}
} // namespace

class TestTarget : public QObject {
    Q_OBJECT
private slots:
    void recordRoundTrip()
    {
        Target t;
        t.setType(rebar());
        t.setPos(12.5, 30.25);
        t.setTime(4.5f);
        t.setDepth(0.2f);
        t.setPeg(1020.5f);
        t.setDistance(0.625f);
        const QByteArray bytes = rec::bytesOf(t);
        QCOMPARE(bytes, rec::build([](BinWriter &w) {
                     local8::writeText(w, QStringLiteral("钢筋"));
                     w.f32(12.5f); w.f32(30.25f);
                     w.i16(0);
                     w.f32(0.2f); w.f32(0.625f); w.f32(0); w.f32(1020.5f); w.f32(4.5f);
                     w.i32(0); w.u32(0xffff0000); w.i32(0); w.i16(0);
                     w.i16(1); w.i16(9); w.i16(18); // words 1, 3, 2
                     w.i16(5);
                 }));
        // The fields after the name take 52 bytes. The name takes 9: 4 in front, two characters of
        // 2 bytes each, and a closing NUL.
        QCOMPARE(bytes.size(), 56 + 5);

        Target back;
        qint64 used = 0;
        QVERIFY(rec::readFrom(back, bytes, &used));
        // The reader has to stop exactly at the end of the record, so that another one could
        // follow directly.
        QCOMPARE(used, qint64(bytes.size()));
        QCOMPARE(back.styleWord1(), qint16(1));
        QCOMPARE(back.styleWord2(), qint16(18));
        QCOMPARE(back.styleWord3(), qint16(9));
        QCOMPARE(back.pos(), QPointF(12.5, 30.25));
        QCOMPARE(back.typeName(), QStringLiteral("钢筋"));
        QCOMPARE(back.peg(), 1020.5f);
        const TargetType type = back.type();
        QCOMPARE(type.name, rebar().name);
        QCOMPARE(type.radius, qint16(5));
        QCOMPARE(type.word2, qint16(18));
        QCOMPARE(rec::bytesOf(back), bytes);
    }

    void reservedFieldsCarried()
    {
        QByteArray bytes = rec::bytesOf(Target());
        // An empty name takes 4 + 1 bytes. The offsets below count from there in the order of the
        // record: x 0, y 4, E 8, depth 10, distance 14, D 18, peg 22, time 26, C 30, colour 34, B
        // 38, A 42.
        const int n = 4 + 1;
        rec::put<qint16>(bytes, n + 8, 7);            // reserved E
        rec::put<quint32>(bytes, n + 18, 0x3f800000); // reserved D = 1.0
        rec::put<qint32>(bytes, n + 30, -9);          // reserved C
        rec::put<qint32>(bytes, n + 38, 11);          // reserved B
        rec::put<qint16>(bytes, n + 42, -2);          // reserved A
        Target t;
        QVERIFY(rec::readFrom(t, bytes));
        QCOMPARE(rec::bytesOf(t), bytes);
    }

    void damagedRecordsFailCleanly()
    {
        Target src;
        src.setType(rebar());
        const QByteArray bytes = rec::bytesOf(src);
        for (int n = 0; n < bytes.size(); ++n) {
            Target t;
            // Name, colour and second word of the source differ from a new target's values, so a
            // reader that stores fields before it has the whole record is caught below.
            QVERIFY(!rec::readFrom(t, bytes.left(n)));
            QCOMPARE(t.typeName(), QString());
            QCOMPARE(t.radius(), 5);
            QCOMPARE(t.color(), QRgb(0xff00ff00));
            QCOMPARE(t.styleWord2(), qint16(9));
        }
    }

    void hitBox()
    {
        Target t;
        t.setPos(100, 50);
        t.setRadius(6);
        // With radius 6 the box reaches 10 to each side, so it is larger than the painted mark.
        QCOMPARE(t.rect(), QRectF(90, 40, 20, 20));
    }

    void paint()
    {
        Target t;
        t.setPos(100, 0);
        QCOMPARE(t.radius(), 5);
        QList<PaintOp> e = ellipses(t, plot());
        QCOMPARE(e.size(), 1);
        // Scan 100 is the begin scan, so the centre is the origin (40, 30), with 5 pixels each
        // way. A QRect built from two corners includes both, which makes it 11 pixels wide.
        QCOMPARE(e[0].rect, QRectF(QRect(QPoint(35, 25), QPoint(45, 35))));
        QCOMPARE(e[0].brush.color(), QColor(0, 255, 0));
        QCOMPARE(e[0].pen.color(), QColor(Qt::black));
        QCOMPARE(e[0].pen.width(), 1);

        t.select();
        QCOMPARE(ellipses(t, plot())[0].brush.color(), QColor(Qt::white));
        // Needed because the fill is checked for the type's colour again below.
        t.deselect();

        // Over the view's background the outline takes the view's ink, the
        // fill keeps the type's colour.
        DrawParam dp = plot();
        // The function ignores its arguments and returns white, so the outline can turn white only
        // by going through it.
        dp.setInk(QColor(40, 40, 40), [](const QColor &, const QColor &) { return QColor(Qt::white); });
        e = ellipses(t, dp);
        QCOMPARE(e.size(), 1);
        QCOMPARE(e[0].pen.color(), QColor(Qt::white));
        QCOMPARE(e[0].brush.color(), QColor(0, 255, 0));
    }

    void paintVerticalTestOnly_data()
    {
        QTest::addColumn<QPointF>("pos");
        QTest::addColumn<bool>("drawn");
        // The centre is at y 30 - 6 = 24 and the mark ends at 29, just above the plot's top at 30.
        // One sample lower it ends at 30 and is painted.
        QTest::newRow("wholly above") << QPointF(200, -6) << false;
        QTest::newRow("touching top") << QPointF(200, -5) << true;
        QTest::newRow("wholly below") << QPointF(200, 306) << false;
        // Scan 50 lies before the begin scan of 100, left of the plot, and is painted all the
        // same: paint() leaves out marks by height alone.
        QTest::newRow("wholly left") << QPointF(50, 100) << true;
    }
    void paintVerticalTestOnly()
    {
        QFETCH(QPointF, pos);
        QFETCH(bool, drawn);
        Target t;
        t.setPos(pos);
        QCOMPARE(ellipses(t, plot()).size(), drawn ? 1 : 0);
    }

    void typeRows()
    {
        const QByteArray row = rebar().toRow();
        // 256 bytes of name, 4 of colour and four 16-bit numbers make 268.
        QCOMPARE(row.size(), 268);
        QCOMPARE(row.left(5), local8::encode(QStringLiteral("钢筋")) + QByteArray(1, '\0'));
        // The words stand in the order 1, 2, 3 here, while the target's record has 1, 3, 2.
        QCOMPARE(row.mid(256), rec::build([](BinWriter &w) { w.u32(0xffff0000); w.i16(5); w.i16(1); w.i16(18); w.i16(9); }));
        // fromRow() gets a bare pointer without a length, so the caller must have a whole row
        // behind it.
        const TargetType back = TargetType::fromRow(row.constData());
        QCOMPARE(back.name, QStringLiteral("钢筋"));
        QCOMPARE(back.word3, qint16(9));

        TargetType longName = rebar();
        // A 128th character would fill all 256 bytes and leave no room for the NUL, so the name is
        // cut to 127 characters, 254 bytes, and none is split in half.
        longName.name = QString(200, QChar(0x94a2)); // 400 bytes in GB18030
        const QByteArray longRow = longName.toRow();
        QCOMPARE(longRow.size(), 268);
        QCOMPARE(longRow.at(254), '\0'); // 127 whole characters, then NUL padding
        QCOMPARE(TargetType::fromRow(longRow.constData()).name, QString(127, QChar(0x94a2)));

        // Two rows are 536 bytes; the 100 behind them are no whole row and are ignored.
        const QByteArray two = TargetType::listToBytes({rebar(), longName}) + QByteArray(100, 'x');
        const QList<TargetType> list = TargetType::listFromBytes(two);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[1].radius, qint16(5));
        // One byte short of a row gives an empty list.
        QVERIFY(TargetType::listFromBytes(QByteArray(267, '\0')).isEmpty());

        Target t;
        t.setType(rebar());
        QCOMPARE(t.color(), QRgb(0xffff0000));
        QCOMPARE(t.styleWord2(), qint16(18));
    }
};

MIRDALE_TEST(TestTarget)
#include "tst_target.moc"
