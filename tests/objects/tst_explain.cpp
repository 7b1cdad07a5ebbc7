/*
 * Checks the Explain text note: its defaults, its stored record, its text rectangle and what it
 * paints. The expected bytes are put together by explainRecord, apart from Explain's own writer,
 * compared with rec::bytesOf and then read back into a second object. The painting tests draw on a
 * PaintRecorder and inspect its operations once the inner scope has ended the QPainter.
 */
#include "RecordUtil.h"
#include "support/PaintRecorder.h"
#include "support/TestRegistry.h"

#include "core/DrawParam.h"
#include "core/Explain.h"
#include "core/Local8Bit.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtTest>

namespace {
// The x range 100 to 500 is what horizontalPlacement relies on; its rows at 104 and 496 and its
// expected text positions must change with it.
DrawParam plot()
{
    DrawParam dp;
    dp.setOrigin(0, 0);
    dp.setBeginScan(0);
    dp.setEndScan(1000);
    dp.setXRange(100, 500);
    dp.setYRange(50, 400);
    return dp;
}

// The order of the writes is the stored order, so a change here is a change of the record format.
// Both texts go through local8::writeText and every other field takes four bytes.
QByteArray explainRecord(const QString &text, float x, float y, int size, const QString &family,
                         int bold, int italic, quint32 color)
{
    return rec::build([&](BinWriter &w) {
        local8::writeText(w, text);
        w.f32(x);
        w.f32(y);
        w.i32(size);
        local8::writeText(w, family);
        w.i32(bold);
        w.i32(italic);
        w.i32(-1);
        w.u32(color);
    });
}
} // namespace

