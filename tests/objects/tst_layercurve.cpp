/*
 * Checks the picked line (LayerCurve) and the amplitude list (LayerPointList): how points go in,
 * how both are saved and read back, and what the line paints. Points are compared as plain lists
 * of pairs, which fill() puts in and pairsOf() reads out. A slot ending in _data runs before the
 * slot of the same name and hands it rows, which QFETCH picks up by column name. Record tests
 * build the expected bytes field by field, so they fix the order and width of the stored fields.
 * Drawing tests paint on a PaintRecorder and look at the recorded polylines instead of at pixels.
 */
#include "RecordUtil.h"
#include "support/PaintRecorder.h"
#include "support/TestRegistry.h"

#include "core/DrawParam.h"
#include "core/LayerCurve.h"
#include "core/LayerPointList.h"

#include <QPainter>
#include <QtTest>

using Pairs = QList<QPair<int, int>>;
// QFETCH takes table values out of a QVariant, so the type has to be known to the meta-type
// system. The alias is needed too: the comma inside QPair<int, int> would split the macro's
// argument in two.
Q_DECLARE_METATYPE(Pairs)

namespace {
Pairs pairsOf(const LayerCurve &c)
{
    Pairs out;
    for (int i = 0; i < c.count(); ++i)
        out << qMakePair(c.at(i)->scan(), c.at(i)->sample());
    return out;
}

// The cast cuts off fractions, so lists compared this way should hold whole values; 2.5 would read
// as 2.
Pairs pairsOf(const LayerPointList &l)
{
    Pairs out;
    for (int i = 0; i < l.count(); ++i)
        out << qMakePair(l.at(i)->scan(), int(l.at(i)->value()));
    return out;
}

// Goes through append(), which takes points as they come. Tests rely on that to set up unsorted
// scans and duplicates, which insert() would not let through.
void fill(LayerCurve &c, const Pairs &p)
{
    for (const auto &x : p)
        c.append(x.first, x.second);
}

// LayerPoint takes the value first and the scan second, the reverse of the pair.
void fill(LayerPointList &l, const Pairs &p)
{
    for (const auto &x : p)
        l.append(new LayerPoint(float(x.second), x.first));
}

// Scan 0 lies at x 100 and sample 0 at y 50. Trace width and sample height keep their defaults, so
// tests whose numbers depend on them set their own.
DrawParam plainParam()
{
    DrawParam dp;
    dp.setOrigin(100, 50);
    dp.setBeginScan(0);
    dp.setEndScan(1000);
    dp.setXRange(100, 900);
    dp.setYRange(50, 550);
    return dp;
}
} // namespace

class TestLayerCurve : public QObject {
    Q_OBJECT
private slots:
    // The line and the amplitude list share the sorted-insert rule.
    void sortedInsert_data()
    {
        QTest::addColumn<Pairs>("before");
        QTest::addColumn<int>("scan");
        QTest::addColumn<Pairs>("after");
        const Pairs three{{3, 30}, {4, 40}, {5, 50}};
        QTest::newRow("into empty") << Pairs{} << 7 << Pairs{{7, 99}};
        QTest::newRow("appends") << three << 10 << Pairs{{3, 30}, {4, 40}, {5, 50}, {10, 99}};
        QTest::newRow("prepends") << three << 1 << Pairs{{1, 99}, {3, 30}, {4, 40}, {5, 50}};
        QTest::newRow("overwrites") << three << 4 << Pairs{{3, 30}, {4, 99}, {5, 50}};
        QTest::newRow("overwrites last") << three << 5 << Pairs{{3, 30}, {4, 40}, {5, 99}};
        // insert() overwrites a scan that exists or extends the line at either end, but never
        // fills a hole: 4 lies between 3 and 5 and is dropped. insertFrom() below does fill such
        // holes.
        QTest::newRow("gap adds nothing") << Pairs{{3, 30}, {5, 50}} << 4 << Pairs{{3, 30}, {5, 50}};
    }
    void sortedInsert()
    {
        QFETCH(Pairs, before);
        QFETCH(int, scan);
        QFETCH(Pairs, after);
        LayerCurve c;
        fill(c, before);
        c.insert(scan, 99);
        QCOMPARE(pairsOf(c), after);

        // The same rows run against the list, with 99 as a float value, so a change of the rule in
        // just one of the two classes fails here.
        LayerPointList l;
        fill(l, before);
        LayerPoint p(99.f, scan);
        l.insert(&p);
        QCOMPARE(pairsOf(l), after);
    }

