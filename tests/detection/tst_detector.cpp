/*
 * Checks detection from the bottom up. The first class covers rules that need no model: cutting
 * traces into windows and chunks, turning samples into grey levels, merging boxes, parsing class
 * names and the encoded resource form. The second loads tiny generated models whose output can be
 * worked out by hand, so that class choice, thresholds, clipping and scaling have exact expected
 * results. Those models pass through encode() and a temporary file, because loadModel takes a path
 * to an encoded resource.
 */
#include "support/OnnxWriter.h"
#include "support/TestRegistry.h"

#include "detection/Detector.h"
#include "detection/ModelResource.h"
#include "platform/onnx/OnnxMetadata.h"
#include "platform/onnx/OrtSession.h"

#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/core.hpp>

#include <cmath>

// QTest::addColumn and QFETCH carry values in QVariant, which needs the type declared.
Q_DECLARE_METATYPE(QVector<TraceSpan>)

namespace {
// Confidence falls by 0.1 per box from 0.9, so the list is in descending order and a test can tell
// from the confidence which box a merged one came from.
QList<Detection> dets(std::initializer_list<QRect> boxes, int classId = 0)
{
    QList<Detection> list;
    float c = 0.9f;
    for (const QRect &b : boxes) {
        list.append(Detection{classId, c, b});
        c -= 0.1f;
    }
    return list;
}

// Returns an empty path if the file could not be opened or written in full.
QString writeResource(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Two classes scored from the blob's channels 0 and 1 (the image's red and
// green after the channel swap); every candidate's box is centred at (2, 2),
// 2 x 2 pixels in input units.
OnnxTestModel twoClassModel()
{
    // Six output rows: centre x, centre y, width, height, then one score per class.
    OnnxTestModel m;
    m.rows = 6;
    // Six rows of three channel weights, at row * 3 + channel. With all box weights zero, the box
    // comes from the biases alone, whatever the image holds.
    m.weights = QVector<float>(18, 0.f);
    // Score row 4 copies channel 0 and row 5 channel 1; their biases are 0, so a black pixel
    // scores 0.
    m.weights[4 * 3 + 0] = 1.f;
    m.weights[5 * 3 + 1] = 1.f;
    m.biases = {2.f, 2.f, 2.f, 2.f, 0.f, 0.f};
    m.metadata = {{"names", "{0: 'a', 1: 'b'}"}};
    return m;
}

// A black square with one lit pixel, so just one candidate can score above 0.
cv::Mat onePixel(int x, int y, uchar red, uchar green, int size = 4)
{
    cv::Mat img(size, size, CV_8UC3, cv::Scalar(0, 0, 0));
    // OpenCV keeps pixels as blue, green, red, and at() takes the row first, hence (y, x).
    img.at<cv::Vec3b>(y, x) = cv::Vec3b(0, green, red);
    return img;
}
} // namespace

// Rules that hold without a loaded model; a plain Detector serves where one is needed.
class TestDetectorRules : public QObject {
    Q_OBJECT
private slots:
    void windows_data()
    {
        QTest::addColumn<int>("traces");
        QTest::addColumn<QVector<TraceSpan>>("expected");
        QVector<TraceSpan> eight;
        // Windows start 512 - 32 = 480 apart; the eighth covers 3360 to 3871 and ends exactly with
        // the data.
        for (int k = 0; k < 8; ++k)
            eight.append({k * 480, 512});
        QTest::newRow("3872: eight full windows") << 3872 << eight;
        // The last two windows end at 991; a tail window covers 992..999.
        QTest::newRow("1000: two plus tail") << 1000 << QVector<TraceSpan>{{0, 512}, {480, 512}, {488, 512}};
        // 290 traces remain from 960 on, more than half a step (240), so they form a shorter
        // window of their own. With 1000 traces just 40 remain, and a full window is laid against
        // the end instead, from 1000 - 512 = 488.
        QTest::newRow("1250: partial third") << 1250 << QVector<TraceSpan>{{0, 512}, {480, 512}, {960, 290}};
        // Half a step or less gives no regular window; the tail window takes it all.
        QTest::newRow("240: tail only") << 240 << QVector<TraceSpan>{{0, 240}};
        QTest::newRow("241: one partial") << 241 << QVector<TraceSpan>{{0, 241}};
        QTest::newRow("1 trace") << 1 << QVector<TraceSpan>{{0, 1}};
        QTest::newRow("512") << 512 << QVector<TraceSpan>{{0, 512}};
        QTest::newRow("empty") << 0 << QVector<TraceSpan>{};
    }
    void windows()
    {
        QFETCH(int, traces);
        QFETCH(QVector<TraceSpan>, expected);
        const QVector<TraceSpan> got = Detector::windows(traces, 512, 32);
        // The sizes are compared first, since the loop indexes both lists.
        QCOMPARE(got.size(), expected.size());
        for (int i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].first, expected[i].first);
            QCOMPARE(got[i].count, expected[i].count);
        }
        QVERIFY(Detector::windows(1000, 512, 512).isEmpty()); // no step: nothing, not a hang
    }

    void chunks()
    {
        // Chunks share 32 traces, as windows do, and all windows lie on one grid.
        auto c = detectionChunks(10000, 512, 32, 8);
        QCOMPARE(c.size(), 3);
        QCOMPARE(c[0], (TraceSpan{0, 3872}));
        // Eight windows advance 8 * 480 = 3840 traces, so the next chunk starts there and shares
        // 3840 to 3871 with the first.
        QCOMPARE(c[1], (TraceSpan{3840, 3872}));
        QCOMPARE(c[2], (TraceSpan{7680, 2320}));
        QCOMPARE(detectionChunks(3872, 512, 32, 8), (QVector<TraceSpan>{{0, 3872}}));
        // A short last chunk reaches back to a full window.
        QCOMPARE(detectionChunks(3873, 512, 32, 8), (QVector<TraceSpan>{{0, 3872}, {3361, 512}}));
        // Fewer traces than one window: there is nothing to reach back to, so the chunk is the
        // whole profile.
        QCOMPARE(detectionChunks(100, 512, 32, 8), (QVector<TraceSpan>{{0, 100}}));
        QVERIFY(detectionChunks(0, 512, 32, 8).isEmpty());
        // An overlap larger than the window would make the step negative; the answer is no chunks
        // at all.
        QVERIFY(detectionChunks(100, 512, 600, 8).isEmpty());
    }

    void greyLevels_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("grey");
        QTest::newRow("-32768") << -32768 << 0;
        // Grey is 128 plus value / 256, rounded toward zero: -256 gives 127, while -255 to 255 all
        // give 128. A right shift by 8 would differ, turning -255 into 127.
        QTest::newRow("-256") << -256 << 127;
        QTest::newRow("-255") << -255 << 128;
        QTest::newRow("0") << 0 << 128;
        QTest::newRow("255") << 255 << 128;
        QTest::newRow("256") << 256 << 129;
        QTest::newRow("32767") << 32767 << 255;
    }
    void greyLevels()
    {
        QFETCH(int, value);
        QFETCH(int, grey);
        // Two traces of three samples: the value sits at trace 1, sample 2.
        QVector<qint16> data(6, 0);
        // Samples lie trace after trace, so the index is trace * samples per trace + sample.
        data[1 * 3 + 2] = qint16(value);
        const cv::Mat img = tracesToImage(data.constData(), 2, 3);
        // The image is turned against the data: samples run down the rows, traces along the
        // columns.
        QCOMPARE(img.rows, 3);
        QCOMPARE(img.cols, 2);
        QCOMPARE(img.type(), CV_8UC3);
        const cv::Vec3b px = img.at<cv::Vec3b>(2, 1);
        QCOMPARE(int(px[0]), grey);
        QCOMPARE(int(px[1]), grey);
        QCOMPARE(int(px[2]), grey);
        // A sample of 0 is mid grey, not black.
        QCOMPARE(int(img.at<cv::Vec3b>(0, 0)[0]), 128);
    }

    void overlap_data()
    {
        QTest::addColumn<QRect>("a");
        QTest::addColumn<QRect>("b");
        QTest::addColumn<double>("ratio");
        // The shared strip is 3 x 10 = 30 of the 100 pixels in the smaller box. Dividing by the
        // smaller box makes a small box inside a large one count as 1.0.
        QTest::newRow("30% of smaller") << QRect(0, 0, 10, 10) << QRect(7, 0, 10, 10) << 0.3;
        QTest::newRow("inside") << QRect(0, 0, 100, 100) << QRect(10, 10, 5, 5) << 1.0;
        QTest::newRow("touching") << QRect(0, 0, 10, 10) << QRect(10, 0, 10, 10) << 0.0;
        QTest::newRow("apart") << QRect(0, 0, 10, 10) << QRect(50, 50, 10, 10) << 0.0;
        // An area of zero or less must give 0 and not a division by zero.
        QTest::newRow("empty box") << QRect(5, 5, 0, 10) << QRect(0, 0, 20, 20) << 0.0;
        QTest::newRow("negative size") << QRect(5, 5, -3, 10) << QRect(0, 0, 20, 20) << 0.0;
    }
    void overlap()
    {
        QFETCH(QRect, a);
        QFETCH(QRect, b);
        QFETCH(double, ratio);
        QVERIFY(qAbs(overlapRatio(a, b) - ratio) < 1e-9);
        // The order of the two boxes must not matter.
        QVERIFY(qAbs(overlapRatio(b, a) - ratio) < 1e-9);
    }

    void merge()
    {
        // Keeps the default thresholds, under which boxes merge above an overlap of 20 %.
        Detector d;
        // 30 % overlap: one detection, the earlier one's confidence, the union box.
        QList<Detection> l = dets({QRect(0, 0, 10, 10), QRect(7, 2, 10, 10)});
        // The shared part is 3 x 8 = 24 of 100. The union reaches to 17 across and 12 down.
        d.mergeDetections(l);
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0].confidence, 0.9f);
        QCOMPARE(l[0].box, QRect(0, 0, 17, 12));

        // Same boxes, different classes: both stay.
        l = dets({QRect(0, 0, 10, 10)});
        l.append(Detection{1, 0.5f, QRect(7, 2, 10, 10)});
        // Boxes merge within one class only, however much they overlap.
        d.mergeDetections(l);
        QCOMPARE(l.size(), 2);

        // A-B and B-C overlap, A-C do not (boxes over two neighbouring
        // targets and one between them): no box over both ends.
        l = dets({QRect(0, 0, 10, 10), QRect(6, 0, 10, 10), QRect(12, 0, 10, 10)});
        QCOMPARE(overlapRatio(l[0].box, l[2].box), 0.0);
        d.mergeDetections(l);
        // The union of the first two, 0 to 16, does overlap the third by 4 of 10, yet they stay
        // apart: a box must overlap the members themselves, not just their union.
        QCOMPARE(l.size(), 2);
        QCOMPARE(l[0].box, QRect(0, 0, 16, 10));
        QCOMPARE(l[1].box, QRect(12, 0, 10, 10));
        // The middle box found first joins the first end only.
        l = dets({QRect(6, 0, 10, 10), QRect(0, 0, 10, 10), QRect(12, 0, 10, 10)});
        d.mergeDetections(l);
        QCOMPARE(l.size(), 2);
        QCOMPARE(l[0].box, QRect(0, 0, 16, 10));
        QCOMPARE(l[1].box, QRect(12, 0, 10, 10));
        // Three sights of one object, each overlapping the others: one box.
        l = dets({QRect(0, 0, 10, 10), QRect(3, 1, 10, 10), QRect(6, 0, 10, 10)});
        d.mergeDetections(l);
        // First and last share 4 of 10 columns, so here each pair is above the limit.
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0].box, QRect(0, 0, 16, 11));

        // Containment: the larger box.
        l = dets({QRect(20, 20, 4, 4), QRect(0, 0, 100, 100)});
        d.mergeDetections(l);
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0].box, QRect(0, 0, 100, 100));
        // Box and confidence may come from different members: the extent from the large box, the
        // confidence from the small one listed first.
        QCOMPARE(l[0].confidence, 0.9f);

        // Exactly 20 % is not enough; unrelated detections keep their order.
        l = dets({QRect(0, 0, 10, 10), QRect(50, 0, 10, 10), QRect(8, 0, 10, 10), QRect(200, 0, 5, 5)});
        d.mergeDetections(l);
        // Boxes at 0 and 8 share 2 x 10 of 100, exactly the limit, so the comparison is strict.
        // Moved to 7 below, they share 30 and merge.
        QCOMPARE(l.size(), 4);
        l = dets({QRect(0, 0, 10, 10), QRect(50, 0, 10, 10), QRect(7, 0, 10, 10), QRect(200, 0, 5, 5)});
        d.mergeDetections(l);
        QCOMPARE(l.size(), 3);
        // The merged box takes the place of its first member; the others follow in their old
        // order.
        QCOMPARE(l[0].box, QRect(0, 0, 17, 10));
        QCOMPARE(l[1].box, QRect(50, 0, 10, 10));
        QCOMPARE(l[2].box, QRect(200, 0, 5, 5));
    }

    void classNames()
    {
        Detector d;
        QCOMPARE(d.className(0), QString());
        d.setClassNames({QStringLiteral("管线"), QStringLiteral("空洞")});
        QCOMPARE(d.className(0), QStringLiteral("管线"));
        QCOMPARE(d.className(1), QStringLiteral("空洞"));
        // Numbers outside the list give an empty name, so callers need no range check of their
        // own.
        QCOMPARE(d.className(-1), QString());
        QCOMPARE(d.className(2), QString());
    }

    void parseNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("dict") << QStringLiteral("{0: '管线', 1: 'void'}") << QStringList{QStringLiteral("管线"), "void"};
        // An opening quote without its partner yields no name; the complete ones before it are
        // kept.
        QTest::newRow("unpaired last") << "{0: 'a', 1: 'b" << QStringList{"a"};
        // An empty name keeps its place, as dropping it would shift the class numbers of all names
        // after it.
        QTest::newRow("empty name") << "['', 'x']" << QStringList{"", "x"};
        QTest::newRow("no quotes") << "{0: pipe}" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void parseNames()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QCOMPARE(Detector::parseClassNames(text), names);
    }

    void metadataReader()
    {
        OnnxTestModel m;
        m.metadata = {{"author", "x"}, {"names", "{0: 'a'}"}};
        ort::MetadataEntries entries;
        const QByteArray bytes = m.serialize();
        QVERIFY(ort::readOnnxMetadata(bytes.constData(), bytes.size(), &entries));
        // Entries keep the order in which the model lists them.
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[1].first, QByteArray("names"));
        QCOMPARE(entries[1].second, QByteArray("{0: 'a'}"));
        // Truncation anywhere in a field, or a length past the end, fails cleanly.
        for (int cut : {1, 5, bytes.size() / 2, bytes.size() - 3}) {
            QVERIFY(!ort::readOnnxMetadata(bytes.constData(), cut, &entries) || cut == 0);
            // The earlier success left two entries here, so a failure has to clear the output as
            // well.
            QVERIFY(entries.isEmpty());
        }
        // Wire type 2 announces a length, here 1000, while just three bytes follow; the length
        // must be checked before anything is read.
        const QByteArray overlong = pb::tag(14, 2) + pb::varint(1000) + "abc";
        QVERIFY(!ort::readOnnxMetadata(overlong.constData(), overlong.size(), &entries));
        // Wire type 3 opens a group, a form the reader refuses.
        const QByteArray group = pb::tag(3, 3);
        QVERIFY(!ort::readOnnxMetadata(group.constData(), group.size(), &entries));
    }

    void resourceForm()
    {
        // The explicit length is needed because the first byte is zero, which would otherwise end
        // the text at once. It also takes in the literal's closing zero byte.
        QByteArray model("\x00\x01\x02hello model bytes\xff", 22);
        QByteArray s = model;
        modelres::scramble(s);
        QVERIFY(s != model);
        modelres::unscramble(s);
        QCOMPARE(s, model);
        const QByteArray res = modelres::encode(model);
        QCOMPARE(res.size(), model.size() + modelres::HeaderSize + modelres::TrailerSize);
        // The text must not be readable in the encoded form.
        QVERIFY(!res.contains("hello"));
        QByteArray back;
        QVERIFY(modelres::decode(res, &back));
        QCOMPARE(back, model);
        // The standard check value of CRC-32 for these nine digits.
        QCOMPARE(modelres::crc32("123456789"), 0xCBF43926u);

        QByteArray bad = res;
        // Flips a single bit in the content behind the header, which the checksum has to notice.
        bad[modelres::HeaderSize + 3] = char(bad[modelres::HeaderSize + 3] ^ 0x10);
        QVERIFY(!modelres::decode(bad, &back));
        // back held the decoded model until now; a failed decode empties it, so no old content
        // passes for the result.
        QVERIFY(back.isEmpty());
        QVERIFY(!modelres::decode(res.left(res.size() - 1), &back));
        QVERIFY(!modelres::decode(res.left(31), &back));
        QVERIFY(!modelres::decode(QByteArray(), &back));
    }
};
MIRDALE_TEST(TestDetectorRules)