class TestExplain : public QObject {
    Q_OBJECT
private slots:
    void defaults()
    {
        Explain e;
        QCOMPARE(e.text(), QStringLiteral("说明"));
        QCOMPARE(e.color(), QRgb(0xff0000ff));
        QCOMPARE(e.font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(e.font().pointSize(), 13);
        QVERIFY(e.frameVisible());
    }

    void recordRoundTrip()
    {
        Explain e;
        e.setText(QStringLiteral("空洞 A"));
        e.setPos(10.5, 20.25);
        e.setColor(0xff102030);
        const QByteArray bytes = rec::bytesOf(e);
        // 10.5 and 20.25 are exact in binary, so the position survives the trip from double to
        // 32-bit float and back, and the equality check on pos() below can hold.
        QCOMPARE(bytes, explainRecord(QStringLiteral("空洞 A"), 10.5f, 20.25f, 13,
                                      QStringLiteral("Times New Roman"), 0, 0, 0xff102030));
        // 36 is nine four-byte fields: two text lengths, x, y, size, bold, italic, the -1 and the
        // colour. 7 is two bytes for each Chinese character, the space, the A and one closing
        // byte; 16 is the 15 letters of the family plus one.
        QCOMPARE(bytes.size(), 36 + 7 + 16);

        Explain back;
        qint64 used = 0;
        QVERIFY(rec::readFrom(back, bytes, &used));
        QCOMPARE(used, qint64(bytes.size()));
        QCOMPARE(back.pos(), QPointF(10.5, 20.25));
        QCOMPARE(back.text(), QStringLiteral("空洞 A"));
        QCOMPARE(back.color(), QRgb(0xff102030));
        QCOMPARE(rec::bytesOf(back), bytes);
    }

    // The record keeps a bold flag, not a weight, so reading back is lossy: 63 is stored as 1 and
    // returns as 75, while 57 is stored as 0 and returns as 50.
    void fontFlags_data()
    {
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<int>("storedBold");
        QTest::addColumn<int>("readWeight");
        QTest::newRow("63 is bold") << 63 << false << 1 << 75;
        QTest::newRow("57 is not") << 57 << false << 0 << 50;
        QTest::newRow("italic") << 50 << true << 0 << 50;
    }
    void fontFlags()
    {
        QFETCH(int, weight);
        QFETCH(bool, italic);
        QFETCH(int, storedBold);
        QFETCH(int, readWeight);
        Explain e;
        QFont f(QStringLiteral("Liberation Sans"), 9, weight, italic);
        e.setFont(f);
        const QByteArray bytes = rec::bytesOf(e);
        QCOMPARE(bytes, explainRecord(e.text(), 0, 0, 9, QStringLiteral("Liberation Sans"), storedBold,
                                      italic ? 1 : 0, 0xff0000ff));
        Explain back;
        QVERIFY(rec::readFrom(back, bytes));
        QCOMPARE(back.font().weight(), readWeight);
        QCOMPARE(back.font().italic(), italic);
        QCOMPARE(back.font().pointSize(), 9);
        QCOMPARE(back.font().family(), QStringLiteral("Liberation Sans"));
    }

    void damagedRecordsFailCleanly()
    {
        const QByteArray bytes = explainRecord(QStringLiteral("note"), 3, 4, 20, QStringLiteral("Serif"), 1, 1, 0xff00ff00);
        // Stops one short of the full size because the whole record is valid. Each shorter prefix
        // must fail and leave text, position and font at their defaults, so a reader may not
        // assign fields while it is still reading.
        for (int n = 0; n < bytes.size(); ++n) {
            Explain e;
            QVERIFY(!rec::readFrom(e, bytes.left(n)));
            QCOMPARE(e.text(), QStringLiteral("说明"));
            QCOMPARE(e.pos(), QPointF());
            QCOMPARE(e.font().pointSize(), 13);
        }
        QByteArray huge = bytes;
        // Overwrites the text length at offset 0 with a count far beyond the bytes that follow; it
        // must be refused.
        rec::put<qint32>(huge, 0, 0x7fffff00);
        Explain e;
        QVERIFY(!rec::readFrom(e, huge));
        QCOMPARE(e.text(), QStringLiteral("说明"));

        // A length below 1 is an empty text; a size that cannot be a font size keeps the old one.
        const QByteArray odd = rec::build([](BinWriter &w) {
            w.i32(-5); w.f32(1); w.f32(2); w.i32(0); w.i32(0); w.i32(0); w.i32(0); w.i32(-1); w.u32(0xff000000);
        });
        // e still holds its defaults after the refused read above, so 13 below is the size kept in
        // place of the stored 0.
        QVERIFY(rec::readFrom(e, odd));
        QCOMPARE(e.text(), QString());
        QCOMPARE(e.font().pointSize(), 13);
    }

    void textRect()
    {
        Explain e;
        e.setText(QStringLiteral("abc"));
        e.setPos(100, 50);
        const QFontMetrics fm(e.font());
        const int w = fm.horizontalAdvance(e.text()), h = fm.height();
        // The box is centred on x with whole-number halving and reaches from 10 above the text to
        // 10 below y. With w = 21 it starts at 100 - 10 - 4 = 86 and is 29 wide.
        QCOMPARE(e.textRect(), QRectF(100 - w / 2 - 4, 50 - h - 10, w + 8, h + 20));
    }

    void emptyNoteNotPainted()
    {
        Explain e;
        e.setText(QString());
        // A selected note painted with true gets a frame in highlightAndFrame, so this shows that
        // an empty text suppresses the frame as well as the text.
        e.select();
        PaintRecorder dev;
        {
            QPainter p(&dev);
            e.paint(&p, plot(), true);
        }
        QVERIFY(dev.ops().isEmpty());
    }

    // The whole text stays inside the plot: moved right at the left edge, left at the right.
    void horizontalPlacement_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("edge"); // -1 left, 0 inside, 1 right
        QTest::newRow("inside") << 300.0 << 0;
        QTest::newRow("left edge") << 104.0 << -1;
        QTest::newRow("right edge") << 496.0 << 1;
    }
    void horizontalPlacement()
    {
        QFETCH(double, x);
        QFETCH(int, edge);
        Explain e;
        e.setText(QStringLiteral("Cavity"));
        e.setPos(x, 200);
        PaintRecorder dev;
        int w = 0;
        {
            QPainter p(&dev);
            // Measuring through the painter uses the recorder's own font metrics, the ones in
            // force when the text is drawn.
            p.setFont(e.font());
            w = p.fontMetrics().horizontalAdvance(e.text());
            e.paint(&p, plot(), false);
        }
        // With more than 20 pixels of text, half the width exceeds the 4 pixels between x and the
        // edge in the 104 and 496 rows, so both really need shifting.
        QVERIFY(w > 20);
        const QList<PaintOp> texts = dev.ops(PaintOp::Text);
        QCOMPARE(texts.size(), 1);
        // Glyph advances are fractional: the text may sit up to a pixel off the whole-pixel box.
        const double left = edge < 0 ? 100 : edge > 0 ? 500 - w : x - w / 2;
        QVERIFY(qAbs(texts[0].textPos.x() - left) < 1.0);
        QCOMPARE(texts[0].pen.color(), QColor(0, 0, 255));
    }

    void highlightAndFrame()
    {
        Explain e;
        e.setText(QStringLiteral("Note"));
        e.setColor(0xffff0000);
        e.setPos(300, 200);
        PaintRecorder dev;
        {
            QPainter p(&dev);
            e.paint(&p, plot(), false);
            e.select();
            e.paint(&p, plot(), true);
        }
        const QList<PaintOp> texts = dev.ops(PaintOp::Text);
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts[0].pen.color(), QColor(255, 0, 0));
        QCOMPARE(texts[1].pen.color(), QColor(0, 0, 255));
        const QList<PaintOp> rects = dev.ops(PaintOp::Rect);
        // One rectangle for two paints: the unselected pass draws no frame.
        QCOMPARE(rects.size(), 1);
        QCOMPARE(rects[0].pen.style(), Qt::DashLine);
        QCOMPARE(rects[0].pen.color(), QColor(Qt::white));
        const QFontMetrics fm(e.font(), &dev);
        const int w = fm.horizontalAdvance(e.text()), h = fm.height();
        // The frame ends at the note's y: its top is 200 - h - 3 and its height h + 3.
        QCOMPARE(rects[0].rect, QRectF(300 - w / 2 - 1, 200 - h - 3, w + 1, h + 3));
    }
};

MIRDALE_TEST(TestExplain)
#include "tst_explain.moc"
