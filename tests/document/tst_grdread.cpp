/*
 * Checks how GRDView reads samples from a profile file: in chunks sent to the views, as blocks
 * into buffers, at the pressed scan and along a layer. Where sample values are compared, pattern()
 * fills the file with numbers computed from their place, so a read from the wrong offset shows up.
 * RecordingDoc stands between the reading and the views and notes each chunk as it passes. The
 * zero position slot instead writes one handmade trace into the file before the document opens it.
 */
#include "DocTestSupport.h"
#include "support/TestRegistry.h"

#include "core/LayerPoint.h"
#include "core/QProcessParam.h"
#include "views/QWaveView.h"

#include <QTest>

#include <cstring>

using namespace doctest;

namespace {
// Trace 42, sample 9 gives 42 * 7 + 9 = 303. At one sample index, neighbouring traces differ by 7,
// and the modulus keeps the result inside qint16.
qint16 pattern(int trace, int sample) { return qint16((trace * 7 + sample) % 20000); }

// Records every chunk that reaches a view.
class RecordingDoc : public GRDView {
public:
    struct Chunk {
        int chan;
        uint bytes;
        int column;
        qint16 first; // sample 2 of the chunk's first scan
    };
    QList<Chunk> chunks;

protected:
    // Takes its note first and then passes the chunk on, so the views are filled as in a plain
    // document. Reading samples[2] needs scans of at least three samples.
    void deliverScans(int chan, const short *samples, uint bytes, int scanLen, int column) override
    {
        chunks.append({chan, bytes, column, samples[2]});
        GRDView::deliverScans(chan, samples, bytes, scanLen, column);
    }
};

// Overwrites one trace in place; ReadWrite keeps the rest of the file, where WriteOnly alone would
// empty it. Scan 6 of 64 samples starts at 1024 + 2 * 6 * 64 = 1792. A failing QVERIFY leaves only
// this helper, and the calling slot goes on.
void writeTrace(const QString &path, int scanLen, int scan, const QVector<qint16> &trace)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(1024 + 2 * qint64(scan) * scanLen));
    QVector<qint16> le(trace);
    le.resize(scanLen);
    f.write(reinterpret_cast<const char *>(le.constData()), 2 * scanLen);
}
} // namespace

class TestGrdRead : public QObject {
    Q_OBJECT
private slots:
    void windowArrivesInChunks_data()
    {
        QTest::addColumn<int>("channels");
        QTest::newRow("one channel") << 1;
        QTest::newRow("three channels") << 3;
    }
    void windowArrivesInChunks()
    {
        QFETCH(int, channels);
        QTemporaryDir dir;
        ProfileWriter w(128, 2500);
        w.fill(pattern);
        const QStringList names = QStringList({"A", "B", "C"}).mid(0, channels);
        RecordingDoc doc;
        doc.resize(1200, 700);
        doc.openFiles(writeProfile(dir.path(), names, w), "P");
        // A zoom at which the display image holds more than the whole profile.
        doc.setViewScale(float(GRDView::screenImageWidth()) / 3000.f, 1.f);
        doc.chunks.clear();
        doc.showFromScan(0, true);
        QCOMPARE(doc.firstScan(), 0);
        QCOMPARE(doc.lastScan(), 2499);
        // 2500 traces are read as 1000, 1000 and 500, one channel after the other, so chunk k of
        // channel c stands at 3 * c + k.
        QCOMPARE(doc.chunks.size(), 3 * channels);
        const uint scanBytes = 2 * 128;
        for (int c = 0; c < channels; ++c) {
            for (int k = 0; k < 3; ++k) {
                const RecordingDoc::Chunk &ch = doc.chunks.at(3 * c + k);
                QCOMPARE(ch.chan, c);
                QCOMPARE(ch.column, 1000 * k);
                QCOMPARE(ch.bytes, (k < 2 ? 1000u : 500u) * scanBytes);
                QCOMPARE(ch.first, pattern(1000 * k, 2));
            }
        }
    }

