/*
 * Checks Layer: its stored record, the times and thicknesses worked out from its picked line, its
 * velocity and design segments, its chainage and its copying. The helpers build segments, lines
 * and the expected record bytes, which are compared with rec::bytesOf and fed to rec::readFrom. In
 * the calculations a picked line gives times, and times with velocities and a reference layer give
 * thicknesses. Velocity and design segments are separate lists of the same LayerSegment type, and
 * changing one must leave the other alone.
 */
#include "RecordUtil.h"
#include "support/TestRegistry.h"

#include "core/Layer.h"
#include "core/Local8Bit.h"

#include <QtTest>

namespace {
using SegList = QList<LayerSegment>;

// The negative error comes before the positive one here, as in setDesignThick and designAt.
LayerSegment seg(int b, int e, double v = 0.1, qint16 design = 0, qint16 errN = 0, qint16 errP = 0)
{
    LayerSegment s;
    s.beginScan = b;
    s.endScan = e;
    s.velocity = v;
    s.designThick = design;
    s.errorN = errN;
    s.errorP = errP;
    return s;
}

// Appends scans 0 to n - 1 without clearing, so a layer that already has points keeps them;
// chainage uses this to get from 1 point to 11.
void denseLine(Layer &l, int n, int sample = 10)
{
    for (int i = 0; i < n; ++i)
        l.appendCurvePoint(i, sample);
}

QList<float> valuesOf(const LayerPointList &list)
{
    QList<float> out;
    for (int i = 0; i < list.count(); ++i)
        out << list.at(i)->value();
    return out;
}

QList<int> scansOf(const LayerPointList &list)
{
    QList<int> out;
    for (int i = 0; i < list.count(); ++i)
        out << list.at(i)->scan();
    return out;
}

void text(BinWriter &w, const QString &s) { local8::writeText(w, s); }

// A list takes 4 + 8 x count bytes, so an empty one is still four bytes long.
void points(BinWriter &w, const QList<QPair<float, int>> &p)
{
    w.i32(p.size());
    for (const auto &x : p) {
        w.f32(x.first);
        w.i32(x.second);
    }
}

void segment(BinWriter &w, const LayerSegment &s)
{
    w.i32(s.beginScan);
    w.i32(s.endScan);
    w.i16(s.designThick);
    // errorP is stored before errorN, the reverse of seg()'s arguments and of the layer's own
    // error pair in visibleRecord. Swapping the two would go unnoticed wherever both values are
    // equal.
    w.i16(s.errorP);
    w.i16(s.errorN);
    // Two filler bytes bring the part before the velocity to 16 bytes and the whole segment to 24,
    // the size used in the length sums below.
    w.i16(0);
    w.f64(s.velocity);
}

// A visible layer's record, field by field in stored order.
QByteArray visibleRecord(qint16 errorN = 7, qint16 evalLength = 20)
{
    return rec::build([&](BinWriter &w) {
        // The flags are visible, has thickness and has velocity, in that order. A record whose
        // first flag is 0 ends after these three bytes.
        w.u8(1); w.u8(1); w.u8(0);
        w.u32(0xff112233); w.i32(2); w.i32(3);
        // Pairs of scan and sample, after the line's colour, width and point count. The sample -1
        // marks a scan without a pick.
        w.i32(0); w.i32(10); w.i32(1); w.i32(11); w.i32(2); w.i32(-1);
        text(w, QStringLiteral("3"));
        text(w, QStringLiteral("层号:"));
        w.i32(2);
        text(w, QStringLiteral("第1层"));
        w.i32(12); w.f32(345.5f); w.i32(13); w.f32(10.25f);
        w.u32(0xff445566);
        w.i32(4);
        // The counts of velocity and design segments, one byte each. They stand well ahead of the
        // segments themselves, which close the record, so a reader has to hold on to them while it
        // reads the lists in between.
        w.u8(2); w.u8(1);
        w.i16(errorN); w.i16(8);
        points(w, {{100.f, 0}, {-200.f, 1}, {-1.f, 2}});
        points(w, {{1.f, 0}, {1.5f, 1}, {0.f, 2}});
        points(w, {});
        points(w, {{0.1f, 0}, {0.1f, 1}, {0.1f, 2}});
        // Design thickness and evaluation length; the errors that belong to the thickness were
        // already written before the lists.
        w.i16(120); w.i16(evalLength);
        segment(w, seg(0, 1, 0.12, 120, 7, 8));
        segment(w, seg(2, 2, 0.2, 120, 7, 8));
        segment(w, seg(0, 2, 0.0, 150, 9, 10));
    });
}
} // namespace

