/*
 * Checks that processing steps survive being written to a device and read back, one at a time and
 * as lists. A record is a little-endian 32-bit type followed directly by the block that type calls
 * for, so a reader can only step over a block whose type it knows. The tests build steps with
 * sample(), turn them into bytes with stored() or writeList(), in places damage those bytes, and
 * look at what read() or readList() makes of them. The last tests cover a new step's defaults,
 * deep copying, the shared text tables and the combo box style.
 */
#include "support/TestRegistry.h"

#include "core/Constants.h"
#include "core/QProcessParam.h"

#include <QBuffer>
#include <QComboBox>
#include <QStyledItemDelegate>
#include <QtTest>
#include <cstring>
#include <limits>

namespace {
// The result of write() is not looked at here. A refused write leaves the array empty, which
// storedSizes() would notice as a wrong size.
QByteArray stored(const QProcessParam &p)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    p.write(&b);
    return b.data();
}

// Fills a stored block with recognisable values and returns the step.
QProcessParam *sample(qint32 type)
{
    // The caller owns the step: the tests hold it in a unique_ptr or free a whole list with
    // qDeleteAll().
    auto *p = new QProcessParam;
    p->setType(type);
    ParamBlock *blk = QProcessParam::newStoredBlock(type);
    // The type alone decides which class newStoredBlock() returns, so the casts find out which
    // fields there are to fill. For a type without a block the pointer is null, every cast fails,
    // and the step ends up with no block.
    if (auto *z = dynamic_cast<ZeroOffParam *>(blk)) { z->freq = 400; z->timeWnd = 50.f; z->ratio = 0.05f; }
    if (auto *z = dynamic_cast<ZeroPointParam *>(blk)) { z->zeroSample = 17; z->timeWnd = 30.f; }
    // Factor i holds i + 1, so a factor read from a wrong offset shows up as a wrong number.
    if (auto *g = dynamic_cast<PlusParam *>(blk)) { g->scanLen = 512; for (int i = 0; i < 512; ++i) g->factors[i] = 1.0 + i; }
    if (auto *f = dynamic_cast<FirFilterParam *>(blk)) { f->timeWnd = 50; f->bandKind = 3; f->windowKind = 7; f->lowFreq = 100; f->highFreq = 800.5; }
    if (auto *f = dynamic_cast<IirFilterParam *>(blk)) { f->timeWnd = 60; f->bandKind = 1; f->lowFreq = 50; f->highFreq = 900; }
    // The first and the last of the 8192 values are set, so a loss at either end of the block
    // changes the bytes.
    if (auto *s = dynamic_cast<SubBkParam *>(blk)) { s->mean[0] = -3.5; s->mean[8191] = 7.25; }
    if (auto *s = dynamic_cast<SubBkWindowParam *>(blk)) s->window = 31;
    if (auto *m = dynamic_cast<MoveAveParam *>(blk)) { m->method = 1; m->window = 5; }
    if (auto *m = dynamic_cast<MathOpnParam *>(blk)) { m->operation = 3; m->normalise = 1; }
    if (auto *d = dynamic_cast<DeconvolutionParam *>(blk)) { d->filterLength = 40; d->predictionStep = 6; }
    if (auto *h = dynamic_cast<HilbertParam *>(blk)) h->kind = 2;
    if (auto *m = dynamic_cast<MigrationParam *>(blk)) { m->timeWnd = 20.f; m->zeroSample = 12; m->width = 60; m->velocity = 0.1; m->scanInter = 2.0; }
    if (auto *v = dynamic_cast<VerResampleParam *>(blk)) v->newScanLen = 1024;
    if (auto *h = dynamic_cast<HorResampleParam *>(blk)) { h->mode = 1; h->n = 2; }
    if (auto *s = dynamic_cast<ScansStdParam *>(blk)) { s->stdType = 1; s->count = 100; s->markDistance = 500.f; }
    if (auto *c = dynamic_cast<CutProfileParam *>(blk)) { c->mode = 1; c->beginScan = 10; c->endScan = 99; }
    // Three segments of 12 bytes behind an 8-byte head give the 8 + 36 bytes that
    // storedSizes_data() expects for type 36.
    if (auto *s = dynamic_cast<SegStdParam *>(blk)) { s->scansPerMeter = 50; s->items = {{0, 99, 2.f}, {99, 250, 3.5f}, {250, 300, 1.f}}; }
    p->setParam(blk);
    return p;
}
} // namespace