    void windowBeyondAChannelsEnd()
    {
        QTemporaryDir dir;
        ProfileWriter shortOne(128, 100), longOne(128, 3000);
        QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, shortOne);
        files += writeProfile(dir.path(), {"B"}, longOne);
        RecordingDoc doc;
        doc.resize(1200, 700);
        doc.openFiles(files, "P");
        doc.chunks.clear();
        // Trace 500 lies past the end of channel 0 with its 100 traces but inside channel 1.
        // Channel 0 gets no chunk, yet its window still moves to 500.
        doc.showFromScan(500, true);
        for (const auto &ch : doc.chunks)
            QCOMPARE(ch.chan, 1);
        QVERIFY(!doc.chunks.isEmpty());
        QWaveView *v = doc.waveView(0);
        QCOMPARE(v->scanCount(), 100);
        QCOMPARE(v->begScan(), 500);
        QCOMPARE(v->title(), QString("通道1"));
        const QImage &img = v->image();
        for (int x = 0; x < img.width(); x += 97)
            QCOMPARE(img.pixelIndex(x, 100), 255);
    }

    void blockReaders()
    {
        QTemporaryDir dir;
        ProfileWriter w(64, 300);
        w.fill(pattern);
        auto doc = openDoc(writeProfile(dir.path(), {"A"}, w));

        char *data = nullptr;
        const int bytes = doc->readViewData(&data, 0);
        // The block covers the visible traces plus one, but no more than the loaded window holds;
        // both ends of the window count, hence the first + 1.
        const int expected = qMin(doc->lastScan() - doc->firstScan() + 1, doc->waveView(0)->visibleScanCount() + 1);
        QVERIFY(expected > 1);
        QCOMPARE(bytes, expected * 64 * 2);
        QCOMPARE(reinterpret_cast<short *>(data)[64 * 5 + 3], pattern(5, 3));
        // Into a kept buffer: the same bytes, in the same memory the next time.
        QByteArray kept;
        QCOMPARE(doc->readViewData(kept, 0), bytes);
        QVERIFY(std::memcmp(kept.constData(), data, size_t(bytes)) == 0);
        const char *memory = kept.constData();
        QCOMPARE(doc->readViewData(kept, 0), bytes);
        QVERIFY(kept.constData() == memory);
        QVERIFY(std::memcmp(kept.constData(), data, size_t(bytes)) == 0);
        delete[] data;

        QVector<short> buf(5 * 64);
        // Both ends belong to the range: 10 to 14 are five traces, and index 64 * 4 + 9 is sample
        // 9 of trace 14, value 107.
        QCOMPARE(doc->readScans(buf.data(), 10, 14, 0), 5 * 64 * 2);
        QCOMPARE(buf.at(64 * 4 + 9), pattern(14, 9));

        doc->onPressScanViewDib(0, 42, 7);
        QCOMPARE(doc->pressScanIndex(0), 42);
        QCOMPARE(doc->pressZPos(0), 7);
        QCOMPARE(doc->pressScanValue(9, 0), pattern(42, 9));
        QCOMPARE(doc->pressScanValue(64, 0), qint16(0)); // beyond the scan
        QCOMPARE(doc->pressScanValue(43, 9, 0), int(pattern(43, 9)));
        QVector<qint16> scan(64);
        QVERIFY(doc->readPressScan(reinterpret_cast<char *>(scan.data()), 0));
        QCOMPARE(scan.at(63), pattern(42, 63));
        QVERIFY(!doc->readPressScan(reinterpret_cast<char *>(scan.data()), 1));

        // An equal first and last scan reads nothing.
        ProfileWriter one(64, 1);
        auto single = openDoc(writeProfile(dir.path(), {"S"}, one));
        QCOMPARE(single->lastScan(), single->firstScan());
        data = nullptr;
        QCOMPARE(single->readViewData(&data, 0), 0);
        QCOMPARE(data, nullptr);
        // The buffer still holds the earlier block; reading nothing must empty it, so that no old
        // samples are taken for new ones.
        QCOMPARE(single->readViewData(kept, 0), 0);
        QVERIFY(kept.isEmpty());
    }

    void zeroPosition_data()
    {
        QTest::addColumn<QVector<qint16> >("trace");
        QTest::addColumn<int>("scanLen");
        QTest::addColumn<bool>("zeroStep");
        QTest::addColumn<int>("expected");
        // A crest of 1000 at sample 20 and a trough of -1000 at 25. The larger magnitude wins and
        // a tie goes to the trough, so this trace gives 25, and raising the crest to 1200 gives
        // 20. A trough without a crest is not accepted and gives 2, the same as a flat trace.
        QVector<qint16> equal(64, 0);
        equal[19] = 500, equal[20] = 1000, equal[21] = 500;
        equal[24] = -500, equal[25] = -1000, equal[26] = -500;
        QVector<qint16> crestLarger = equal;
        crestLarger[20] = 1200;
        QVector<qint16> troughOnly = equal;
        troughOnly[19] = troughOnly[20] = troughOnly[21] = 0;
        QVector<qint16> crestOnly = equal;
        crestOnly[24] = crestOnly[25] = crestOnly[26] = 0;
        QTest::newRow("equal magnitudes: the trough") << equal << 64 << false << 25;
        QTest::newRow("larger crest") << crestLarger << 64 << false << 20;
        QTest::newRow("trough only") << troughOnly << 64 << false << 2;
        QTest::newRow("crest only") << crestOnly << 64 << false << 20;
        QTest::newRow("flat") << QVector<qint16>(64, 0) << 64 << false << 2;
        QTest::newRow("time zero done") << equal << 64 << true << 1;
        QTest::newRow("13 samples") << equal.mid(0, 13) << 13 << false << 2;

        // A converted scan: word 0 holds 0x7fff, the direct wave (3000) lies
        // at sample 60. The level comes from the data, not the control word.
        QVector<qint16> converted(128, 0);
        converted[0] = 0x7fff;
        converted[58] = 800, converted[59] = 2000, converted[60] = 3000, converted[61] = 2000;
        converted[62] = -500, converted[63] = -1500, converted[64] = -2000, converted[65] = -1000;
        QTest::newRow("converted: crest at 60") << converted << 128 << false << 60;
        QVector<qint16> troughFirst = converted;
        // The trough now equals the crest of 3000 in size, so the tie again goes to the trough.
        troughFirst[64] = -3000;
        QTest::newRow("converted: larger trough") << troughFirst << 128 << false << 64;
        // A strong data sample before the search starts still sets the level.
        QVector<qint16> earlyStrong = converted;
        // Against a level set by 20000 the crest of 3000 is too small to count, and the result
        // falls back to 2.
        earlyStrong[5] = 20000;
        QTest::newRow("strong early sample") << earlyStrong << 128 << false << 2;
    }
    void zeroPosition()
    {
        QFETCH(QVector<qint16>, trace);
        QFETCH(int, scanLen);
        QFETCH(bool, zeroStep);
        QFETCH(int, expected);
        QTemporaryDir dir;
        ProfileWriter w(scanLen, 20);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, w);
        writeTrace(files.at(0).absoluteFilePath(), scanLen, 6, trace);
        // A history with a zero point step makes zeroPos answer 1 for a trace that otherwise gives
        // 25. It has to be on disk before openDoc, and the file is closed at the end of this
        // block.
        if (zeroStep) {
            QFile dpm(dir.path() + "/A.dpm");
            QVERIFY(dpm.open(QIODevice::WriteOnly));
            QProcessParam step;
            step.setType(StepType::ZeroPoint);
            step.setParam(new ZeroPointParam);
            QVERIFY(QProcessParam::writeList(&dpm, {&step}));
        }
        auto doc = openDoc(files);
        // zeroPos looks at the pressed trace, so the press must come first and name the trace
        // written above.
        doc->onPressScanViewDib(0, 6, 0);
        QCOMPARE(doc->zeroPos(0), expected);
    }

    void layerAmplitudes()
    {
        QTemporaryDir dir;
        ProfileWriter w(64, 250);
        w.fill(pattern);
        auto doc = openDoc(writeProfile(dir.path(), {"A"}, w));
        Layer sparse;
        sparse.appendCurvePoint(0, 3);
        doc->loadLayerAmps(&sparse, 0);
        // One point for 250 traces: a layer this far short of the profile gets no amplitudes.
        QCOMPARE(sparse.ampList().count(), 0);

        Layer dense;
        // One point per trace, with -1 at trace 7 for an unpicked one. Trace 130 is picked at
        // sample 130 % 64 = 2, so its amplitude is 130 * 7 + 2 = 912.
        for (int s = 0; s < 250; ++s)
            dense.appendCurvePoint(s, s == 7 ? -1 : s % 64);
        doc->loadLayerAmps(&dense, 0);
        QCOMPARE(dense.ampList().count(), 250);
        QCOMPARE(dense.ampList().at(130)->value(), float(pattern(130, 130 % 64)));
        QCOMPARE(dense.ampList().at(130)->scan(), 130);
        QCOMPARE(dense.ampList().at(7)->value(), -1.f); // unpicked
    }
};

MIRDALE_TEST(TestGrdRead)
#include "tst_grdread.moc"