class TestLayer : public QObject {
    Q_OBJECT
private slots:
    void defaults()
    {
        Layer l;
        QVERIFY(!l.isVisible() && !l.isLineMode() && !l.hasThick() && !l.hasVelocity());
        QCOMPARE(l.colorIndex(), 1);
        QCOMPARE(l.color(), QRgb(0xffff0000));
        QCOMPARE(l.nodeSize(), 3);
        QCOMPARE(l.customColor(), QRgb(0xff00ffff));
        QVERIFY(l.showLabel());
        QCOMPARE(l.pegRange().showInter, 5);
        QCOMPARE(l.font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(l.font().pointSize(), 11);
        // The outputs come in the order design, negative error, positive error.
        qint16 d, n, p;
        l.designThick(&d, &n, &p);
        QCOMPARE(d, qint16(100));
        QCOMPARE(n, qint16(5));
        QCOMPARE(p, qint16(5));
        QCOMPARE(l.evalLength(), qint16(5));
        l.setLineMode(true);
        QVERIFY(!l.curve().showNodes());
        l.setLineMode(false);
        QVERIFY(l.curve().showNodes());
    }

    // Indexes 0 to 4 have colours of their own; the rows for 7 and -1 show that an index outside
    // that range falls back to cyan.
    void colors_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<uint>("rgb");
        QTest::newRow("green") << 0 << 0xff00ff00u;
        QTest::newRow("red") << 1 << 0xffff0000u;
        QTest::newRow("blue") << 2 << 0xff0000ffu;
        QTest::newRow("yellow") << 3 << 0xffffff00u;
        QTest::newRow("magenta") << 4 << 0xffff00ffu;
        QTest::newRow("7 cyan") << 7 << 0xff00ffffu;
        QTest::newRow("-1 cyan") << -1 << 0xff00ffffu;
    }
    void colors()
    {
        QFETCH(int, index);
        QFETCH(uint, rgb);
        Layer l;
        l.setColorIndex(index);
        QCOMPARE(l.color(), QRgb(rgb));
        // Setting a custom colour also puts it in use, so it wins over the index from here on.
        l.setCustomColor(0xff123456);
        QCOMPARE(l.color(), QRgb(0xff123456));
    }

    void invisibleRecordIsThreeBytes()
    {
        Layer l;
        denseLine(l, 4);
        l.setVelocity(0.1);
        // The four points are dropped because the layer is not visible. The explicit length is
        // needed since the first byte is zero and would otherwise end the literal.
        QCOMPARE(rec::bytesOf(l), QByteArray("\x00\x00\x01", 3));

        Layer back;
        back.setVisible(true);
        qint64 used = 0;
        // Only the three flag bytes are consumed; "more" stands for whatever comes next in the
        // stream and must be left for the next reader.
        QVERIFY(rec::readFrom(back, QByteArray("\x00\x01\x01more", 7), &used));
        QCOMPARE(used, 3);
        QVERIFY(!back.isVisible());
        QVERIFY(back.hasThick() && back.hasVelocity());
    }