    void mergeInsertsInOrder()
    {
        LayerCurve line, stroke;
        fill(line, {{0, 10}, {1, 11}, {2, 12}, {3, 13}});
        fill(stroke, {{2, 40}, {4, 41}, {3, 42}}); // 4 appends before 3 overwrites
        // Scan 2 turns from 12 to 40, scan 4 is appended with 41, and scan 3 then turns from 13 to
        // 42. The line stays sorted although the stroke is not.
        line.merge(stroke);
        QCOMPARE(pairsOf(line), (Pairs{{0, 10}, {1, 11}, {2, 40}, {3, 42}, {4, 41}}));
    }

    void insertFrom_data()
    {
        QTest::addColumn<Pairs>("before");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("scan");
        QTest::addColumn<int>("index");
        QTest::addColumn<Pairs>("after");
        const Pairs l{{5, 1}, {6, 2}, {8, 3}};
        // The search skips 5 and 6, stops at 8 as the first scan not below 7, and puts the new
        // point at its index, 2. The returned index is that of the point inserted or set.
        QTest::newRow("inserts before greater") << l << 0 << 7 << 2 << Pairs{{5, 1}, {6, 2}, {7, 9}, {8, 3}};
        QTest::newRow("sets equal") << l << 0 << 6 << 1 << Pairs{{5, 1}, {6, 9}, {8, 3}};
        QTest::newRow("appends past end") << l << 1 << 20 << 3 << Pairs{{5, 1}, {6, 2}, {8, 3}, {20, 9}};
        // With start equal to the count there is nothing to compare with, so scan 1 lands behind
        // 8. Sorted order therefore depends on the caller passing a fitting start.
        QTest::newRow("start at count appends") << l << 3 << 1 << 3 << Pairs{{5, 1}, {6, 2}, {8, 3}, {1, 9}};
        // A start past the count changes nothing and comes back as the result, here 4.
        QTest::newRow("start beyond count") << l << 4 << 7 << 4 << l;
        // Points before start are not looked at: the 5 at index 0 is missed, and a second 5 goes
        // in before 8. A start that is too high can thus create duplicates.
        QTest::newRow("start skips earlier") << l << 2 << 5 << 2 << Pairs{{5, 1}, {6, 2}, {5, 9}, {8, 3}};
    }
    void insertFrom()
    {
        QFETCH(Pairs, before);
        QFETCH(int, start);
        QFETCH(int, scan);
        QFETCH(int, index);
        QFETCH(Pairs, after);
        LayerPointList l;
        fill(l, before);
        // This call does the insertion as well as giving the index, so it has to come before the
        // list is compared.
        QCOMPARE(l.insertFrom(start, scan, 9.f), index);
        QCOMPARE(pairsOf(l), after);
    }

