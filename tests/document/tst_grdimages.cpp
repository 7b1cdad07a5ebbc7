#include <cerrno>
#include <QSaveFile>
#include "core/HeaderCheck.h"
#include "DocHost.h"
#include "DocTestSupport.h"
#include "support/Settle.h"
#include "support/TestRegistry.h"
#include "views/OutputView.h"
#include "views/QWaveView.h"
#include "views/WaveViewInput.h"

#include "core/Exception.h"
#include "core/Explain.h"
#include "core/Layer.h"
#include "core/Target.h"
#include "engine/FileProcessThread.h"
#include "reports/ExportAmplitudeDialog.h"
#include "reports/ExportImageDialog.h"

#include <QImage>
#include <QImageReader>
#include <QSpinBox>
#include <QSplitter>
#include <QtTest>

using namespace doctest;

namespace {
// What the user looks at in a document: the window, each channel's traces,
// zoom and vertical position, the selection and the clicked trace.
QString viewState(GRDView &doc)
{
    QStringList s;
    s << QStringLiteral("window %1-%2").arg(doc.firstScan()).arg(doc.lastScan());
    for (int c = 0; c < doc.chanCount(); ++c) {
        QWaveView *v = doc.waveView(c);
        float x = 0, y = 0;
        v->zoomRatio(&x, &y);
        const QRectF drawn = v->plotDrawnRect();
        s << QStringLiteral("ch%1 traces %2-%3 zoom %4/%5 drawn %6,%7 %8x%9 output zoom %10 pressed %11")
                 .arg(c)
                 .arg(v->begScan())
                 .arg(v->endScan())
                 .arg(double(x))
                 .arg(double(y))
                 .arg(drawn.x())
                 .arg(drawn.y())
                 .arg(drawn.width())
                 .arg(drawn.height())
                 .arg(double(doc.outputView(c)->zoomRatio()))
                 .arg(doc.pressScanIndex(c));
        QObject *sel = doc.selectedObj(c);
        const auto *e = qobject_cast<Exception *>(sel);
        s << QStringLiteral("ch%1 selected %2 %3")
                 .arg(c)
                 .arg(sel ? sel->metaObject()->className() : "none")
                 .arg(e && e->isSelected() ? "marked" : "");
    }
    return s.join(QLatin1Char('\n'));
}

// The row, between top and bottom, whose pixels from column left to right
// are the brightest on average.
int brightestRow(const QImage &image, int left, int right, int top, int bottom)
{
    int best = -1;
    double most = -1;
    for (int y = qMax(0, top); y <= bottom && y < image.height(); ++y) {
        double sum = 0;
        for (int x = left; x <= right; ++x)
            sum += qGray(image.pixel(x, y));
        if (sum > most) {
            most = sum;
            best = y;
        }
    }
    return best;
}

// Runs an export job on doc as the main window starts it and waits for its end.
void runDocumentJob(GRDView &doc, int kind, const QList<QProcessParam *> &steps)
{
    FileProcessThread thread;
    QObject::connect(&thread, qOverload<int, QProcessParam *>(&FileProcessThread::processStepChanged), &doc,
                     &GRDView::onProcessProgressChanged);
    QObject::connect(&thread, &FileProcessThread::showProcessAlarm, &doc, &GRDView::onShowProcessAlarm);
    bool ended = false;
    QObject::connect(&thread, qOverload<int, QProcessParam *>(&FileProcessThread::processStepChanged), &doc,
                     [&ended](int code, QProcessParam *) { ended = ended || code == 14 || code == 16; });
    thread.setJobKind(kind);
    thread.setProcessParams(steps);
    thread.start();
    QTRY_VERIFY_WITH_TIMEOUT(ended, 60000);
    thread.wait();
    QCoreApplication::processEvents();
}
} // namespace

// Pictures of the document: the profile pane picture and the JPG rendering.
class TestGrdImages : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Answers save dialogs with `answer` and records the proposed names.
    struct SaveAnswers {
        QString answer;
        QStringList proposed;
        QStringList messages;
        prompt::ScopedHandler handler{[this](const prompt::Request &r) {
            if (r.kind == prompt::Kind::SaveFile) {
                proposed << r.dir;
                return prompt::Reply{!answer.isEmpty(), answer};
            }
            messages << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        }};
    };

