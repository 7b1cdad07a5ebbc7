/*
 * Exports pictures from small generated data files and checks sizes, pixels, alarms, status codes
 * and folder contents. The job tests write profiles into a shared temporary directory, build a
 * snapshot, turn it into steps and hand those to a fresh FileProcessThread, whose recorded log is
 * compared along with the files left on disk. The drawing tests skip the job and call the view,
 * colour and size functions directly. Because the temporary directory outlives a single test,
 * tests stay apart by using different file and folder names.
 */
#include <cerrno>
#include "core/HeaderCheck.h"
#include "ImageExportSteps.h"
#include "JobRecorder.h"
#include "core/Exception.h"
#include "core/Layer.h"
#include "core/TraceDrawing.h"
#include "engine/ProfileImageExport.h"
#include "engine/QImageView.h"
#include "support/WriterNames.h"
#include "support/AgedFile.h"
#include "support/TestRegistry.h"
#include "views/QWaveView.h"

#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Asks the reader for the picture's size without decoding the pixels, which matters for pictures
// thousands of pixels wide.
QSize sizeOf(const QString &file) { return QImageReader(file).size(); }

// The first two samples stay 0 because sample 1 can carry a mark flag, as the colour test shows.
// From sample 2 down the value does not vary, so a pixel can be checked at any depth without
// hitting an edge.
qint16 constant(int, int sample) { return sample < 2 ? 0 : 20000; }
qint16 negative(int, int sample) { return sample < 2 ? 0 : -20000; }
} // namespace

// Profile images: renderer layout and colours, sections, names, merging and
// replacement of earlier pictures.
class TestImageExport : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Writes a data file and returns its full path, ready for snapshotOf. Without a fill function
    // the samples are noise, which suits tests that look only at sizes and names; tests that check
    // colours pass a function of trace and sample.
    QString profile(const QString &name, int traces, int scanLen = 64, qint16 (*f)(int, int) = nullptr)
    {
        // The writer takes the scan length first and the trace count second, the reverse of this
        // helper's own parameters. Both are ints, so a swap would compile.
        ProfileWriter w(scanLen, traces);
        if (f)
            w.fill(f);
        else
            w.noise(3000);
        w.write(path(name));
        return path(name);
    }

    // Runs one export job from start to finish on its own thread object, so no state carries over
    // between two runs in one test. The kind and steps must be set before runRecorded starts the
    // job.
    static JobRecord run(const QList<QProcessParam *> &steps, std::function<void(int, QProcessParam *)> onCode = {})
    {
        FileProcessThread t;
        t.setJobKind(JobKind::ExportImage);
        t.setProcessParams(steps);
        return runRecorded(t, {}, std::move(onCode));
    }