    void visibleRecordRoundTrip()
    {
        const QByteArray bytes = visibleRecord();
        // Flags 3, line 12 + 3 x 8, texts 4+2, 4+6, 4+6, colour index 4, chainage 16,
        // custom colour 4, node size 4, counts 2, errors 4, lists 4+24, 4+24, 4, 4+24,
        // design 2, evaluation 2, segments 3 x 24.
        QCOMPARE(bytes.size(), 3 + 36 + 6 + 10 + 10 + 4 + 16 + 4 + 4 + 2 + 4 + 28 + 28 + 4 + 28 + 2 + 2 + 72);

        Layer l;
        qint64 used = 0;
        QVERIFY(rec::readFrom(l, bytes, &used));
        QCOMPARE(used, qint64(bytes.size()));
        QCOMPARE(rec::bytesOf(l), bytes);

        QVERIFY(l.isVisible() && l.hasThick() && !l.hasVelocity());
        QCOMPARE(l.pointCount(), 3);
        QCOMPARE(l.curve().color(), QRgb(0xff112233));
        QCOMPARE(l.curve().width(), 2);
        QCOMPARE(l.labelText(), QStringLiteral("3"));
        QCOMPARE(l.name(), QStringLiteral("第1层"));
        QCOMPARE(l.colorIndex(), 2);
        QCOMPARE(l.customColor(), QRgb(0xff445566));
        // The custom colour is read but not put in use, so color() still follows index 2, which is
        // blue.
        QVERIFY(!l.customColorInUse());
        QCOMPARE(l.color(), QRgb(0xff0000ff));
        QCOMPARE(l.nodeSize(), 4);
        const PegRange peg = l.pegRange();
        QCOMPARE(peg.beginPeg, 12);
        QCOMPARE(peg.beginPegAdd, 345.5f);
        QCOMPARE(peg.endPeg, 13);
        QCOMPARE(peg.endPegAdd, 10.25f);
        qint16 d, n, p;
        l.designThick(&d, &n, &p);
        QCOMPARE(d, qint16(120));
        QCOMPARE(n, qint16(7));
        QCOMPARE(p, qint16(8));
        QCOMPARE(l.evalLength(), qint16(20));
        QCOMPARE(valuesOf(l.ampList()), (QList<float>{100.f, -200.f, -1.f}));
        QCOMPARE(valuesOf(l.timeList()), (QList<float>{1.f, 1.5f, 0.f}));
        // The thickness flag and the thickness list are stored independently: the flag is set here
        // while the list is empty.
        QCOMPARE(l.thickList().count(), 0);
        QCOMPARE(l.velocitySegments(), (SegList{seg(0, 1, 0.12, 120, 7, 8), seg(2, 2, 0.2, 120, 7, 8)}));
        QCOMPARE(l.designSegments(), (SegList{seg(0, 2, 0.0, 150, 9, 10)}));
    }

    void readAppendsAndMendsDefaults()
    {
        Layer l;
        l.appendCurvePoint(-1, 5);
        l.setCustomColor(0xff000000);
        l.setVelocitySegments({seg(40, 50)});
        l.setDesignSegments({seg(40, 50), seg(60, 70)});
        // The stored error 0 and evaluation length -3 are not usable and become the default 5.
        // Points are added to those present, whereas both segment lists are replaced: one velocity
        // segment becomes the two stored, and two design segments become one.
        QVERIFY(rec::readFrom(l, visibleRecord(0, -3)));
        QCOMPARE(l.pointCount(), 4); // appended to the existing point
        QCOMPARE(l.curve().at(0)->scan(), -1);
        qint16 n;
        // Outputs that are not wanted may be null.
        l.designThick(nullptr, &n, nullptr);
        QCOMPARE(n, qint16(5));
        QCOMPARE(l.evalLength(), qint16(5));
        QVERIFY(l.customColorInUse()); // the stored value does not change the in-use flag
        QCOMPARE(l.velocitySegmentCount(), 2);
        QCOMPARE(l.designSegments().size(), 1);
    }

