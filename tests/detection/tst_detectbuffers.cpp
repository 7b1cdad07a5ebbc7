/*
 * Compares the detector's buffer-filling helpers with reference results, byte for byte.
 * imageToBlob is held against OpenCV's blobFromImage, and the tracesToImage that fills a given
 * image against the overload that returns a new one. Both are called repeatedly on the same
 * buffers, and the data pointers show whether the memory was kept. The last test sends chunks of
 * differing shape through one long-lived Detector and compares each result with that of a freshly
 * loaded one.
 */
#include "DetectProfiles.h"
#include "support/TestRegistry.h"

#include "detection/Detector.h"

#include <QtTest>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <cstring>

// A detector keeps each session's window image and network input from window
// to window: the kept buffers are reused, and what a window leaves in them
// never reaches the next one.
using namespace detectprofiles;
namespace {
bool sameFloats(const cv::Mat &a, const cv::Mat &b)
{
    return a.type() == b.type() && a.dims == b.dims && std::equal(a.size.p, a.size.p + a.dims, b.size.p)
        && a.isContinuous() && b.isContinuous()
        && std::memcmp(a.ptr(), b.ptr(), a.total() * a.elemSize()) == 0;
}

// The reference scales levels to 0..1, swaps the first and third channels and resizes straight to
// the target size without cropping.
cv::Mat libraryBlob(const cv::Mat &image, int width, int height)
{
    return cv::dnn::blobFromImage(image, 1.0 / 255.0, cv::Size(width, height), cv::Scalar(), true, false, CV_32F);
}

// Every level in every channel, the channels apart so that a swap shows.
cv::Mat levels(int rows, int cols, int shift)
{
    cv::Mat img(rows, cols, CV_8UC3);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            // Rises by one per pixel and wraps at 256, so a 32 x 32 image runs through the levels
            // four times. The factor 7 is odd, so the second channel takes all 256 levels too.
            const int v = y * cols + x + shift;
            img.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(v), uchar(v * 7 + 3), uchar(255 - v));
        }
    return img;
}

// Order counts, and the confidences are compared by their bytes, without a tolerance.
bool sameDetections(const QList<Detection> &a, const QList<Detection> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].classId != b[i].classId || std::memcmp(&a[i].confidence, &b[i].confidence, sizeof(float)) != 0
            || a[i].box != b[i].box)
            return false;
    return true;
}
} // namespace