    void listOperations()
    {
        LayerPointList a;
        fill(a, {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
        // Both ends belong to the range: 1 and 2 change, 0 and 3 keep their values.
        a.setValueInRange(1, 2, 7.f);
        QCOMPARE(pairsOf(a), (Pairs{{0, 1}, {1, 7}, {2, 7}, {3, 4}}));
        // An index outside 0 to count - 1 gives a null pointer, as does a scan that findByScan()
        // cannot find, so callers have to test the result.
        QVERIFY(!a.at(-1) && !a.at(4));
        QCOMPARE(a.findByScan(3)->value(), 4.f);
        QVERIFY(!a.findByScan(9));

        LayerPointList b;
        // This point must be gone after copyFrom(), which replaces the content where reading a
        // record adds to it.
        fill(b, {{9, 9}});
        b.copyFrom(a);
        QCOMPARE(pairsOf(b), pairsOf(a));
        // The points must be separate objects, or a change in one list would show up in the other.
        QVERIFY(b.at(0) != a.at(0));
    }

    void fillScans_data()
    {
        QTest::addColumn<Pairs>("before");
        QTest::addColumn<int>("scanCount");
        QTest::addColumn<Pairs>("after");
        // The result has one point for each scan from 0 to scanCount - 1. Scan 0 has no point
        // before it and gets 50, scan 2 repeats the 30 of scan 1, and scan 3 keeps its -1 because
        // an unpicked point counts as present.
        QTest::newRow("gaps take previous") << Pairs{{1, 30}, {3, -1}} << 4
                                            << Pairs{{0, 50}, {1, 30}, {2, 30}, {3, -1}};
        QTest::newRow("empty line") << Pairs{} << 3 << Pairs{{0, 50}, {1, 50}, {2, 50}};
        QTest::newRow("later duplicate wins") << Pairs{{0, 5}, {1, 6}, {1, 7}} << 2 << Pairs{{0, 5}, {1, 7}};
        // With 3 slots just scans 0 to 2 are kept, so -2, 6 and 3 go. Scan 0 gets 50, not the 7 of
        // scan -2: dropped points do not serve as the previous value.
        QTest::newRow("out of range dropped") << Pairs{{-2, 7}, {1, 30}, {6, 9}, {3, 8}} << 3
                                              << Pairs{{0, 50}, {1, 30}, {2, 30}};
        // A count of 0 leaves the line as it was instead of emptying it.
        QTest::newRow("no slots") << Pairs{{0, 5}} << 0 << Pairs{{0, 5}};
    }
    void fillScans()
    {
        QFETCH(Pairs, before);
        QFETCH(int, scanCount);
        QFETCH(Pairs, after);
        LayerCurve c;
        fill(c, before);
        c.fillScans(scanCount);
        QCOMPARE(pairsOf(c), after);
    }

    void boundingRect()
    {
        LayerCurve c;
        c.append(5, 7);
        // One point is not enough for a box. The corners (0, 0) and (-1, -1) are Qt's null
        // rectangle, so contains() fails even for the point itself.
        QCOMPARE(c.boundingRect(), QRect(QPoint(0, 0), QPoint(-1, -1)));
        QVERIFY(!c.contains(QPoint(5, 7)));
        QVERIFY(!c.isValid());

        // Unpicked points widen nothing, except the first which seeds the box.
        LayerCurve d;
        fill(d, {{2, -1}, {3, 40}, {4, -1}, {9, 20}});
        QCOMPARE(d.boundingRect(), QRect(QPoint(2, -1), QPoint(9, 40)));
        LayerCurve e;
        // The -5 counts as unpicked just like -1, so the top edge stays at 30 and does not move up
        // to -5.
        fill(e, {{2, 30}, {3, -5}, {6, 45}});
        QCOMPARE(e.boundingRect(), QRect(QPoint(2, 30), QPoint(6, 45)));
        // QRect counts its right and bottom edges as inside, so the corner (6, 45) is a hit and x
        // 7 is the first miss.
        QVERIFY(e.contains(QPoint(6, 45)));
        QVERIFY(!e.contains(QPoint(7, 45)));
    }

    void copyFromKeepsFlags()
    {
        LayerCurve a, b;
        fill(a, {{0, 1}, {1, 2}});
        a.setPen(0xff123456, 3);
        a.setShowNodes(true);
        // Selected before the copy, while a is not, to show that copyFrom() leaves the target's
        // own selection alone. Points, colour and width are taken over; the node display is not.
        b.select();
        b.copyFrom(a);
        QCOMPARE(pairsOf(b), pairsOf(a));
        QCOMPARE(b.color(), QRgb(0xff123456));
        QCOMPARE(b.width(), 3);
        QVERIFY(!b.showNodes());
        QVERIFY(b.isSelected());
    }

    void curveRecord()
    {
        LayerCurve empty;
        empty.setPen(0xffff0000, 2);
        QCOMPARE(rec::bytesOf(empty), rec::build([](BinWriter &w) { w.u32(0xffff0000); w.i32(2); w.i32(0); }));
        // The header is colour, width and count at 4 bytes each. Each point adds 8, so the
        // three-point line below takes 12 + 3 * 8 = 36 bytes.
        QCOMPARE(rec::bytesOf(empty).size(), 12);

        LayerCurve c;
        // 70000 does not fit 16 bits and -1 needs a sign, so a narrower or unsigned field would
        // break the comparison.
        fill(c, {{0, 12}, {1, -1}, {70000, 3}});
        c.setPen(0x80010203, 4);
        const QByteArray bytes = rec::bytesOf(c);
        QCOMPARE(bytes, rec::build([](BinWriter &w) {
                     w.u32(0x80010203); w.i32(4); w.i32(3);
                     w.i32(0); w.i32(12); w.i32(1); w.i32(-1); w.i32(70000); w.i32(3);
                 }));

        // Reading appends to what is there and takes colour and width.
        LayerCurve back;
        back.append(-5, 1);
        QVERIFY(rec::readFrom(back, bytes));
        QCOMPARE(pairsOf(back), (Pairs{{-5, 1}, {0, 12}, {1, -1}, {70000, 3}}));
        QCOMPARE(back.color(), QRgb(0x80010203));
        QCOMPARE(back.width(), 4);

        // A count below 1 reads no entries.
        LayerCurve neg;
        // A negative count is no failure: the read succeeds and the line stays empty.
        QVERIFY(rec::readFrom(neg, rec::build([](BinWriter &w) { w.u32(1); w.i32(1); w.i32(-4); })));
        QCOMPARE(neg.count(), 0);
    }

    void pointListRecord()
    {
        LayerPointList l;
        fill(l, {{0, 3}, {7, -1}});
        const QByteArray bytes = rec::bytesOf(l);
        // Here the value comes before the scan, unlike in the curve record, and there is no colour
        // or width in front of the count.
        QCOMPARE(bytes, rec::build([](BinWriter &w) { w.i32(2); w.f32(3); w.i32(0); w.f32(-1); w.i32(7); }));
        LayerPointList back;
        fill(back, {{1, 1}});
        QVERIFY(rec::readFrom(back, bytes));
        // Read points go behind the existing ones without sorting, so scan 0 follows scan 1.
        QCOMPARE(pairsOf(back), (Pairs{{1, 1}, {0, 3}, {7, -1}}));

        LayerPoint p(2.5f, 9), q;
        QCOMPARE(rec::bytesOf(p), rec::build([](BinWriter &w) { w.f32(2.5f); w.i32(9); }));
        QVERIFY(rec::readFrom(q, rec::bytesOf(p)));
        QCOMPARE(q.value(), 2.5f);
        QCOMPARE(q.scan(), 9);
    }

    // Every cut of a record and a count larger than the data fail without a change.
    void damagedRecordsFailCleanly()
    {
        LayerCurve c;
        fill(c, {{0, 12}, {1, 13}, {2, 14}});
        const QByteArray curveBytes = rec::bytesOf(c);
        for (int n = 0; n < curveBytes.size(); ++n) {
            LayerCurve back;
            // From 8 bytes on, a cut still holds a whole colour and width. The odd pen shows
            // whether the reader stores them before it knows that the rest is there.
            back.setPen(0xff000001, 9);
            QVERIFY2(!rec::readFrom(back, curveBytes.left(n)), qPrintable(QString::number(n)));
            QCOMPARE(back.count(), 0);
            QCOMPARE(back.color(), QRgb(0xff000001));
            QCOMPARE(back.width(), 9);
        }
        LayerCurve huge;
        // The count claims 0x7fffffff points while the data hold one. At 8 bytes a point the size
        // would overflow 32 bits, so a length check in 32-bit arithmetic could be fooled.
        QVERIFY(!rec::readFrom(huge, rec::build([](BinWriter &w) { w.u32(1); w.i32(1); w.i32(0x7fffffff); w.i32(0); w.i32(0); })));
        QCOMPARE(huge.count(), 0);

        LayerPointList l;
        fill(l, {{0, 1}, {1, 2}});
        const QByteArray listBytes = rec::bytesOf(l);
        for (int n = 0; n < listBytes.size(); ++n) {
            LayerPointList back;
            QVERIFY(!rec::readFrom(back, listBytes.left(n)));
            QCOMPARE(back.count(), 0);
        }
        LayerPointList hugeList;
        // 0x10000000 * 8 is 0x80000000, one more than the largest signed 32-bit number, so such a
        // product would turn negative.
        QVERIFY(!rec::readFrom(hugeList, rec::build([](BinWriter &w) { w.i32(0x10000000); w.f32(1); w.i32(0); })));
        QCOMPARE(hugeList.count(), 0);
    }

    void drawVertices_data()
    {
        QTest::addColumn<bool>("nodes");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("vertices");
        QTest::addColumn<int>("penWidth");
        QTest::newRow("thick line") << false << 5 << 5 << 4;
        // In node mode the polyline has the first point and then four vertices for the X of each
        // second point, 1 + 4 * (points / 2): 5 points give 1 + 4 * 2 = 9, and 4 points give the
        // same.
        QTest::newRow("nodes of 5 points") << true << 5 << 9 << 1;
        QTest::newRow("nodes of 4 points") << true << 4 << 9 << 1;
        QTest::newRow("nodes of 2 points") << true << 2 << 5 << 1;
    }
    void drawVertices()
    {
        QFETCH(bool, nodes);
        QFETCH(int, points);
        QFETCH(int, vertices);
        QFETCH(int, penWidth);
        LayerCurve c;
        for (int i = 0; i < points; ++i)
            c.append(i * 10, 20 + i);
        c.setShowNodes(nodes);
        // The width 7 must not reach the painter: a plain line is drawn 4 wide and node marks 1
        // wide.
        c.setPen(0x4000ff00, 7);
        PaintRecorder dev;
        {
            // The inner block ends the painter before the recorded operations are read.
            QPainter p(&dev);
            c.draw(&p, plainParam());
        }
        const QList<PaintOp> polys = dev.ops(PaintOp::Polyline);
        QCOMPARE(polys.size(), 1);
        QCOMPARE(polys[0].points.size(), vertices);
        QCOMPARE(polys[0].pen.width(), penWidth);
        QCOMPARE(polys[0].pen.color(), QColor(0, 255, 0)); // alpha ignored
        QCOMPARE(polys[0].pen.capStyle(), Qt::SquareCap);
        QCOMPARE(polys[0].points[0], QPointF(99, 69)); // one pixel up and left
    }

    void drawNodeMarks()
    {
        LayerCurve c;
        c.append(0, 0);
        c.append(2, 10);
        c.setShowNodes(true);
        DrawParam dp = plainParam();
        dp.setTraceWidth(1.5f);
        dp.setSampleHeight(0.5f);
        PaintRecorder dev;
        {
            QPainter p(&dev);
            c.draw(&p, dp);
        }
        // Point 1 at x = 100 + 3 - 1 = 102, y = 50 + 5 - 1 = 54; its X 3 pixels each way.
        const QPolygonF expect(QVector<QPointF>{QPointF(99, 49), QPointF(99, 51), QPointF(105, 57), QPointF(105, 51), QPointF(99, 57)});
        // The first vertex is point 0 at (100 - 1, 50 - 1). The X then runs top left, bottom
        // right, top right, bottom left in the same polyline, so its right side is drawn as well.
        QCOMPARE(dev.ops(PaintOp::Polyline)[0].points, expect);
    }

    // The node marks of the ground line are as large in a wiggle view, whose
    // traces are many pixels wide, as in an image view.
    void nodeMarksKeepTheirSize_data()
    {
        QTest::addColumn<float>("traceWidth");
        QTest::newRow("image") << 0.5f;
        QTest::newRow("wiggle") << 20.f;
    }
    void nodeMarksKeepTheirSize()
    {
        QFETCH(float, traceWidth);
        LayerCurve c;
        c.append(0, 0);
        c.append(4, 10);
        c.setShowNodes(true);
        DrawParam dp = plainParam();
        dp.setTraceWidth(traceWidth);
        PaintRecorder dev;
        {
            QPainter p(&dev);
            c.draw(&p, dp);
        }
        const QPolygonF poly = dev.ops(PaintOp::Polyline)[0].points;
        QCOMPARE(poly.size(), 5);
        // Differences between vertices drop the centre, which moves with the trace width. Three
        // pixels each way make a diagonal of 6 by 6 at both widths.
        QCOMPARE(poly[2] - poly[1], QPointF(6, 6));
        QCOMPARE(poly[4] - poly[3], QPointF(-6, 6));
    }

    void shortLineDrawsNothing()
    {
        LayerCurve c;
        c.append(3, 3);
        PaintRecorder dev;
        {
            QPainter p(&dev);
            c.draw(&p, plainParam());
        }
        // ops() without a kind covers all recorded operations, so a stray dot or mark would fail
        // too.
        QVERIFY(dev.ops().isEmpty());
    }
};

// A Q_OBJECT class defined in a .cpp file needs its .moc file included after it, or its
// meta-object code is missing when linking.
MIRDALE_TEST(TestLayerCurve)
#include "tst_layercurve.moc"