    // A stored segment count is one byte: the 256th segment is refused.
    void segmentListsHoldAtMost255()
    {
        Layer l;
        // The line must be long enough for scans 550 and 551, so that the 256th segment can fail
        // on the count alone.
        denseLine(l, 600);
        // An empty text takes five bytes, its length and one closing byte; countAt below counts
        // the caption that way.
        l.setLabelCaption(QString());
        l.setVisible(true);
        for (int i = 0; i < 255; ++i)
            QVERIFY(l.addVelocitySegment(2 * i, 2 * i + 1, 0.1));
        QVERIFY(!l.addVelocitySegment(550, 551, 0.1));
        QCOMPARE(l.velocitySegmentCount(), 255);

        SegList many;
        // One-scan segments such as 3 to 3 are accepted when a whole list is set, although
        // addVelocitySegment refuses equal ends.
        for (int i = 0; i < 256; ++i)
            many << seg(i, i);
        // A list that is too long is refused as a whole; the checks below show that neither list
        // changed.
        QVERIFY(!l.setDesignSegments(many));
        QVERIFY(!l.setVelocitySegments(many));
        QCOMPARE(l.velocitySegmentCount(), 255);
        QCOMPARE(l.designSegments().size(), 0);
        many.removeLast();
        QVERIFY(l.setDesignSegments(many));

        const QByteArray bytes = rec::bytesOf(l);
        // Adds up the fields ahead of the two count bytes: flags, line head, 600 points of 8
        // bytes, label text, caption, colour index, name, chainage, custom colour and node size.
        const int countAt = 3 + 12 + 8 * 600 + 5 + 5 + 4 + 5 + 16 + 4 + 4;
        QCOMPARE(quint8(bytes[countAt]), quint8(255));
        QCOMPARE(quint8(bytes[countAt + 1]), quint8(255));
        // After the counts come 4 bytes of errors, four empty lists of 4 bytes, 4 bytes of design
        // thickness and evaluation length, then 255 segments in each of the two lists.
        QCOMPARE(bytes.size(), countAt + 2 + 4 + 4 * 4 + 4 + 255 * 24 * 2);
        Layer back;
        QVERIFY(rec::readFrom(back, bytes));
        QCOMPARE(back.velocitySegments(), l.velocitySegments());
        QCOMPARE(back.designSegments(), many);
    }

    void damagedRecordsFailCleanly()
    {
        const QByteArray bytes = visibleRecord();
        Layer ref;
        denseLine(ref, 2);
        ref.setName(QStringLiteral("keep"));
        // Made visible because a hidden layer's record is only three bytes and would not show a
        // changed point or name.
        const QByteArray before = [&] { Layer t; t.copyFrom(ref); t.setVisible(true); return rec::bytesOf(t); }();
        for (int n = 0; n < bytes.size(); ++n) {
            Layer l;
            l.copyFrom(ref);
            l.setVisible(true);
            // Each cut must fail and leave the layer byte for byte as it was, so nothing may be
            // stored in it, not even appended points, before the whole record has been read.
            QVERIFY2(!rec::readFrom(l, bytes.left(n)), qPrintable(QString::number(n)));
            QCOMPARE(rec::bytesOf(l), before);
        }

        // Counts and lengths beyond the bytes left.
        const int lineCountAt = 3 + 8;
        const int labelLenAt = 3 + 36;
        // Sums to 99, the offset of the amplitude list's count. Any change to the texts in
        // visibleRecord moves it.
        const int ampCountAt = 3 + 36 + 6 + 10 + 10 + 4 + 16 + 4 + 4 + 2 + 4;
        for (int at : {lineCountAt, labelLenAt, ampCountAt}) {
            QByteArray bad = bytes;
            rec::put<qint32>(bad, at, 0x7ffffff0);
            Layer l;
            QVERIFY(!rec::readFrom(l, bad));
            QCOMPARE(l.pointCount(), 0);
            QVERIFY(!l.isVisible());
        }
        // Segment counts that promise more records than there are.
        QByteArray bad = bytes;
        // Six bytes back, over the 4 bytes of errors and the two counts, is the velocity segment
        // count. 200 segments would need 4800 bytes, far more than the record has.
        bad[ampCountAt - 6] = char(200);
        Layer l;
        QVERIFY(!rec::readFrom(l, bad));
        QCOMPARE(l.velocitySegmentCount(), 0);
    }

