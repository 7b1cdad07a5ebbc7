/*
 * Checks the shipped network at two levels. One test drives Detector through loading, class names,
 * release, reload and a blank profile. The other feeds a synthetic radargram through the input
 * steps and the session itself, comparing the grey image, the blob and the raw output in turn with
 * numbers read from a text file, so the first failing comparison shows which stage differs.
 */
#include "support/ProfileWriter.h"
#include "support/TestRegistry.h"

#include "detection/Detector.h"
#include "detection/ModelResource.h"
#include "platform/onnx/OrtSession.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {
const char *const ModelPath = ":/res/radar.enc";

// The fixed input recorded by the training script: 300 traces of 1024 samples.
constexpr int RefTraces = 300;
constexpr int RefSamples = 1024;
// Samples lie trace after trace. The reflector's apex is at sample 400 in trace 150 and, by
// integer division, at 400 + 22500 / 40 = 962 in trace 0, still inside the 1024. Changing any
// value here invalidates the recorded numbers.
QVector<qint16> referenceTraces()
{
    QVector<qint16> v(RefTraces * RefSamples);
    for (qint64 t = 0; t < RefTraces; ++t) {
        const qint64 apex = 400 + (t - 150) * (t - 150) / 40;
        for (qint64 s = 0; s < RefSamples; ++s) {
            const qint64 d = s - apex;
            // A repeatable texture from -1000 to 1000. The conditions below overwrite it in order:
            // the row at sample 700 covers the reflector, and trace 20 is -32768 throughout,
            // sample 700 included.
            qint64 x = (t * 37 + s * 101) % 2001 - 1000;
            if (d >= -6 && d < 0)
                x = 20000;
            if (d >= 0 && d < 6)
                x = -24000;
            if (s == 700)
                x = 32767;
            if (t == 20)
                x = -32768;
            v[int(t * RefSamples + s)] = qint16(x);
        }
    }
    return v;
}

// Expects an 8-bit, single-channel image. The plain sum misses pixels that changed places; the
// weights, cycling from 1 to 251, catch most such swaps: 10, 20 gives 30 and 50, but 20, 10 gives
// 30 and 40.
QPair<qint64, qint64> checksum(const cv::Mat &grey)
{
    qint64 sum = 0, weighted = 0, i = 0;
    for (int r = 0; r < grey.rows; ++r)
        for (int c = 0; c < grey.cols; ++c, ++i) {
            const int v = grey.at<uchar>(r, c);
            sum += v;
            weighted += v * (i % 251 + 1);
        }
    return {sum, weighted};
}

struct Reference {
    QMap<QString, QStringList> lines;
    QList<QStringList> cells;
};

// Splits each line at spaces, the first word being the key. "row_sum 0 12.5" is stored under
// "row_sum0", so the rows do not replace each other in the map; repeated "cell" lines go to a list
// instead. A file that cannot be opened gives an empty Reference, which the caller must check.
Reference readReference()
{
    Reference ref;
    // The source folder from the test's environment; __FILE__ may be relative
    // to the build folder (compiler caches rewrite it).
    const QString src = qEnvironmentVariable("MIRDALE_SOURCE_DIR");
    QFile f(src.isEmpty() ? QFileInfo(QStringLiteral(__FILE__)).dir().filePath("model_reference.txt")
                          : src + QStringLiteral("/tests/detection/model_reference.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return ref;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        QStringList parts = line.split(' ', Qt::SkipEmptyParts);
        const QString key = parts.takeFirst();
        if (key == "cell")
            ref.cells.append(parts);
        else if (key == "row_sum")
            ref.lines.insert(key + parts.takeFirst(), parts);
        else
            ref.lines.insert(key, parts);
    }
    return ref;
}
} // namespace