class TestProcessParam : public QObject {
    Q_OBJECT
private slots:
    void storedSizes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("bytes");
        // Each pair is a type and the size of its block, not counting the 4 bytes of the type
        // itself. The array blocks are stored at full length whatever scanLen says: 8 + 8192 * 8 =
        // 65544 although sample() uses 512 factors. Zero means that only the type is written; 99
        // is a type that no step has.
        const QList<QPair<int, int>> table = {
            {2, 12}, {15, 12}, {24, 12}, {25, 12}, {3, 8}, {13, 8}, {14, 8}, {21, 8},
            {4, 65544}, {5, 65544}, {6, 65544}, {7, 65544}, {8, 65544}, {35, 65544},
            {9, 32}, {17, 32}, {10, 24}, {11, 65536}, {12, 4}, {16, 4}, {20, 4}, {36, 8 + 36},
            {18, 0}, {19, 0}, {22, 0}, {23, 0}, {32, 0}, {33, 0}, {34, 0}, {37, 0}, {99, 0}};
        for (const auto &e : table)
            QTest::addRow("type %d", e.first) << e.first << e.second;
    }
    void storedSizes()
    {
        QFETCH(int, type);
        QFETCH(int, bytes);
        std::unique_ptr<QProcessParam> p(sample(type));
        const QByteArray b = stored(*p);
        // For type 2 this is 4 + 12 = 16 bytes.
        QCOMPARE(b.size(), 4 + bytes);
        QCOMPARE(qFromLittleEndian<qint32>(b.constData()), type);

        // Round trip: same bytes again, block present exactly when stored.
        QBuffer in;
        in.setData(b);
        in.open(QIODevice::ReadOnly);
        QProcessParam q;
        // With a block already in place, a null pointer after the read proves that read() removed
        // it, both when it fails and when the type has no block.
        q.setParam(new SubBkWindowParam); // replaced by the read
        if (!QProcessParam::isKnownType(type)) {
            // Nothing tells where the block of an unknown type ends.
            QVERIFY(!q.read(&in));
            QVERIFY(!q.param());
            return;
        }
        QVERIFY(q.read(&in));
        QCOMPARE(q.type(), type);
        QCOMPARE(q.param() != nullptr, bytes > 0);
        // Writing the step again compares all stored fields at once, without a comparison for each
        // block class.
        QCOMPARE(stored(q), b);
    }

    // A round trip cannot notice two fields that are swapped in both the writer and the reader, so
    // this test looks at fixed positions. Each offset is 4 for the type plus the position inside
    // the block.
    void blockLayouts()
    {
        std::unique_ptr<QProcessParam> fir(sample(StepType::FirFilter));
        const QByteArray b = stored(*fir);
        QCOMPARE(qFromLittleEndian<qint32>(b.constData() + 4 + 12), 7); // window kind
        double high;
        // The value is copied out because a double inside a byte array need not be aligned for
        // direct access.
        std::memcpy(&high, b.constData() + 4 + 24, 8);
        QCOMPARE(high, 800.5);
        std::unique_ptr<QProcessParam> mig(sample(StepType::Migration));
        const QByteArray m = stored(*mig);
        QCOMPARE(qFromLittleEndian<qint32>(m.constData() + 4 + 8), 60);
        double v;
        std::memcpy(&v, m.constData() + 4 + 16, 8);
        QCOMPARE(v, 0.1);
        std::unique_ptr<QProcessParam> gain(sample(StepType::AutoGain));
        const QByteArray g = stored(*gain);
        double f10;
        // The factors start 8 bytes into the block, so factor 10 lies at 4 + 8 + 80 = 92, and
        // sample() gave it 10 + 1 = 11.
        std::memcpy(&f10, g.constData() + 4 + 8 + 8 * 10, 8);
        QCOMPARE(f10, 11.0);
        std::unique_ptr<QProcessParam> math(sample(StepType::MathOpn));
        // Byte 8 of the record is byte 4 of the block: the normalise flag, right behind the 32-bit
        // operation.
        QCOMPARE(int(stored(*math).at(8)), 1);
    }

    void segStdItems()
    {
        std::unique_ptr<QProcessParam> p(sample(StepType::SegStd));
        QBuffer in;
        in.setData(stored(*p));
        in.open(QIODevice::ReadOnly);
        QProcessParam q;
        QVERIFY(q.read(&in));
        auto *s = q.paramAs<SegStdParam>();
        QVERIFY(s);
        QCOMPARE(s->scansPerMeter, 50);
        QCOMPARE(s->items, p->paramAs<SegStdParam>()->items);
    }

    void damagedRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The temporary unique_ptr lives until the end of the statement, long enough for stored()
        // to take the bytes, and then frees the step.
        QByteArray cut = stored(*std::unique_ptr<QProcessParam>(sample(StepType::AutoGain)));
        cut.chop(1);
        QTest::newRow("gain block cut short") << cut;
        QByteArray huge = stored(*std::unique_ptr<QProcessParam>(sample(StepType::SegStd)));
        // The count sits behind the type and scansPerMeter, at 4 + 4 = 8. At 12 bytes a segment
        // this count asks for over 25 billion bytes, more than a 32-bit size can express, while
        // only 36 follow.
        qToLittleEndian<qint32>(0x7fffffff, huge.data() + 8);
        QTest::newRow("segment count past the end") << huge;
        QByteArray neg = huge;
        qToLittleEndian<qint32>(-2, neg.data() + 8);
        QTest::newRow("negative segment count") << neg;
        // The length is passed explicitly because the text contains a zero byte.
        QTest::newRow("type cut short") << QByteArray("\x02\x00", 2);
        QTest::newRow("empty") << QByteArray();
        // Types no step has: the size of what follows is unknown.
        for (qint32 type : {0, 1, 26, 31, 38, -2}) {
            // Twelve bytes follow the type, enough for several of the known blocks, so the read
            // has to fail on the type and not for want of data.
            QByteArray unknown(4 + 12, '\0');
            qToLittleEndian<qint32>(type, unknown.data());
            QTest::addRow("type %d", type) << unknown;
        }
    }
    void damagedRecords()
    {
        QFETCH(QByteArray, bytes);
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        QProcessParam q;
        QVERIFY(!q.read(&in));
        QVERIFY(!q.param());
    }

    // A block of another class than the step's type would leave a record that
    // no reader can get past: the write fails and nothing is written.
    void mismatchedBlockFailsTheWrite_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("blockOf");
        QTest::newRow("FIR block on automatic gain") << int(StepType::AutoGain) << int(StepType::FirFilter);
        QTest::newRow("gain block on FIR") << int(StepType::FirFilter) << int(StepType::AutoGain);
        QTest::newRow("segments on distance normalisation") << int(StepType::ScansStd) << int(StepType::SegStd);
        QTest::newRow("window block on segments") << int(StepType::SegStd) << int(StepType::SubBkWindow);
        QTest::newRow("in-memory block on dewow") << int(StepType::Dewow) << int(StepType::Track);
    }
    void mismatchedBlockFailsTheWrite()
    {
        QFETCH(int, type);
        QFETCH(int, blockOf);
        QProcessParam p;
        p.setType(type);
        // The track block is created directly, as the row needs a block that is kept in memory and
        // not stored.
        p.setParam(blockOf == StepType::Track ? new TrackParam : QProcessParam::newStoredBlock(blockOf));
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        QVERIFY(!p.write(&b));
        QVERIFY(b.data().isEmpty());

        std::unique_ptr<QProcessParam> good(sample(type));
        // The first step can be written, so writeList() has to pass on a failure that comes from a
        // later one. The list owns neither step: one belongs to the unique_ptr, the other is a
        // local variable.
        QList<QProcessParam *> steps{good.get(), &p};
        QBuffer list;
        list.open(QIODevice::WriteOnly);
        QVERIFY(!QProcessParam::writeList(&list, steps));
    }

    void lists()
    {
        QList<QProcessParam *> steps{sample(2), sample(36), sample(22), sample(5)};
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        QVERIFY(QProcessParam::writeList(&b, steps));
        const QByteArray bytes = b.data();
        // The count, then type 2 with 4 + 12 bytes, type 36 with 4 + 44, type 22 with its type
        // only, and type 5 with 4 + 65544: 65620 in all.
        QCOMPARE(bytes.size(), 4 + 16 + 48 + 4 + 65548);

        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        QList<QProcessParam *> back;
        QVERIFY(QProcessParam::readList(&in, back));
        QCOMPARE(back.size(), 4);
        QCOMPARE(back.at(1)->type(), 36);

        // A count larger than the bytes can hold, or a record cut short, fails cleanly.
        QByteArray bad = bytes;
        // The 65616 bytes behind the count could hold at most 16404 records of 4 bytes, far fewer
        // than a million.
        qToLittleEndian<qint32>(1000000, bad.data());
        QBuffer in2;
        in2.setData(bad);
        in2.open(QIODevice::ReadOnly);
        QList<QProcessParam *> none;
        QVERIFY(!QProcessParam::readList(&in2, none));
        QVERIFY(none.isEmpty());
        QBuffer in3;
        // The missing 100 bytes all belong to the fourth record. Three steps can be read before
        // the failure, and none of them may be left in the caller's list.
        in3.setData(bytes.left(bytes.size() - 100));
        in3.open(QIODevice::ReadOnly);
        QVERIFY(!QProcessParam::readList(&in3, none));
        QVERIFY(none.isEmpty());
        qDeleteAll(steps);
        qDeleteAll(back);
    }

    // Reserved bytes and values no dialog would store come back as they were
    // read: a history is written again byte for byte.
    void recordsComeBackAsRead()
    {
        QList<QProcessParam *> steps{sample(StepType::MathOpn), sample(StepType::Migration),
                                     sample(StepType::FirFilter), sample(StepType::AdaptiveGain)};
        steps[2]->paramAs<FirFilterParam>()->bandKind = 5;
        steps[2]->paramAs<FirFilterParam>()->timeWnd = 0;
        steps[3]->paramAs<PlusParam>()->reserved = -7;
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        QVERIFY(QProcessParam::writeList(&b, steps));
        qDeleteAll(steps);
        QByteArray bytes = b.data();
        // The math block starts behind the list count and its own type, at 8. It is 8 bytes long
        // and the next type takes 4, so the migration block starts at 20.
        const int mathBlock = 4 + 4, migrationBlock = mathBlock + 8 + 4;
        bytes[mathBlock + 5] = 'x'; // math: the reserved bytes after the flag
        bytes[mathBlock + 7] = '\x80';
        bytes[migrationBlock + 12] = '\x11'; // migration: the reserved word
        bytes[migrationBlock + 15] = '\x7f';
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // NaN is not equal even to itself, so the test can only compare the written bytes, not the
        // velocity fields.
        std::memcpy(bytes.data() + migrationBlock + 16, &nan, 8); // velocity

        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        QList<QProcessParam *> back;
        QVERIFY(QProcessParam::readList(&in, back));
        QList<QProcessParam *> copies;
        for (const QProcessParam *s : qAsConst(back)) {
            copies << new QProcessParam;
            // The output is written from the copies, so copyParam() has to carry the reserved
            // bytes and the odd values as well as read() does.
            copies.last()->copyParam(*s); // as a history is carried into an output
        }
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QVERIFY(QProcessParam::writeList(&out, copies));
        QCOMPARE(out.data(), bytes);
        qDeleteAll(back);
        qDeleteAll(copies);
    }

    // A list is taken only when it ends where the file does.
    void listsReadToTheEnd_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Frees the steps it is given and then overwrites the true count, so that a row can claim
        // more or fewer records than there are.
        auto listOf = [](const QList<QProcessParam *> &steps, qint32 count) {
            QBuffer b;
            b.open(QIODevice::WriteOnly);
            QProcessParam::writeList(&b, steps);
            qDeleteAll(steps);
            QByteArray bytes = b.data();
            qToLittleEndian<qint32>(count, bytes.data());
            return bytes;
        };
        QTest::newRow("count below the records") << listOf({sample(StepType::Dewow), sample(StepType::SubBkWindow)}, 1);
        QTest::newRow("bytes after the last record") << listOf({sample(StepType::Dewow)}, 1) + "x";
        QTest::newRow("bytes after an empty list") << listOf({}, 0) + QByteArray(4, '\0');
        QByteArray unknown = listOf({sample(StepType::Dewow)}, 2);
        // 0x1a is type 26, one of the unknown types in damagedRecords_data(). The count of 2 makes
        // the reader go on to it after a good first record.
        unknown += QByteArray("\x1a\0\0\0", 4) + QByteArray(400, '\x01');
        QTest::newRow("record of an unknown type") << unknown;
    }
    void listsReadToTheEnd()
    {
        QFETCH(QByteArray, bytes);
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        QList<QProcessParam *> steps;
        QVERIFY(!QProcessParam::readList(&in, steps));
        QVERIFY(steps.isEmpty());
    }

    void constructorDefaults()
    {
        QProcessParam p;
        // Both start with values other than the expected 4 and 0, so a call that left one of them
        // alone would be noticed.
        qint32 first = 0, margin = -1;
        p.sampleRange(first, margin);
        QCOMPARE(first, 4);
        QCOMPARE(margin, 0);
        QCOMPARE(p.stepFlag(), 1);
        QCOMPARE(p.type(), 0);
        QVERIFY(!p.param());
    }

    void copyParamIsDeep()
    {
        QProcessParam track;
        track.setType(StepType::Track);
        auto *tp = new TrackParam;
        tp->blockBegin = 100;
        tp->samples[5] = 42;
        track.setParam(tp);
        track.setChan(3);
        track.setFilePath("in.grd");

        QProcessParam copy;
        copy.copyParam(track);
        QCOMPARE(copy.type(), qint32(StepType::Track));
        auto *cp = copy.paramAs<TrackParam>();
        QVERIFY(cp && cp != tp);
        QCOMPARE(cp->samples[5], qint16(42));
        // Changing the copy and finding 100 still in the original shows that the two steps do not
        // share a block.
        cp->blockBegin = 7;
        QCOMPARE(tp->blockBegin, 100);
        QCOMPARE(copy.chan(), 0);          // not copied
        QVERIFY(copy.filePath().isEmpty()); // not copied

        // Types whose blocks refer to live objects copy the type only.
        QProcessParam thick;
        thick.setType(StepType::LayerThick);
        thick.setParam(new LayerThickParam);
        QProcessParam target;
        auto *own = new HilbertParam;
        target.setParam(own);
        target.copyParam(thick);
        QCOMPARE(target.type(), qint32(StepType::LayerThick));
        // Only the type has changed: the target still holds the very block it had before, not a
        // new one and not null.
        QCOMPARE(target.param(), static_cast<ParamBlock *>(own));
    }

    void constantTables()
    {
        QCOMPARE(RebarThickColumns[5], QStringLiteral("是否合格"));
        QCOMPARE(RebarThickColumns[9], QStringLiteral("是否合格"));
        QCOMPARE(TargetColumns[0], RebarThickColumns[0]);
        QCOMPARE(AnomalyKinds[8], QStringLiteral("管线"));
        QCOMPARE(FillModes[4], QStringLiteral("无填充"));
        QCOMPARE(DefaultPegType, QStringLiteral("K"));
    }

    void comboStyleNeedsDelegate()
    {
        QComboBox plain, styled;
        MIRDALE_STYLE_COMBO(&styled);
        QVERIFY(qobject_cast<QStyledItemDelegate *>(styled.itemDelegate()));
        QCOMPARE(styled.styleSheet(), ComboStyle);
        // ComboStyle asks for a minimum height of 30px, and the size hint shows that the style
        // really takes effect.
        QVERIFY(styled.minimumSizeHint().height() >= 30);
        QVERIFY(plain.styleSheet().isEmpty());
    }

};

MIRDALE_TEST(TestProcessParam)
#include "tst_processparam.moc"