    void calcTimes()
    {
        Layer l;
        l.appendCurvePoint(0, 9);
        l.appendCurvePoint(1, 19);
        l.appendCurvePoint(2, -1);
        l.appendCurvePoint(3, 39);
        // Time is (sample + 1) x window / samples: sample 19 gives 20 x 40 / 400 = 2, and the
        // unpicked -1 gives 0. Both scan limits are included.
        l.calcTimes(1, 2, 40.f, 400);
        QCOMPARE(scansOf(l.timeList()), (QList<int>{1, 2}));
        QCOMPARE(valuesOf(l.timeList()), (QList<float>{2.f, 0.f}));
        // The last scan is cut to the end of the line, and the result replaces the two entries
        // from the call before.
        l.calcTimes(0, 100, 40.f, 400);
        QCOMPARE(scansOf(l.timeList()), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(valuesOf(l.timeList()), (QList<float>{1.f, 2.f, 0.f, 4.f}));
        // Starting past the last point changes nothing; otherwise the 80 window would have doubled
        // the times.
        l.calcTimes(4, 100, 80.f, 400);
        QCOMPARE(valuesOf(l.timeList()), (QList<float>{1.f, 2.f, 0.f, 4.f}));
        l.calcTimes(0, 100, 40.f, 0); // no samples: nothing to divide by
        QCOMPARE(l.timeList().count(), 4);
    }

    void calcThick()
    {
        Layer ref;
        for (int i = 0; i < 3; ++i)
            ref.appendTime(new LayerPoint(10.f, i));
        Layer l;
        l.appendCurvePoint(0, 5);
        l.appendCurvePoint(1, 5);
        l.appendCurvePoint(2, -1);
        l.appendCurvePoint(3, 5);
        // count() is taken before the append, so the points get scans 0, 1, 2 and 3.
        for (float t : {20.f, 30.f, 0.f, 50.f})
            l.appendTime(new LayerPoint(t, l.timeList().count()));

        l.thickList().append(new LayerPoint(9.f, 0));
        // Without velocities nothing is calculated: the flag stays off and the 9 put in above
        // stays in the list.
        l.calcThick(&ref);
        QVERIFY(!l.hasThick());
        QCOMPARE(valuesOf(l.thickList()), (QList<float>{9.f}));

        l.setVelocity(0.1);
        QVERIFY(l.hasVelocity());
        l.calcThick(&ref);
        QVERIFY(l.hasThick());
        // Scan 3 has no reference time and is left out.
        QCOMPARE(scansOf(l.thickList()), (QList<int>{0, 1, 2}));
        // Thickness is (time - reference time) x velocity / 2: (20 - 10) x 0.1 / 2 = 0.5 and (30 -
        // 10) x 0.1 / 2 = 1.0. Scan 2 has time 0, meaning no pick, and gets -1. The old 9 is gone.
        QCOMPARE(valuesOf(l.thickList()), (QList<float>{0.5f, 1.0f, -1.0f}));

        l.timeList().at(1)->setValue(40.f);
        // Recalculates scan 1 alone, in place: (40 - 10) x 0.1 / 2 = 1.5.
        l.updateThick(&ref, 1, 1);
        QCOMPARE(valuesOf(l.thickList()), (QList<float>{0.5f, 1.5f, -1.0f}));

        Layer stopped;
        stopped.copyFrom(l);
        std::atomic_bool stop(true);
        // With the stop flag already set no scan is calculated, yet the three copied values are
        // removed first, so a stopped run leaves an empty list with hasThick() still true.
        stopped.calcThick(&ref, &stop);
        QVERIFY(stopped.hasThick());
        QCOMPARE(stopped.thickList().count(), 0);
    }

    // Every row is tried against an existing segment from 10 to 20. A new segment is refused when
    // one of its own ends falls in that range, 10 and 20 included; 5 to 25 has neither end there
    // and is accepted.
    void addVelocitySegment_data()
    {
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("equal ends") << 30 << 30 << false;
        QTest::newRow("reversed") << 35 << 25 << true;
        QTest::newRow("touches end") << 20 << 25 << false;
        QTest::newRow("touches begin") << 5 << 10 << false;
        QTest::newRow("inside") << 12 << 14 << false;
        QTest::newRow("encloses") << 5 << 25 << true;
        QTest::newRow("unpicked trace") << 38 << 42 << false;
        QTest::newRow("beyond line") << 45 << 60 << false;
        QTest::newRow("negative") << -3 << 2 << false;
    }
    void addVelocitySegment()
    {
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(bool, accepted);
        Layer l;
        denseLine(l, 50);
        // Sample 0 counts as unpicked, which is why 38 to 42 is refused: every scan a new segment
        // covers has to be picked.
        l.curve().at(40)->setSample(0);
        l.setDesignThick(150, 6, 7);
        QVERIFY(l.addVelocitySegment(10, 20, 0.1));
        QCOMPARE(l.addVelocitySegment(begin, end, 0.12), accepted);
        if (!accepted) {
            QCOMPARE(l.velocitySegmentCount(), 1);
            return;
        }
        const SegList segs = l.velocitySegments();
        QCOMPARE(segs.size(), 2);
        const LayerSegment added = segs[0].beginScan == 10 ? segs[1] : segs[0];
        // Ends given in reverse are stored in ascending order, and the layer's current design
        // thickness and errors are copied into the new segment.
        QCOMPARE(added, seg(qMin(begin, end), qMax(begin, end), 0.12, 150, 6, 7));
        QVERIFY(segs[0].beginScan <= segs[1].beginScan);
    }

    void applyAndRemoveVelocitySegments()
    {
        Layer l;
        denseLine(l, 50);
        l.setVelocity(0.1);
        // Unlike addVelocitySegment, the list setter takes a segment that runs past the line; 45
        // to 60 is cut to the line's last scan, 49, when applied.
        QVERIFY(l.setVelocitySegments({seg(2, 4, 0.2), seg(6, 7, 0.4), seg(8, 9, 0.03), seg(45, 60, 0.15)}));
        l.applyVelocitySegments();
        const QList<float> v = valuesOf(l.velocityList());
        QCOMPARE(v.size(), 50);
        for (int i = 0; i < 50; ++i) {
            // The velocities 0.4 and 0.03 are skipped when applied, so scans 6 to 9 keep 0.1.
            const float want = (i >= 2 && i <= 4) ? 0.2f : i >= 45 ? 0.15f : 0.1f;
            QCOMPARE(v[i], want);
        }

        QVERIFY(l.setVelocitySegments({seg(10, 20), seg(25, 35), seg(40, 45)}));
        // Equal ends remove nothing, even though 30 lies within 25 to 35.
        l.removeVelocitySegments(30, 30);
        QCOMPARE(l.velocitySegmentCount(), 3);
        // Reversed limits are put in order, giving 5 to 36. The segments 10 to 20 and 25 to 35 lie
        // wholly within and go; 40 to 45 stays.
        l.removeVelocitySegments(36, 5);
        QCOMPARE(l.velocitySegments(), SegList{seg(40, 45)});
        // An index past the end is ignored.
        l.removeVelocitySegmentAt(5);
        QCOMPARE(l.velocitySegmentCount(), 1);
        l.removeVelocitySegmentAt(0);
        QCOMPARE(l.velocitySegmentCount(), 0);
    }

    // Setting the velocity segments keeps the thickness report's design values.
    void setVelocitySegmentsKeepsDesignSegments()
    {
        Layer l;
        QVERIFY(l.setDesignSegments({seg(0, 5, 0, 200)}));
        QVERIFY(l.setVelocitySegments({seg(1, 2, 0.1)}));
        QCOMPARE(l.designSegments(), SegList{seg(0, 5, 0, 200)});
        QCOMPARE(l.velocitySegments(), SegList{seg(1, 2, 0.1)});
    }

    void chainage()
    {
        Layer l;
        // A peg counts 1000, so the line runs from 1000 to 2000.
        l.setPegRange(1, 0.f, 2, 0.f, 5);
        l.appendCurvePoint(0, 1);
        QCOMPARE(l.pegAt(3), 1000.0); // one point: no spacing
        QCOMPARE(l.indexAtPeg(1500), 0);
        // Eleven points make ten gaps, so one point is worth 1000 / 10 = 100.
        denseLine(l, 10); // 11 points
        QCOMPARE(l.pegAt(5), 1500.0);
        QCOMPARE(l.pegAt(10), 2000.0);
        // (1549.9 - 1000) / 100 = 5.499 rounds to 5, while 1550 gives exactly 5.5 and goes up to
        // 6.
        QCOMPARE(l.indexAtPeg(1549.9), 5);
        QCOMPARE(l.indexAtPeg(1550), 6);   // halves upward
        QCOMPARE(l.indexAtPeg(950), 0);    // -0.5 -> 0
        QCOMPARE(l.indexAtPeg(2500), 15);  // not clamped
    }

    void designAt_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<int>("design");
        QTest::newRow("first segment") << 1100.0 << 1400.0 << 200;
        QTest::newRow("swapped") << 1400.0 << 1100.0 << 200;
        QTest::newRow("second segment") << 1500.005 << 1990.0 << 300;
        // Both ends lie 0.005 outside the first segment's 1000 to 1500 and still count as within
        // it.
        QTest::newRow("within tolerance") << 999.995 << 1500.005 << 200;
        QTest::newRow("spans both") << 1400.0 << 1600.0 << 100;
    }
    void designAt()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(int, design);
        Layer l;
        l.setPegRange(1, 0.f, 2, 0.f, 5);
        denseLine(l, 11);
        // With 100 per point the last two segments cover 1000 to 1500 and 1500 to 2000. The first
        // covers the whole line but has design 0 and is passed over; otherwise "spans both" would
        // match it and not fall back to the layer's own 100 with errors 5 and 5.
        QVERIFY(l.setDesignSegments({seg(0, 10, 0, 0, 1, 1), seg(0, 5, 0, 200, 3, 4), seg(5, 10, 0, 300, 6, 7)}));
        int d = 0, n = 0, p = 0;
        l.designAt(a, b, &d, &n, &p);
        QCOMPARE(d, design);
        QCOMPARE(n, design == 200 ? 3 : design == 300 ? 6 : 5);
        QCOMPARE(p, design == 200 ? 4 : design == 300 ? 7 : 5);
    }

    void copyFromAndClear()
    {
        Layer a;
        denseLine(a, 3);
        a.appendAmp(new LayerPoint(5.f, 0));
        a.setVelocity(0.1);
        a.setVisible(true);
        a.setLineMode(true);
        a.setName(QStringLiteral("n"));
        a.setLabelText(QStringLiteral("2"));
        a.setColorIndex(4);
        a.setCustomColor(0xff010203);
        a.setNodeSize(6);
        a.setPegRange(1, 2.f, 3, 4.f, 9);
        a.setDesignThick(300, 11, 12);
        a.setEvalLength(40);
        a.setShowLabel(false);
        a.select();
        QVERIFY(a.setDesignSegments({seg(0, 1)}));
        a.setReportSegments({seg(0, 2)});

        Layer b;
        b.copyFrom(a);
        // Only the sizes are compared: the errors and evaluation length are not copied, so the
        // bytes differ while the lengths agree.
        QCOMPARE(rec::bytesOf(b).size(), rec::bytesOf(a).size());
        QCOMPARE(b.pointCount(), 3);
        QCOMPARE(b.ampList().count(), 1);
        QVERIFY(b.isVisible() && b.isLineMode() && b.hasVelocity());
        QCOMPARE(b.color(), QRgb(0xff010203));
        QCOMPARE(b.nodeSize(), 6);
        QCOMPARE(b.pegRange(), a.pegRange());
        QCOMPARE(b.designSegments(), a.designSegments());
        qint16 d, n, p;
        b.designThick(&d, &n, &p);
        QCOMPARE(d, qint16(300));
        QCOMPARE(n, qint16(5)); // errors, evaluation length, report segments, label flag, selection stay
        QCOMPARE(p, qint16(5));
        QCOMPARE(b.evalLength(), qint16(5));
        QVERIFY(b.reportSegments().isEmpty());
        QVERIFY(b.showLabel());
        QVERIFY(!b.isSelected());

        // Clearing hides the layer and empties its line and value lists, but keeps the name, the
        // design segments and the velocity flag, so hasVelocity() does not promise a filled
        // velocity list.
        a.clear();
        QVERIFY(!a.isVisible());
        QCOMPARE(a.pointCount(), 0);
        QCOMPARE(a.ampList().count(), 0);
        QCOMPARE(a.velocityList().count(), 0);
        QVERIFY(a.hasVelocity());
        QCOMPARE(a.name(), QStringLiteral("n"));
        QCOMPARE(a.designSegments().size(), 1);
    }

    void unpickedScans()
    {
        Layer l;
        denseLine(l, 3, 4);
        QVERIFY(!l.hasUnpickedScan());
        // A single sample of 0 anywhere on the line is enough to report an unpicked scan.
        l.curve().at(1)->setSample(0);
        QVERIFY(l.hasUnpickedScan());
    }
};

MIRDALE_TEST(TestLayer)
#include "tst_layer.moc"