class TestDetectorModel : public QObject {
    Q_OBJECT
private slots:
    void shippedModelLoads()
    {
        Detector d;
        d.setInputSize(512, 512);
        QVERIFY(d.loadModel(ModelPath));
        QVERIFY(d.isLoaded());
        QCOMPARE(d.readClassNames(), QStringList{QStringLiteral("管线")});
        QCOMPARE(d.className(0), QStringLiteral("管线"));
        d.releaseSession();
        QVERIFY(!d.isLoaded());
        QCOMPARE(d.className(0), QStringLiteral("管线"));
        // A plain radargram without targets gives nothing.
        QVERIFY(d.loadModel(ModelPath));
        // 600 traces are more than the input width of 512 set above.
        QVector<qint16> flat(600 * 512, 0);
        QVERIFY(d.detectTraces(flat.constData(), 600, 512, 32).isEmpty());
    }

    // The training script maps traces to the network input with its own code and
    // records checksums and the trained network's own outputs for one input; the
    // detector's mapping and the session must agree with both.
    void agreesWithTraining()
    {
        const Reference ref = readReference();
        QVERIFY2(!ref.lines.isEmpty(), "model_reference.txt missing");
        const QVector<qint16> traces = referenceTraces();
        cv::Mat image = tracesToImage(traces.constData(), RefTraces, RefSamples);
        cv::resize(image, image, cv::Size(RefTraces, 512), 0, 0, cv::INTER_LINEAR);
        cv::Mat channels[3];
        cv::split(image, channels);
        const auto sums = checksum(channels[0]);
        // A key absent from the file reads as 0 here, so it shows up as a mismatch.
        QCOMPARE(sums.first, ref.lines["grey_after_height_resize"].value(0).toLongLong());
        QCOMPARE(sums.second, ref.lines["grey_after_height_resize"].value(1).toLongLong());

        // Stretches the 300 columns to 512 without cropping and scales to 0..1; the grey checksums
        // were taken before this step, so only the blob sum covers it.
        const cv::Mat blob = cv::dnn::blobFromImage(image, 1.0 / 255.0, cv::Size(512, 512), cv::Scalar(), true, false, CV_32F);
        QVERIFY(qAbs(cv::sum(blob)[0] - ref.lines["blob_sum"].value(0).toDouble()) < 1e-2);

        QFile f(ModelPath);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray model;
        QVERIFY(modelres::decode(f.readAll(), &model));
        ort::Env env(ort::LogWarning, "MODEL");
        ort::SessionOptions opt;
        auto session = ort::Session::createFromArray(env, model.constData(), model.size(), opt);
        QVERIFY(session);
        ort::Tensor out;
        QVERIFY(session->run("images", blob.ptr<float>(), {1, 3, 512, 512}, "output0", &out));
        // The indexing below relies on this shape: value i of row r is at r * 4096 + i, so row 4,
        // cell 10 is at 16394.
        QCOMPARE(out.shape, (std::vector<qint64>{1, 5, 4096}));
        const int n = int(out.shape[2]);
        for (int r = 0; r < 5; ++r) {
            double sum = 0;
            for (int i = 0; i < n; ++i)
                sum += out.data[size_t(r * n + i)];
            const double want = ref.lines[QStringLiteral("row_sum%1").arg(r)].value(0).toDouble();
            // The tolerance grows with the sum: 0.15 for a recorded 1000, about 0.05 near zero.
            QVERIFY2(qAbs(sum - want) <= 1e-4 * qMax(1.0, qAbs(want)) + 0.05,
                     qPrintable(QStringLiteral("row %1: %2 vs %3").arg(r).arg(sum).arg(want)));
        }
        // Without enough cells the loop below would pass having compared little or nothing.
        QVERIFY(ref.cells.size() >= 16);
        for (const QStringList &c : ref.cells) {
            // A cell line holds the index, then one value for each of the five rows.
            const int i = c.value(0).toInt();
            for (int r = 0; r < 5; ++r) {
                const double want = c.value(r + 1).toDouble();
                const double got = out.data[size_t(r * n + i)];
                QVERIFY2(qAbs(got - want) < (r == 4 ? 1e-3 : 1e-2),
                         qPrintable(QStringLiteral("cell %1 row %2: %3 vs %4").arg(i).arg(r).arg(got).arg(want)));
            }
        }
    }
};
MIRDALE_TEST(TestDetectorModel)

#include "tst_model.moc"