private slots:
    void profileImageNumberingAndStrips()
    {
        ProfileWriter w(128, 400);
        w.noise(3000);
        auto doc = openDoc(writeProfile(m_dir.path(), {"P"}, w), "P");
        const QString folder = doc->imageFolder();
        QCOMPARE(folder, m_dir.path() + QString::fromUtf8("/P-图形图像"));
        SaveAnswers s;
        s.answer = folder + "/first.png";
        doc->saveProfileImage();
        QCOMPARE(s.proposed.last(), folder + "/P-P01.jpg");
        const QImage first(s.answer);
        QVERIFY(!first.isNull());
        QWaveView *v = doc->waveView(0);
        QVERIFY(first.width() < doc->width());
        QVERIFY(first.width() >= int(v->imageRect().width()));
        // Numbers are shared by the picture kinds of one folder.
        for (const char *name : {"P-P01.jpg", "P-M05.jpg"}) {
            QFile f(folder + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        s.answer.clear(); // cancelled: nothing saved, decorations back
        doc->saveProfileImage();
        QCOMPARE(s.proposed.last(), folder + "/P-P06.jpg");
        QVERIFY(s.messages.isEmpty());

        // A save that fails is reported with its code.
        s.answer = m_dir.path() + "/no-such-folder/x.png";
        doc->saveProfileImage();
        QCOMPARE(s.messages, QStringList{QString::fromUtf8("保存图像") + s.answer + QString::fromUtf8("失败！- 091\n")
                                         + headercheck::writeProblem(ENOENT)});
    }

    void jpgOfTracesAroundTheCursor()
    {
        ProfileWriter w(1024, 300);
        w.noise(3000);
        auto doc = openDoc(writeProfile(m_dir.path(), {"J"}, w), "J");
        SaveAnswers s;
        s.answer = m_dir.path() + "/j.jpg";
        doc->saveProfile2Jpg();
        QCOMPARE(QImageReader(s.answer).size(), QSize(300, 512)); // every second of 1024 samples
        QVERIFY(s.messages.isEmpty());
        // A name taken by a folder: reported with its code.
        s.answer = m_dir.path() + "/taken.jpg";
        QVERIFY(QDir().mkpath(s.answer));
        doc->saveProfile2Jpg();
        QCOMPARE(s.messages, QStringList{QString::fromUtf8("保存图像") + s.answer + QString::fromUtf8("失败！- 091\n")
                                         + headercheck::writeProblem(EISDIR)});
    }

    // An image or amplitude export, finished or failed, and a saved picture
    // leave the user's window, zoom and selection as they were; an export
    // says once how it ended.
    void exportsAndPicturesLeaveTheViewAlone_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("fail");
        QTest::newRow("images") << "images" << false;
        QTest::newRow("images, failed") << "images" << true;
        QTest::newRow("amplitudes") << "amplitudes" << false;
        QTest::newRow("amplitudes, failed") << "amplitudes" << true;
        QTest::newRow("profile picture") << "profile" << false;
        QTest::newRow("map and profile picture") << "map" << false;
    }
    void exportsAndPicturesLeaveTheViewAlone()
    {
        QFETCH(QString, what);
        QFETCH(bool, fail);
        QTemporaryDir dir;
        ProfileWriter w(256, 1040);
        w.noise(3000).reflector({60, 0, 30000});
        auto doc = openDoc(writeProfile(dir.path(), {"L1", "L2"}, w), "L");
        DocHost host;
        QVERIFY(settle::idle(doc.get())); // laid out as on screen
        // Zoomed in from the first channel (the second one takes the
        // vertical zoom only at its next layout), scrolled into the line,
        // a trace clicked, an anomaly selected.
        QWaveView *v = doc->waveView(0);
        input::wheel(v, v->plotRect().center(), 240);
        input::wheel(v, v->plotRect().center(), 240);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(doc.get(), Qt::Key_Right);
        QVERIFY2(doc->firstScan() > 100 && doc->lastScan() < 1000, qPrintable(viewState(*doc)));
        input::press(v, v->plotRect().center());
        input::release(v, v->plotRect().center());
        auto *exc = new Exception(QRectF(doc->firstScan() + 20, 40, 30, 60));
        doc->addExc(exc, 0);
        doc->setSelectedObj(exc, 0);
        QVERIFY(settle::idle(doc.get()));
        const QString before = viewState(*doc);
        QCOMPARE(doc->selectedObj(0), exc);

        // Where the second channel's bright line lies on the screen.
        QWidget *pane = doc->findChild<QSplitter *>("splitter_main")->widget(1);
        QWaveView *second = doc->waveView(1);
        const QRect rows = second->plotRect().toRect().translated(second->mapTo(pane, QPoint(0, 0)));
        const int shownRow = brightestRow(pane->grab().toImage(), rows.center().x() - 50, rows.center().x() + 50,
                                          rows.top(), rows.bottom());

        QStringList messages;
        const QString picture = dir.filePath("picture.png");
        prompt::ScopedHandler answers([&](const prompt::Request &r) {
            if (r.kind == prompt::Kind::SaveFile)
                return prompt::Reply{true, picture};
            messages << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        if (what == "images") {
            ExportImageDialog options;
            options.setGrdView(doc.get());
            options.findChild<QSpinBox *>("spinBox_inter")->setValue(300); // four pictures a channel
            if (fail) { // the picture folder's place is taken by a file
                QFile blocker(doc->fileDir() + QString::fromUtf8("/L-图形图像"));
                QVERIFY(blocker.open(QIODevice::WriteOnly));
            }
            runDocumentJob(*doc, JobKind::ExportImage, options.processParams(doc->profileSnapshot()));
        } else if (what == "amplitudes") {
            ExportAmplitudeDialog options;
            options.setGrdView(doc.get());
            options.findChild<QSpinBox *>("spinBox_inter")->setValue(300);
            if (fail) {
                QFile blocker(doc->fileDir() + QString::fromUtf8("/L-报告报表"));
                QVERIFY(blocker.open(QIODevice::WriteOnly));
            }
            runDocumentJob(*doc, JobKind::ExportAmplitude, options.processParams());
        } else {
            if (what == "profile")
                doc->saveProfileImage();
            else
                doc->saveMapProfileImage();
            const QImage saved(picture);
            QVERIFY(!saved.isNull());
            // The picture shows the second channel's rows as the screen
            // does, though its zoom ratio waits for its next layout.
            if (what == "profile")
                QCOMPARE(brightestRow(saved, saved.width() / 2 - 50, saved.width() / 2 + 50, rows.top(), rows.bottom()),
                         shownRow);
        }
        QCOMPARE(viewState(*doc), before);
        QVERIFY(exc->isSelected());
        if (what == "profile" || what == "map") {
            QCOMPARE(messages, QStringList());
        } else if (fail) {
            QCOMPARE(messages.size(), 1);
            // The message claims only what the export wrote into its folder:
            // the picture command stores its axis choice in the channels
            // first, and that stays.
            QCOMPARE(messages.first().split('\n').last(),
                     what == "images"
                         ? QString::fromUtf8("导出未完成：本次导出的图片均已删除，导出文件夹中原有的文件未改动！")
                         : QString::fromUtf8("导出未完成：本次写入的文件均已删除，导出文件夹中原有的文件未改动！"));
        } else {
            QCOMPARE(messages, QStringList{what == "images" ? QString::fromUtf8("导出剖面完成！")
                                                            : QString::fromUtf8("导出振幅完成！")});
        }
    }

    // The profile picture shows the profile, not the editing state: a
    // selected object, a tool's figure and a picked wiggle trace are left
    // out, and the selection is still there afterwards.
    void picturesCarryNoSelection_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("anomaly") << "anomaly";
        QTest::newRow("target") << "target";
        QTest::newRow("note") << "note";
        QTest::newRow("layer") << "layer";
        QTest::newRow("cut range") << "cut";
        QTest::newRow("wiggle trace") << "wiggle";
    }
    void picturesCarryNoSelection()
    {
        QFETCH(QString, what);
        QTemporaryDir dir;
        ProfileWriter w(256, 400);
        w.noise(3000);
        auto doc = openDoc(writeProfile(dir.path(), {"S"}, w), "S");
        DocHost host;
        if (what == "wiggle")
            doc->setViewType(ViewWiggle, true);
        QVERIFY(settle::idle(doc.get())); // laid out as on screen
        QWaveView *v = doc->waveView(0);
        const QRectF plot = v->plotRect();
        auto *exc = new Exception(QRectF(40, 40, 60, 80));
        doc->appendExc(exc, 0);
        auto *target = new Target;
        target->setPos(QPointF(150, 100));
        doc->appendTarget(target, 0);
        auto *note = new Explain;
        note->setPos(200, 60);
        note->setText(QStringLiteral("注"));
        doc->appendExplain(note, 0);
        Layer *layer = doc->newLayer(0);
        doc->appendLayer(layer, 0);
        for (int t = 0; t < 300; ++t)
            layer->appendCurvePoint(t, 120);
        layer->setVisible(true);
        doc->unselect(0);
        // Zoomed in and panned down: the picture starts at the first sample,
        // the view stays where the user put it.
        input::wheel(v, plot.center(), 240);
        v->pan(QPointF(0, -40));
        QVERIFY(settle::idle(doc.get()));

        SaveAnswers s;
        s.answer = dir.filePath("plain.png");
        doc->saveProfileImage();
        const QImage plain(s.answer);
        QVERIFY(!plain.isNull());

        QObject *chosen = nullptr;
        if (what == "anomaly")
            exc->select(), chosen = exc;
        else if (what == "target")
            target->select(), chosen = target;
        else if (what == "note")
            note->select(), chosen = note;
        else if (what == "layer")
            layer->select(), chosen = layer;
        if (chosen) {
            doc->setSelectedObj(chosen, 0);
        } else if (what == "cut") { // the range of a cut being picked
            v->setToolMode(ToolCutRange);
            v->setCutScanRange(50, 150);
        } else { // a click with the arrow tool picks a wiggle trace
            const QPointF at(plot.right() - 40, plot.bottom() - 40);
            input::press(v, at);
            input::release(v, at);
        }
        const QString before = viewState(*doc);
        s.answer = dir.filePath("chosen.png");
        doc->saveProfileImage();
        const QImage picture(s.answer);
        QCOMPARE(picture.size(), plain.size());
        QVERIFY2(picture == plain, "the picture shows the editing state");
        QCOMPARE(viewState(*doc), before);
        if (chosen)
            QCOMPARE(doc->selectedObj(0), chosen);
    }
};
MIRDALE_TEST(TestGrdImages)
#include "tst_grdimages.moc"