class TestDetectorSession : public QObject {
    Q_OBJECT
private slots:
    // Without a model each call answers with an empty result instead of failing, for images and
    // traces alike.
    void notLoaded()
    {
        Detector d;
        QVERIFY(!d.isLoaded());
        QVERIFY(d.detectImage(onePixel(1, 1, 255, 0)).isEmpty());
        QVector<qint16> data(600 * 64, 1000);
        QVERIFY(d.detectTraces(data.constData(), 600, 64, 32).isEmpty());
        QVERIFY(d.readClassNames().isEmpty());
        QVERIFY(!d.loadModel(QStringLiteral("/nonexistent/radar.enc")));
    }

    void refusedResources()
    {
        QTemporaryDir dir;
        const QByteArray good = modelres::encode(twoClassModel().serialize());
        QByteArray flipped = good;
        // Changes one bit in the middle and leaves the length as it was.
        flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x01);
        QByteArray notAModel;
        // Bytes from a fixed formula, so the garbage is the same on each run.
        for (int i = 0; i < 4000; ++i)
            notAModel.append(char((i * 7919) >> 3));
        const QList<QPair<const char *, QByteArray>> cases = {
            {"empty", QByteArray()},
            {"shorter than header and trailer", good.left(20)},
            {"truncated", good.left(good.size() - 5)},
            {"flipped byte", flipped},
            {"plain model", twoClassModel().serialize()},
            {"checksummed garbage", modelres::encode(notAModel)},
            {"empty model", modelres::encode(QByteArray())},
        };
        for (const auto &c : cases) {
            Detector d;
            // A good model is loaded first so that the failed load has something to drop.
            // Afterwards the detector must count as not loaded, not go on with the old model.
            QVERIFY(d.loadModel(writeResource(dir, "good.enc", good)));
            QVERIFY2(!d.loadModel(writeResource(dir, "bad.enc", c.second)), c.first);
            QVERIFY2(!d.isLoaded(), c.first);
            QVERIFY(d.detectImage(onePixel(1, 1, 255, 0)).isEmpty());
        }
    }

    void classChoiceAndThreshold()
    {
        QTemporaryDir dir;
        Detector d;
        d.setInputSize(4, 4);
        // A score must be above the threshold, so 0 is enough to drop the 15 black cells and leave
        // the lit one.
        d.setThresholds(0.f, 0.5f);
        QVERIFY(d.loadModel(writeResource(dir, "m.enc", modelres::encode(twoClassModel().serialize()))));
        QCOMPARE(d.readClassNames(), (QStringList{"a", "b"}));
        QCOMPARE(d.className(1), QStringLiteral("b"));

        // Equal scores keep the lower class number.
        QList<Detection> r = d.detectImage(onePixel(1, 1, 200, 200));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].classId, 0);
        // Centre (2, 2) and size 2 x 2 give the corner (1, 1); image and input are both 4 x 4, so
        // nothing is scaled.
        QCOMPARE(r[0].box, QRect(1, 1, 2, 2));
        r = d.detectImage(onePixel(1, 1, 100, 200));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].classId, 1);

        // A score equal to the threshold is dropped, one just above it is kept.
        const float score = r[0].confidence;
        // 200 / 255 is about 0.78, the green value as the model sees it.
        QVERIFY(score > 0.7f && score < 0.8f);
        d.setThresholds(score, 0.5f);
        QVERIFY(d.detectImage(onePixel(1, 1, 100, 200)).isEmpty());
        // The next float below the score is the closest threshold that still lets it through.
        d.setThresholds(std::nextafter(score, 0.f), 0.5f);
        QCOMPARE(d.detectImage(onePixel(1, 1, 100, 200)).size(), 1);

        // Only the named classes are scored.
        d.setClassNames({"a"});
        d.setThresholds(0.f, 0.5f);
        // Green feeds the second class alone, which now has no name and is not looked at.
        QVERIFY(d.detectImage(onePixel(1, 1, 0, 200)).isEmpty());
    }

    void missingNames()
    {
        QTemporaryDir dir;
        OnnxTestModel m = twoClassModel();
        m.metadata.clear();
        Detector d;
        d.setInputSize(4, 4);
        d.setThresholds(0.f, 0.5f);
        // A load replaces the names even if the model brings none.
        d.setClassNames({"kept until a load"});
        QVERIFY(d.loadModel(writeResource(dir, "m.enc", modelres::encode(m.serialize()))));
        QVERIFY(d.readClassNames().isEmpty());
        QCOMPARE(d.className(0), QString());
        // Both classes would score 1.0 here, but without names no class is examined.
        QVERIFY(d.detectImage(onePixel(1, 1, 255, 255)).isEmpty());
    }

    void boxesClippedAndScaled()
    {
        QTemporaryDir dir;
        OnnxTestModel m = twoClassModel();
        m.biases = {0.f, 3.f, 4.f, 4.f, 0.f, 0.f}; // box from (-2, 1) to (2, 5) in input pixels
        Detector d;
        d.setInputSize(4, 4);
        d.setThresholds(0.1f, 0.5f);
        QVERIFY(d.loadModel(writeResource(dir, "m.enc", modelres::encode(m.serialize()))));
        // An 8 x 8 image: input pixels count double; the box is cut at the image edges.
        cv::Mat img(8, 8, CV_8UC3, cv::Scalar(0, 0, 255));
        const QList<Detection> r = d.detectImage(img);
        QCOMPARE(r.size(), 1);
        // Doubled, the box runs from (-4, 2) to (4, 10); cut to the image it leaves x 0 to 4 and y
        // 2 to 8. All 16 cells report this same box, and merging makes them one.
        QCOMPARE(r[0].box, QRect(0, 2, 4, 6));
    }

    void traceWindowsOnTallTraces()
    {
        // Every candidate is the box (0, 1)-(4, 3) in input pixels. A 7-trace chunk
        // with overlap 2 gives windows [0,4) [2,6) [4,7); the first two boxes
        // overlap, the first and last do not.
        QTemporaryDir dir;
        OnnxTestModel m = twoClassModel();
        // With all weights zero the scores are biases too: 0.9 for the first class whatever the
        // samples are, so zeros will do as data.
        m.weights = QVector<float>(18, 0.f);
        m.biases = {2.f, 2.f, 4.f, 2.f, 0.9f, 0.f};
        Detector d;
        d.setInputSize(4, 4);
        d.setThresholds(0.1f, 0.5f);
        QVERIFY(d.loadModel(writeResource(dir, "m.enc", modelres::encode(m.serialize()))));
        // 1002 samples are resized to 4 rows; rows go back to samples by 250.5,
        // not by the integer ratio 250.
        const int samples = 1002;
        QVector<qint16> data(7 * samples, 0);
        const QList<Detection> r = d.detectTraces(data.constData(), 7, samples, 2);
        QCOMPARE(r.size(), 2);
        // Windows one and two give traces 0 to 4 and 2 to 6, which merge to 0 to 6. Row 1 becomes
        // sample 250.5, cut to 250, and two rows become 501 samples.
        QCOMPARE(r[0].box, QRect(0, 250, 6, 501));
        QCOMPARE(r[0].confidence, 0.9f);
        // The last window holds just three traces, 4 to 6, so its box is 3 wide. It overlaps the
        // second window's box but not the first's and therefore stays separate.
        QCOMPARE(r[1].box, QRect(4, 250, 3, 501));
    }

    void sessionLayer()
    {
        const QByteArray bytes = twoClassModel().serialize();
        // Declared before the session, so it is destroyed after it.
        ort::Env env(ort::LogFatal, "TEST");
        ort::SessionOptions opt;
        opt.setIntraOpNumThreads(1);
        opt.addConfigEntry("k", "1");
        opt.addConfigEntry("k", "2");
        // A key added twice keeps the later value.
        QCOMPARE(opt.configEntry("k"), QByteArray("2"));
        auto s = ort::Session::createFromArray(env, bytes.constData(), bytes.size(), opt);
        QVERIFY(s);
        QByteArray v;
        QVERIFY(s->lookupCustomMetadata("names", &v));
        QVERIFY(!s->lookupCustomMetadata("other", &v));
        // Channels lie one after another, 16 cells each, so channel 1 starts at index 16.
        std::vector<float> input(3 * 16, 0.f);
        input[5] = 0.25f;      // channel 0, cell 5
        input[16 + 6] = 0.5f;  // channel 1, cell 6
        ort::Tensor out;
        QVERIFY(s->run("images", input.data(), {1, 3, 4, 4}, "output0", &out));
        QCOMPARE(out.shape, (std::vector<qint64>{1, 6, 16}));
        // Output is laid out row by row, 16 cells each. Rows 4 and 5 repeat channels 0 and 1,
        // while row 0 is the constant centre x.
        QCOMPARE(out.data[4 * 16 + 5], 0.25f);
        QCOMPARE(out.data[5 * 16 + 6], 0.5f);
        QCOMPARE(out.data[0 * 16 + 3], 2.f);
        // Wrong names or shapes are errors, not crashes.
        QString error;
        QVERIFY(!s->run("nope", input.data(), {1, 3, 4, 4}, "output0", &out, &error));
        QVERIFY(!error.isEmpty());
        // A dimension of 0 is refused, and the error text may be left out of the call.
        QVERIFY(!s->run("images", input.data(), {1, 0, 4, 4}, "output0", &out));
        // The first 10 bytes alone are no complete model, so no session comes back.
        QVERIFY(!ort::Session::createFromArray(env, bytes.constData(), 10, opt));
    }
};
MIRDALE_TEST(TestDetectorSession)

#include "tst_detector.moc"