private slots:
    void layout_data()
    {
        QTest::addColumn<bool>("rulers");
        QTest::newRow("all rulers") << true;
        QTest::newRow("none") << false;
    }
    // Checks the fixed margins around the plot. Without rulers the plot starts at (2, 4), so 300
    // by 512 becomes 2 + 300 + 2 = 304 wide and 4 + 512 + 2 = 518 high. With rulers their own
    // widths are added, the width margin grows from 4 to 8 and the height margin stays 6.
    void layout()
    {
        QFETCH(bool, rulers);
        auto snap = snapshotOf({profile("l.grd", 10)});
        snap->leftRulerShown = snap->rightRulerShown = snap->horRulerShown = rulers;
        snap->outputHorRulerShown = rulers;
        QImageView v;
        v.setSnapshot(snap);
        const QSize s = v.calcImageSize(300, 512, false);
        const int L = int(v.leftRect().width()), R = int(v.rightRect().width()), T = int(v.horRect().height());
        if (rulers) {
            QVERIFY(L > 0 && R > 0 && T > 0);
            QCOMPARE(s, QSize(300 + L + R + 8, 512 + T + 6));
        } else {
            QCOMPARE(s, QSize(304, 518));
            QCOMPARE(v.plotRect().topLeft(), QPointF(2, 4));
        }
        // The output section is as high as the profile section, whichever
        // of the two top rulers is shown.
        snap->outputHorRulerShown = !rulers;
        QCOMPARE(v.calcImageSize(300, 512, true).height(), s.height());
    }

    // Five traces each hold one value, so every column has a single expected palette index: 0
    // gives 127, 1 gives 128, and the extremes give 255 and 0. The same buffer then goes through
    // the interactive view, whose pixels must agree with the exported ones.
    void imageColoursFollowTheView()
    {
        constexpr int S = 512;
        // Samples lie trace after trace, so sample j of trace t is at t * S + j. The first two of
        // each trace are left at 0 by the loop below.
        QVector<qint16> data(5 * S, 0);
        const qint16 values[] = {0, 1, 32767, -32767, 5};
        for (int t = 0; t < 5; ++t)
            for (int j = 2; j < S; ++j)
                data[t * S + j] = values[t];
        // A mark in sample 1 overrides the whole column. The value 5 lies just above 1, which
        // gives 128, so an index of 255 in every row can come only from the mark.
        data[4 * S + 1] = qint16(0x4000); // marked
        auto snap = snapshotOf({profile("c.grd", 5, S)});
        QImageView v;
        v.setSnapshot(snap);
        v.setScanRange(0, 4);
        QVERIFY(v.initImage(5, 512));
        // The length is in bytes, not samples: 5 * 512 samples of two bytes make 5120.
        v.setTraceData(reinterpret_cast<const char *>(data.constData()), data.size() * 2, S, 0);
        const int expected[] = {127, 128, 255, 0, 255};
        for (int t = 0; t < 5; ++t)
            QCOMPARE(v.image().pixelIndex(t, 100), expected[t]);
        for (int r = 0; r < 512; ++r)
            QCOMPARE(v.image().pixelIndex(4, r), 255);

        // This image is 8 columns wide while the data has 5 traces, so only the first five columns
        // are compared. Rows 0 and 511 cover both ends of the picture.
        QWaveView w;
        w.setViewMode(ViewImage);
        w.initImage(8, 512);
        w.loadScans(data.constData(), uint(data.size() * 2), S, 0);
        for (int t = 0; t < 5; ++t)
            for (int r : {0, 2, 300, 511})
                QCOMPARE(v.image().pixelIndex(t, r), w.image().pixelIndex(t, r));
    }

    // A lobe is coloured by its peak. Samples 1 to 3 form one negative lobe whose lowest value is
    // -32767, which maps to index 0, the same end of the scale as in the image view; the nearby
    // -50 must not decide the colour.
    void wiggleColourFill()
    {
        const short s[] = {0, -100, -32767, -50, 0};
        QCOMPARE(tracedraw::lobeColorIndex(tracedraw::lobeMin(s, 3)), 0);
        QCOMPARE(tracedraw::lobeColorIndex(0), 127);
        QCOMPARE(tracedraw::lobeColorIndex(32767), 255);
    }

    // Each row splits 5000 traces into pictures of 2000, 2000 and 1000. The 1999 row expects the
    // same widths because the request is rounded up to 2000 in the image view; taken literally, it
    // would leave 1002 traces for the last picture.
    void sections_data()
    {
        QTest::addColumn<int>("viewType");
        QTest::addColumn<int>("perImage");
        QTest::addColumn<int>("view");
        QTest::addColumn<QVector<int>>("widths");
        QTest::newRow("image 2000") << 1 << 2000 << 0 << QVector<int>{2000, 2000, 1000};
        QTest::newRow("image 1999 rounds to 2000") << 1 << 1999 << 0 << QVector<int>{2000, 2000, 1000};
        QTest::newRow("both sections") << 1 << 2000 << 2 << QVector<int>{2000, 2000, 1000};
        QTest::newRow("wiggle") << 2 << 2000 << 0 << QVector<int>{2000, 2000, 1000};
    }
    // Exports the whole profile for each row and checks the order of the status codes, the file
    // names and each picture's size. The widths are counted in traces and turned into pixels
    // further down.
    void sections()
    {
        QFETCH(int, viewType);
        QFETCH(int, perImage);
        QFETCH(int, view);
        QFETCH(QVector<int>, widths);
        const QString a = profile("s.grd", 5000, 32);
        auto snap = snapshotOf({a}, viewType);
        const JobRecord r = run(imageExportSteps(snap, path("sec"), "line", 0, 4999, perImage, view));
        QVERIFY2(r.log.alarms.isEmpty(), qPrintable(r.log.alarms.join('\n')));
        // Code 13 comes once for each of the three pictures, between the codes that frame the job.
        // The progress values are the first trace of each picture: 0, 2000 and 4000.
        QCOMPARE(r.log.codes, (QVector<int>{10, 11, 13, 13, 13, 12, 14}));
        QCOMPARE(r.log.progress, (QVector<int>{0, 2000, 4000}));
        const QString folder = path(QString::fromUtf8("sec/line-导出剖面"));
        QCOMPARE(entriesOf(folder), (QStringList{"line-1.png", "line-2.png", "line-3.png"}));
        const QSize profileSize = imageexport::pictureSize(snap, 0, 2000, 0);
        // An image view uses one pixel per trace and a wiggle view 16. The last picture holds 1000
        // traces fewer than the reference, so it is 1000 or 16000 pixels narrower, while rulers
        // and margins stay the same.
        const int pps = viewType == 1 ? 1 : 16;
        for (int k = 0; k < 3; ++k) {
            const QSize s = sizeOf(folder + QStringLiteral("/line-%1.png").arg(k + 1));
            QCOMPARE(s.width(), profileSize.width() - (2000 - widths[k]) * pps);
            // With both sections the picture stacks two sections of equal height with 2 extra
            // pixels, so the height is doubled plus 2.
            QCOMPARE(s.height(), view == 2 ? 2 * profileSize.height() + 2 : profileSize.height());
        }
    }

    // Two channels of 30 traces at 20 per picture give two pictures each, numbered by channel and
    // then by picture in CH01 and CH02. The merged pictures go one level up and carry only the
    // picture number. Constant samples of opposite sign make it visible which channel landed
    // where.
    void mergedChannels()
    {
        const QString a = profile("m1.grd", 30, 32, constant), b = profile("m2.grd", 30, 32, negative);
        auto snap = snapshotOf({a, b});
        snap->leftRulerShown = snap->rightRulerShown = snap->horRulerShown = false;
        const JobRecord r = run(imageExportSteps(snap, path("mrg"), "name", 0, 29, 20, 0, true));
        QVERIFY(r.log.alarms.isEmpty());
        const QString top = path(QString::fromUtf8("mrg/name-导出剖面"));
        QCOMPARE(entriesOf(top + "/CH01"), (QStringList{"name-1-1.png", "name-1-2.png"}));
        QCOMPARE(entriesOf(top + "/CH02"), (QStringList{"name-2-1.png", "name-2-2.png"}));
        QCOMPARE(entriesOf(top), (QStringList{"CH01", "CH02", "name-1.png", "name-2.png"}));
        const QImage one(top + "/CH01/name-1-1.png"), merged(top + "/name-1.png");
        // Merging stacks the channels with no gap: the width is that of one picture and the height
        // exactly twice.
        QCOMPARE(merged.size(), QSize(one.width(), 2 * one.height()));
        // Channel 1 (positive samples, light) above channel 2 (negative, dark).
        QVERIFY(qGray(merged.pixel(5, 200)) > 200);
        // Adding one picture height reaches the same spot in the lower channel.
        QVERIFY(qGray(merged.pixel(5, one.height() + 200)) < 60);
        QCOMPARE(merged.pixel(5, 200), one.pixel(5, 200));
    }

    // The run produces only e-1.png, yet the earlier e-7.png must go as well, since its name fits
    // the export's own numbering. The text file does not fit and stays, and the one alarm of this
    // otherwise successful run names the folder.
    void earlierPicturesReplacedOthersKept()
    {
        const QString a = profile("e.grd", 10);
        const QString folder = path(QString::fromUtf8("old/e-导出剖面"));
        QDir().mkpath(folder);
        for (const char *f : {"e-7.png", "notes.txt"}) {
            QFile file(folder + "/" + f);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const JobRecord r = run(imageExportSteps(snapshotOf({a}), path("old"), "e", 0, 9, 10));
        QCOMPARE(r.log.alarms.size(), 1);
        QVERIFY(r.log.alarms.first().contains(folder));
        QCOMPARE(entriesOf(folder), (QStringList{"e-1.png", "notes.txt"}));
    }

    // A failed export says so once: every failure of the run in one message,
    // then that none of its new pictures was kept.
    void failuresAreReported()
    {
        auto snap = snapshotOf({path("missing.grd"), path("missing2.grd")});
        // Neither data file exists, so the scan length is filled in by hand to let the job get as
        // far as opening them.
        snap->chans[0].scanLen = snap->chans[1].scanLen = 64;
        JobRecord r = run(imageExportSteps(snap, path("fail"), "f", 0, 9, 10));
        QCOMPARE(r.log.alarms, QStringList{exportFailedText({u8("打开数据文件") + path("missing.grd") + u8("失败！- 012"),
                                                             u8("打开数据文件") + path("missing2.grd") + u8("失败！- 012")}, Exported::Pictures)});
        QCOMPARE(r.log.codes.last(), 16);

        // An unknown picture format cannot be saved: 073 for each picture, no file left.
        const QString a = profile("u.grd", 10);
        // Ten traces at 5 per picture give two pictures, so the message must list both failures
        // rather than end at the first.
        r = run(imageExportSteps(snapshotOf({a}), path("fmt"), "u", 0, 9, 5, 0, false, "xyz"));
        const QString fmt = path(u8("fmt/u-导出剖面/u-"));
        // Qt's own error text is looked up through its translation context, so the comparison
        // holds whichever language is loaded.
        const QString unknown = headercheck::systemWriteProblem(QCoreApplication::translate("QImageWriter", "Unsupported image format"));
        QCOMPARE(r.log.alarms, QStringList{exportFailedText({u8("保存图片") + fmt + u8("1.xyz失败！- 073\n") + unknown,
                                                             u8("保存图片") + fmt + u8("2.xyz失败！- 073\n") + unknown}, Exported::Pictures)});
        QCOMPARE(entriesOf(path(QString::fromUtf8("fmt/u-导出剖面"))), QStringList());
        QCOMPARE(r.log.codes.last(), 16);

        // A folder that cannot be made: 087.
        QFile blocker(path("blocked"));
        // An ordinary file now sits where the output folder should be. Creating a folder beneath
        // it fails with ENOTDIR, the reason expected in the message.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        r = run(imageExportSteps(snapshotOf({a}), path("blocked"), "u", 0, 9, 10));
        QCOMPARE(r.log.alarms, QStringList{exportFailedText({u8("创建文件夹") + path(u8("blocked/u-导出剖面")) + u8("失败！- 087\n")
                                                             + headercheck::writeProblem(ENOTDIR)}, Exported::Pictures)});
    }

    // A stopped or failed export leaves the earlier pictures as they were
    // and none of its own.
    void earlierPicturesStayAfterAStopOrFailure_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("stopped") << true;
        QTest::newRow("failed") << false;
    }
    // The first export makes two pictures of 52 and 48 traces. The second, at 20 traces, would
    // make five under the same names, and is either stopped at its third picture or fails at the
    // fourth. Both ways the first two files must remain byte for byte.
    void earlierPicturesStayAfterAStopOrFailure()
    {
        QFETCH(bool, stop);
        const QString out = path(stop ? "stop" : "fail2");
        const QString a = profile(stop ? "st.grd" : "fl.grd", 100);
        QVERIFY(run(imageExportSteps(snapshotOf({a}), out, "st", 0, 99, 52)).log.alarms.isEmpty());
        const QString folder = out + QString::fromUtf8("/st-导出剖面");
        const QByteArray one = readAll(folder + "/st-1.png"), two = readAll(folder + "/st-2.png");
        if (!stop) // the fourth picture's name is taken by a folder
            QVERIFY(QDir().mkpath(folder + "/st-4.png"));
        FileProcessThread t;
        t.setJobKind(JobKind::ExportImage);
        t.setProcessParams(imageExportSteps(snapshotOf({a}), out, "st", 0, 99, 20));
        int sections = 0;
        const JobLog log = runJob(t, [&t, &sections, stop](int code, QProcessParam *) {
            // The stop is requested from inside the callback for the third code 13, so it falls at
            // a known point, with some new pictures already made and others still to come.
            if (stop && code == 13 && ++sections == 3)
                t.onStop();
        });
        // A stopped run and a failed one both end with code 16.
        QCOMPARE(log.codes.last(), 16);
        if (!stop)
            QCOMPARE(log.alarms, QStringList{exportFailedText({u8("保存图片") + folder + u8("/st-4.png失败！- 073\n")
                                                               + headercheck::writeProblem(EISDIR)}, Exported::Pictures)});
        // In the failed case st-4.png is the folder made above, not a picture, and it must survive
        // too.
        QStringList expected{"st-1.png", "st-2.png"};
        if (!stop)
            expected << "st-4.png";
        QCOMPARE(entriesOf(folder), expected);
        QCOMPARE(readAll(folder + "/st-1.png"), one);
        QCOMPARE(readAll(folder + "/st-2.png"), two);
    }

    // Pictures a killed export left under working files go at the next
    // run in that folder; files that only look alike stay.
    void killedExportLeftoversGo()
    {
        const QString a = profile("k.grd", 10);
        const QString folder = path(QString::fromUtf8("kill/k-导出剖面"));
        QVERIFY(QDir().mkpath(folder));
        // Killed writers' working files go; another computer's export into
        // the same folder, in progress, and names without a writer stay.
        QStringList stale;
        // These names cover more than this run writes: k-1.png is about to be made, k-6.png lies
        // beyond the run's single picture, and k-1-2.jpg has a channel number and another format.
        // Working files for all three must go.
        for (const QString &name : {"k-1.png", "k-6.png", "k-1-2.jpg"})
            stale << QFileInfo(killedWriterWorkingFile(folder + "/" + name)).fileName();
        const QString shared = QFileInfo(otherComputerWorkingFile(folder + "/shared-1.png")).fileName();
        // "k-1-9.png.part": a browser's partial download, visible and the user's.
        const QStringList kept{"k-1.png.0123abcd.part", ".k.png.0123abcd.part", ".k-1.png.part", "notes.txt",
                               ".k-6.png.89abcdef.part", "k-1-9.png.part", shared};
        // The other computer's file gets age 0, as if still being written, and the rest get 3600.
        // The look-alikes are therefore as old as the stale files, so their names and not their
        // age must save them.
        for (const QString &name : stale + kept)
            QVERIFY(writeAgedFile(folder + "/" + name, "left", name == shared ? 0 : 3600));
        const JobRecord r = run(imageExportSteps(snapshotOf({a}), path("kill"), "k", 0, 9, 10));
        QCOMPARE(r.log.alarms, QStringList{u8("导出文件夹") + folder + u8("中有其他文件，已保留！")});
        QStringList expected = kept + QStringList{"k-1.png"};
        expected.sort();
        QCOMPARE(entriesOf(folder), expected);
    }

    // The JPG limit is tight: the returned count still fits the longest side and one more trace
    // does not. PNG is held to a pixel count instead and allows more traces.
    void sizeLimits()
    {
        auto snap = snapshotOf({profile("z.grd", 10)}, 2);
        const int jpg = imageexport::maxScansPerImage(snap, 0, 1, "jpg");
        const int png = imageexport::maxScansPerImage(snap, 0, 1, "png");
        QVERIFY(jpg > 0 && jpg < png);
        QVERIFY(imageexport::pictureSize(snap, 0, jpg, 0).width() <= imageexport::MaxJpgSide);
        QVERIFY(imageexport::pictureSize(snap, 0, jpg + 1, 0).width() > imageexport::MaxJpgSide);
        const QSize big = imageexport::pictureSize(snap, 0, png, 0);
        // The product is taken in 64 bits because width times height could overflow an int.
        QVERIFY(qint64(big.width()) * big.height() <= imageexport::MaxPixels);
        // Six merged channels with both sections leave fewer traces per picture.
        QVERIFY(imageexport::maxScansPerImage(snap, 2, 6, "png") < png / 6);
        // Requests of zero or less are raised to the smallest section, 4 traces in the image view
        // and 1 in the wiggle view.
        QCOMPARE(imageexport::sectionScans(0, 1), 4);
        QCOMPARE(imageexport::sectionScans(-5, 2), 1);
    }

    // Draws the output section three times with different curve types and checks single pixels.
    // Rulers are off, so the plot begins at (2, 4) and positions can be worked out by hand.
    void outputSection()
    {
        auto snap = snapshotOf({profile("o.grd", 100, 64)});
        snap->leftRulerShown = snap->rightRulerShown = snap->horRulerShown = snap->outputHorRulerShown = false;
        auto exc = std::make_unique<Exception>();
        exc->setRect(QRectF(10, 10, 20, 20));
        exc->setShape(int(0x80000001u)); // unconfirmed rectangle
        // The anomaly is given red on purpose, so that blue in the picture proves its own colour
        // was ignored.
        exc->setPenColor(qRgb(255, 0, 0));
        snap->chans[0].excs.push_back(std::move(exc));
        snap->chans[0].pressZPos = 5000; // beyond the trace: clamped
        // Takes the snapshot by reference, so settings changed between two calls show in the next
        // picture. The size is calculated before drawing, and the painter is ended before the
        // image is returned.
        auto draw = [&](int curveType) {
            snap->outputCurveType = curveType;
            QImageView v;
            v.setSnapshot(snap);
            v.setScanRange(0, 99);
            const QSize s = v.calcImageSize(100, 512, true);
            QImage img(s, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            v.drawOutputView(&p, QPointF(0, 0));
            p.end();
            return img;
        };
        // Unconfirmed anomalies are blue whatever their colour.
        QImage img = draw(3);
        // The 100 traces span 99 intervals over 100 pixels, about 1.01 pixels each, and the 64
        // samples take 8 pixels each. The rectangle runs from 10 to 30 both ways, so its centre
        // (20, 20) falls on pixel (22, 164).
        const double xs = 100.0 / 99, ys = 512.0 / 64;
        QCOMPARE(QColor(img.pixel(int(2 + 20 * xs), int(4 + 20 * ys))), QColor(Qt::blue));
        // A design thickness of 100 mm lies at 0.1 m of the 1.5 m depth scale.
        snap->designThickShown = true;
        snap->designThick = 100;
        snap->designThickColor = Qt::green;
        img = draw(2);
        // 0.1 / 1.5 * 512 is about 34.1, which with the top margin gives row 38. Row 39 is
        // accepted too, since the line may be rounded either way.
        const int y = int(4 + 0.1 / 1.5 * 512);
        QVERIFY(QColor(img.pixel(50, y)) == QColor(Qt::green) || QColor(img.pixel(50, y + 1)) == QColor(Qt::green));
        // The amplitude curve survives a clicked sample beyond the trace.
        img = draw(1);
        int red = 0, black = 0;
        for (int x = 0; x < img.width(); ++x)
            for (int yy = 4; yy < 4 + 512; ++yy) {
                const QRgb c = img.pixel(x, yy);
                // Red counts only in the middle row of the plot, 4 + 256 = 260, while black counts
                // anywhere in it.
                red += yy == 4 + 256 && c == qRgb(255, 0, 0);
                black += c == qRgb(0, 0, 0);
            }
        QVERIFY(red > 10);   // the centre line
        QVERIFY(black > 10); // the curve
    }

    void longNamesAreCut()
    {
        ExportImageParam p;
        p.setName(QString(200, QChar(0x4E2D))); // 2 bytes each in GB18030
        // The 200 characters would take 400 bytes; the 129 that are kept take 258.
        QCOMPARE(p.name.size(), 129);
    }
};
MIRDALE_TEST(TestImageExport)
#include "tst_imageexport.moc"