class TestDetectBuffers : public QObject {
    Q_OBJECT
private slots:
    void blobAsTheLibraryMakesIt_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("size");
        QTest::newRow("input size") << 32 << 32 << 32;
        QTest::newRow("a short last window, widened") << 32 << 13 << 32;
        QTest::newRow("taller and wider, shrunk") << 70 << 45 << 32;
        QTest::newRow("one pixel") << 1 << 1 << 4;
    }
    void blobAsTheLibraryMakesIt()
    {
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(int, size);
        cv::Mat sized, blob;
        imageToBlob(levels(rows, cols, 0), size, size, sized, blob);
        QVERIFY(sameFloats(blob, libraryBlob(levels(rows, cols, 0), size, size)));

        // The next image of the same size goes into the same memory.
        const uchar *blobMemory = blob.ptr();
        // sized may be left empty by the call; the null then stands for "still empty" in the check
        // after the second call.
        const uchar *sizedMemory = sized.empty() ? nullptr : sized.ptr();
        imageToBlob(levels(rows, cols, 101), size, size, sized, blob);
        QVERIFY(blob.ptr() == blobMemory);
        QVERIFY((sized.empty() ? nullptr : sized.ptr()) == sizedMemory);
        QVERIFY(sameFloats(blob, libraryBlob(levels(rows, cols, 101), size, size)));

        // An image of another size after it.
        imageToBlob(levels(cols + 3, rows + 1, 7), size, size, sized, blob);
        // Rows and columns trade places: 70 x 45 is followed by 48 rows and 71 columns, while the
        // blob size stays the same.
        QVERIFY(sameFloats(blob, libraryBlob(levels(cols + 3, rows + 1, 7), size, size)));
    }

    void windowImageKept()
    {
        // One trace more than a full window: 40 traces can start at trace 1 (offset 16), and 39
        // traces at trace 2 (offset 32) end exactly at the last sample.
        QVector<qint16> data(41 * 16);
        // From i = 53 the value passes 32767 and wraps to negative, so the samples cover both
        // signs.
        for (int i = 0; i < data.size(); ++i)
            data[i] = qint16(i * 997 - 20000);
        auto same = [](const cv::Mat &a, const cv::Mat &b) {
            return a.size() == b.size() && a.type() == b.type()
                && std::memcmp(a.ptr(), b.ptr(), a.total() * a.elemSize()) == 0;
        };
        cv::Mat image;
        tracesToImage(data.constData(), 40, 16, image);
        QVERIFY(same(image, tracesToImage(data.constData(), 40, 16)));
        const uchar *memory = image.ptr();
        tracesToImage(data.constData() + 16, 40, 16, image);
        QVERIFY(image.ptr() == memory);
        QVERIFY(same(image, tracesToImage(data.constData() + 16, 40, 16)));
        tracesToImage(data.constData() + 32, 39, 16, image);
        QVERIFY(same(image, tracesToImage(data.constData() + 32, 39, 16)));
        // Without traces the image has to be emptied, not left showing the previous window.
        tracesToImage(nullptr, 40, 16, image);
        QVERIFY(image.empty());
    }

    // Chunks of every shape one after another through the same sessions
    // give the boxes that a detector loaded for each chunk alone gives.
    void sessionsCarryNothingOver_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("windows one after another") << 1;
        QTest::newRow("three windows at once") << 3;
    }
    void sessionsCarryNothingOver()
    {
        QFETCH(int, threads);
        const Profile tall = makeLongProfile(1024, 1.0, 600);
        const Profile plain = makeLongProfile(512, 1.0, 600);
        struct Chunk {
            const Profile *profile;
            int scanLen;
            int first;
            int traces;
        };
        // Full windows, a short last window, tall traces (resized rows), a
        // chunk shorter than one window, and full windows again.
        const QList<Chunk> chunks = {{&plain, 512, 0, 3872},   {&plain, 512, 3840, 1250}, {&tall, 1024, 0, 1700},
                                     {&plain, 512, 1000, 300}, {&tall, 1024, 2000, 992},  {&plain, 512, 5000, 3872}};
        // Both detectors are set up by the same steps, so a difference in their boxes can only
        // come from earlier use.
        auto load = [&](Detector &d) {
            d.setThresholds(0.5f, 0.35f);
            d.setWindowThreads(threads);
            if (threads == 1)
                d.setIntraOpThreads(1);
            return d.loadModel(":/res/radar.enc");
        };
        Detector used;
        QVERIFY(load(used));
        int found = 0;
        for (const Chunk &c : chunks) {
            // Checks the table itself: a chunk must end inside its profile, as the last one does
            // at trace 8872 of 12000.
            QVERIFY(qint64(c.first + c.traces) * c.scanLen <= c.profile->samples.size());
            const qint16 *samples = c.profile->samples.constData() + qint64(c.first) * c.scanLen;
            Detector alone;
            QVERIFY(load(alone));
            const QList<Detection> want = alone.detectTraces(samples, c.traces, c.scanLen, 32);
            QVERIFY2(sameDetections(used.detectTraces(samples, c.traces, c.scanLen, 32), want),
                     qPrintable(QStringLiteral("chunk at %1 of %2 traces").arg(c.first).arg(c.traces)));
            found += want.size();
        }
        // Equal but empty lists would prove nothing, so the chunks together must yield boxes.
        QVERIFY(found > 10);
    }
};
MIRDALE_TEST(TestDetectBuffers)
#include "tst_detectbuffers.moc"
