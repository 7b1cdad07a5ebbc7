#include "DocHost.h"
#include "DocTestSupport.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestRegistry.h"

#include "core/Exception.h"
#include "core/Explain.h"
#include "core/QProcessParam.h"
#include "core/Target.h"
#include "reports/LayerReportDialog.h"
#include "reports/ReportTestSupport.h"
#include "views/QWaveView.h"
#include "views/WaveViewInput.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QtTest>

using namespace doctest;

// A channel file that changes under its open document (cut short by another
// program, deleted, its share gone): the views keep what they show and the
// user hears of it once, however often the document redraws; nothing is
// written beside a data file that is gone; a file never loses its last trace.
namespace {
constexpr int ScanLen = 128;
constexpr int Traces = 600;

void cutFile(const QString &path, qint64 size)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.resize(size));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
}

// Everything that reads the files again as the user works: redraws, pans,
// the status bar at every mouse move.
void workOn(GRDView *doc)
{
    for (int k = 0; k < 3; ++k) {
        doc->fillAllView();
        doc->refreshView();
        doc->updateStatusBar();
        doc->repaintViews();
    }
}

// What the user is told of a data file that is gone, and of one cut short
// to `left` of the `opened` traces.
QString goneText(const QString &path)
{
    return "数据文件" + path + "已不存在（已被删除、移走或无法访问）！- 108";
}
QString cutText(const QString &path, int left, int opened)
{
    return QString("数据文件%1已被截短（现有%2道，打开时%3道），请关闭后重新打开！- 108").arg(path).arg(left).arg(opened);
}

QByteArray historyBytes()
{
    auto *s = new QProcessParam;
    s->setType(StepType::Dewow);
    auto *p = new ZeroOffParam;
    p->freq = 400, p->timeWnd = 50.f, p->ratio = 0.5f;
    s->setParam(p);
    return stepListBytes({s});
}

using MA = GRDView::MenuAction;

// Commands of the pointer tools and the context menu on interpretation objects.
enum class Command { DrawAnomaly, PlaceTarget, PlaceNote, MoveAnomaly, DeleteAnomaly, DeleteTargets, TrackLayer,
                     StrokeLayer, DeleteLayer, DeleteGround };

// Answers the popup menu or dialog a gesture opens: the menu's first entry,
// the dialog cancelled.
struct PopupAnswer {
    QTimer timer;
    PopupAnswer()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                if (!menu->actions().isEmpty())
                    menu->actions().first()->trigger();
                menu->hide();
            } else if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                d->reject();
            } else {
                return;
            }
            timer.stop();
        });
        timer.start(0);
    }
};

// The pixel of a (scan, sample) inside the view's plot.
QPointF pixelOf(QWaveView *v, const QPointF &profile)
{
    const QPointF a = v->plotRect().center(), b = a + QPointF(100, 100);
    const QPointF pa = v->pixelToProfile(a.x(), a.y()), pb = v->pixelToProfile(b.x(), b.y());
    return a + QPointF((profile.x() - pa.x()) * 100 / (pb.x() - pa.x()),
                       (profile.y() - pa.y()) * 100 / (pb.y() - pa.y()));
}

// One object of each kind around the middle of the channel's view.
struct Objects {
    Exception *exc = nullptr;
    Target *target = nullptr;
    Layer *layer = nullptr;
    QPointF at; // pixel over the target and the layer
};

Objects addObjects(GRDView *doc, int c)
{
    QWaveView *v = doc->waveView(c);
    Objects o;
    o.at = v->plotRect().center();
    const QPointF p = v->pixelToProfile(o.at.x(), o.at.y());
    o.exc = new Exception(QRectF(p.x() - 60, p.y() - 30, 40, 20));
    doc->appendExc(o.exc, c);
    o.target = new Target;
    o.target->setPos(p);
    doc->appendTarget(o.target, c);
    o.layer = doc->newLayer(c);
    for (int s = -20; s <= 20; ++s)
        o.layer->appendCurvePoint(int(p.x()) + s, int(p.y()) + (s % 2 ? 3 : -3));
    doc->appendLayer(o.layer, c);
    doc->groundLayer(c)->setVisible(true);
    doc->groundLayer(c)->appendCurvePoint(0, 5);
    doc->groundLayer(c)->appendCurvePoint(1, 5);
    return o;
}

struct Counts {
    int excs, targets, notes, layers, layerSamples, groundPoints;
    QRectF excRect;
    bool operator==(const Counts &o) const
    {
        return excs == o.excs && targets == o.targets && notes == o.notes && layers == o.layers
            && layerSamples == o.layerSamples && groundPoints == o.groundPoints && excRect == o.excRect;
    }
};

Counts countsOf(GRDView *doc, int c, const Objects &o)
{
    int samples = 0; // the line's points and where they lie
    if (doc->layerCount(c))
        for (int i = 0; i < doc->layer(0, c)->curve().count(); ++i)
            samples += 1000 + doc->layer(0, c)->curve().at(i)->sample();
    return {doc->excCount(c), doc->targetCount(c), doc->explainCount(c), doc->layerCount(c), samples,
            doc->groundLayer(c)->curve().count(), doc->excCount(c) ? o.exc->rect() : QRectF()};
}

// The layers hold the profile's chainage range, as tracked layers do, and
// Its anomalies hold their chainages and depths, as those made in the views do.
void givePegRange(GRDView *doc, int c)
{
    const PegRange r = doc->pegRange();
    for (int i = 0; i < doc->layerCount(c); ++i)
        doc->layer(i, c)->setPegRange(r.beginPeg, r.beginPegAdd, r.endPeg, r.endPegAdd, r.showInter);
    for (int i = 0; i < doc->excCount(c); ++i)
        doc->updateExcPos(doc->exc(i, c), c);
}

void run(GRDView *doc, int c, Command command, const Objects &o)
{
    QWaveView *v = doc->waveView(c);
    PopupAnswer answer;
    const QPointF at = o.at;
    switch (command) {
    case Command::DrawAnomaly:
        v->setToolMode(ToolAnomaly);
        input::press(v, at);
        input::drag(v, at + QPointF(40, 20));
        input::drag(v, at + QPointF(60, 30));
        input::release(v, at + QPointF(60, 30));
        break;
    case Command::PlaceTarget:
    case Command::PlaceNote:
        v->setToolMode(command == Command::PlaceTarget ? ToolTarget : ToolExplain);
        input::press(v, at + QPointF(0, 40));
        input::release(v, at + QPointF(0, 40));
        break;
    case Command::MoveAnomaly: {
        v->setToolMode(ToolArrow);
        const QPointF inside = pixelOf(v, o.exc->rect().center());
        input::press(v, inside);
        input::drag(v, inside + QPointF(30, 10));
        input::drag(v, inside + QPointF(60, 20));
        input::release(v, inside + QPointF(60, 20));
        break;
    }
    case Command::DeleteAnomaly:
        doc->setSelectedObj(o.exc, c);
        doc->onClickedMenu(doc->menuAction(MA::DeleteExc));
        break;
    case Command::DeleteTargets:
        v->setToolMode(ToolDeleteTarget);
        input::press(v, at - QPointF(30, 30));
        input::drag(v, at + QPointF(30, 30));
        input::release(v, at + QPointF(30, 30));
        break;
    case Command::TrackLayer:
        doc->trackLayer(1);
        break;
    case Command::StrokeLayer:
        v->setToolMode(ToolEditLayer);
        input::press(v, at);
        for (int k = 1; k <= 4; ++k)
            input::drag(v, at + QPointF(10 * k, 5));
        input::release(v, at + QPointF(40, 5));
        break;
    case Command::DeleteLayer:
        doc->setSelectedObj(o.layer, c);
        doc->deleteSelectedLayer();
        break;
    case Command::DeleteGround:
        doc->onClickedMenu(doc->menuAction(MA::DeleteGround));
        break;
    }
    v->setToolMode(ToolArrow);
}
} // namespace

class TestChangedFile : public QObject {
    Q_OBJECT

private slots:
    void viewsKeepWhatTheyShow_data()
    {
        QTest::addColumn<qint64>("size"); // -1: deleted
        QTest::addColumn<QString>("said");
        QTest::newRow("cut to 100 traces and a few bytes")
            << qint64(1024 + 2 * ScanLen * 100 + 7) << "已被截短（现有100道，打开时600道），请关闭后重新打开！- 108";
        QTest::newRow("deleted") << qint64(-1) << "已不存在（已被删除、移走或无法访问）！- 108";
    }
    void viewsKeepWhatTheyShow()
    {
        QFETCH(qint64, size);
        QFETCH(QString, said);
        QTemporaryDir dir;
        ProfileWriter w(ScanLen, Traces);
        w.noise(3000).reflector({40, 0.0, 9000});
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B"}, w);
        const QString a = files[0].absoluteFilePath();
        const QByteArray whole = readAll(a);
        Messages messages;
        auto doc = openDoc(files);
        QVERIFY(doc->lastScan() > 0);
        const QImage shown = doc->waveView(0)->image().copy();

        if (size < 0)
            QVERIFY(QFile::remove(a));
        else
            cutFile(a, size);
        workOn(doc.get());
        QCOMPARE(messages.texts, QStringList{"数据文件" + a + said});
        QCOMPARE(doc->waveView(0)->image(), shown);
        // Nothing was made or grown in its place.
        QCOMPARE(QFileInfo(a).size(), size < 0 ? qint64(0) : size);
        QCOMPARE(QFileInfo::exists(a), size >= 0);

        // Whole again, it is shown as before; a later change is told again.
        writeFile(a, whole);
        workOn(doc.get());
        QCOMPARE(messages.texts, QStringList{"数据文件" + a + said});
        QVERIFY(QFile::remove(a));
        workOn(doc.get());
        QCOMPARE(messages.texts, (QStringList{"数据文件" + a + said, goneText(a)}));
    }

    // Both channels changed at once: one message names both.
    void oneMessageForEveryChannel()
    {
        QTemporaryDir dir;
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B"}, ProfileWriter(ScanLen, Traces));
        Messages messages;
        auto doc = openDoc(files);
        QVERIFY(QFile::remove(files[0].absoluteFilePath()));
        cutFile(files[1].absoluteFilePath(), 1024 + 2 * ScanLen * 10);
        workOn(doc.get());
        QCOMPARE(messages.texts, QStringList{goneText(files[0].absoluteFilePath()) + "\n"
                                             + cutText(files[1].absoluteFilePath(), 10, Traces)});
    }

    // Results and history are never written beside a data file that is gone:
    // not at the save timer's ticks and not when the document closes.
    void nothingBesideAFileThatIsGone()
    {
        QTemporaryDir dir;
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, ProfileWriter(ScanLen, 50));
        const QString dpm = dir.path() + "/A.dpm";
        writeFile(dpm, historyBytes());
        Messages messages;
        auto doc = openDoc(files);
        QCOMPARE(doc->processParamCount(0), 1);
        QVERIFY(QFile::remove(files[0].absoluteFilePath()));
        QVERIFY(QFile::remove(dpm));
        doc->groundLayer(0)->setVisible(true);
        doc->setModified(0);
        for (int k = 0; k < 3; ++k)
            doc->saveResults();
        QVERIFY(doc->isModified(0)); // kept for when the file is back
        doc->close();
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        // The file gone, then its unsaved results at closing.
        const QString a = files[0].absoluteFilePath();
        const QString unsaved =
            "数据文件" + a + "已不存在，该通道的解释结果未能保存：将文件放回原处后点“确定”即可保存，否则这些结果将被丢弃！- 112";
        QCOMPARE(messages.texts, (QStringList{goneText(a), unsaved}));
    }

    // A command that adds, changes or deletes interpretation objects of a
    // channel whose data file is gone is refused with one message, which the
    // views do not repeat; the same gesture works on the channel whose file
    // is there.
    void interpretationOnAGoneFile_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("viewsToldFirst"); // the pointer has been over the views since
        QTest::newRow("anomaly drawn") << int(Command::DrawAnomaly) << false;
        QTest::newRow("anomaly drawn, views told") << int(Command::DrawAnomaly) << true;
        QTest::newRow("target placed") << int(Command::PlaceTarget) << false;
        QTest::newRow("note placed") << int(Command::PlaceNote) << false;
        QTest::newRow("anomaly moved") << int(Command::MoveAnomaly) << true;
        QTest::newRow("anomaly deleted") << int(Command::DeleteAnomaly) << false;
        QTest::newRow("targets deleted in a box") << int(Command::DeleteTargets) << false;
        QTest::newRow("layer tracked") << int(Command::TrackLayer) << false;
        QTest::newRow("layer redrawn") << int(Command::StrokeLayer) << false;
        QTest::newRow("layer deleted") << int(Command::DeleteLayer) << false;
        QTest::newRow("ground deleted") << int(Command::DeleteGround) << false;
    }
    void interpretationOnAGoneFile()
    {
        QFETCH(int, command);
        QFETCH(bool, viewsToldFirst);
        QTemporaryDir dir;
        ProfileWriter w(ScanLen, Traces);
        w.noise(3000);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B"}, w);
        const QString a = files[0].absoluteFilePath();
        DocHost host;
        Messages messages;
        auto doc = openDoc(files);
        doc->showOutputView(false); // room for the pointer in the radargrams
        doc->resize(1200, 1000);
        doc->fillAllView();
        QCoreApplication::processEvents();
        const Objects objects[2] = {addObjects(doc.get(), 0), addObjects(doc.get(), 1)};
        QVERIFY(QFile::remove(a));
        if (viewsToldFirst) {
            workOn(doc.get());
            QCOMPARE(messages.texts, QStringList{goneText(a)});
            messages.texts.clear();
        }
        const Counts before = countsOf(doc.get(), 0, objects[0]);
        run(doc.get(), 0, Command(command), objects[0]);
        QCOMPARE(messages.texts, QStringList{goneText(a)});
        QVERIFY(countsOf(doc.get(), 0, objects[0]) == before);
        QVERIFY(!doc->isModified(0));
        workOn(doc.get());
        QCOMPARE(messages.texts, QStringList{goneText(a)});

        if (Command(command) == Command::TrackLayer)
            return; // a tracking job of its own
        messages.texts.clear();
        input::hover(doc->waveView(1), objects[1].at); // the current channel
        const Counts other = countsOf(doc.get(), 1, objects[1]);
        run(doc.get(), 1, Command(command), objects[1]);
        QVERIFY(!(countsOf(doc.get(), 1, objects[1]) == other));
        QVERIFY(doc->isModified(1));
        // Only the layer's delete asks first.
        QCOMPARE(messages.texts,
                 Command(command) == Command::DeleteLayer ? QStringList{"确认删除选中层位?"} : QStringList());
        doc->close();
        QVERIFY(QFileInfo::exists(dir.path() + "/B.rst"));
        QVERIFY(!QFileInfo::exists(dir.path() + "/A.rst"));
    }

    // Commands that would change the results of a channel whose data file is
    // gone are refused with one message; one that changes nothing marks
    // nothing. Either way the close has no unsaved results to tell.
    void unmadeChangesOnAGoneFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("refused"); // one 108; else nothing is said
        QTest::newRow("targets sorted in the dock") << "sort targets" << true;
        QTest::newRow("anomalies sorted in the dock") << "sort anomalies" << true;
        QTest::newRow("anomaly handle clicked") << "handle click" << true;
        QTest::newRow("anomaly handle dragged") << "handle drag" << true;
        QTest::newRow("thickness report") << "report" << true;
        QTest::newRow("unchanged chainage range applied") << "range" << false;
    }
    void unmadeChangesOnAGoneFile()
    {
        QFETCH(QString, command);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        ProfileWriter w(ScanLen, Traces);
        w.noise(3000);
        w.header().setPegRange(0, 0.f, 0, 100.f, 10);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B"}, w);
        const QString a = files[0].absoluteFilePath();
        DocHost host;
        Messages messages;
        auto doc = openDoc(files);
        doc->showOutputView(false);
        doc->resize(1200, 1000);
        doc->fillAllView();
        QCoreApplication::processEvents();
        const Objects o = addObjects(doc.get(), 0);
        // Out of order in the lists, a layer with thicknesses selected.
        auto *early = new Target;
        early->setPos(QPointF(5, 20));
        doc->appendTarget(early, 0);
        auto *first = new Exception(QRectF(2, 10, 6, 10));
        first->setCenterScan(5);
        o.exc->setCenterScan(int(o.exc->rect().center().x()));
        doc->appendExc(first, 0);
        Layer *thick = reporttest::addThickLayer(doc.get(), "第1层", Traces, [](int i) { return 60 + i % 5; });
        givePegRange(doc.get(), 0);
        doc->saveResults();
        QVERIFY(!doc->isModified(0));
        const QByteArray rst = readAll(dir.path() + "/A.rst");
        QVERIFY(QFile::remove(a));
        workOn(doc.get()); // told gone once
        QCOMPARE(messages.texts, QStringList{goneText(a)});
        messages.texts.clear();

        QWaveView *v = doc->waveView(0);
        if (command == "sort targets") {
            doc->sortTargets();
            QCOMPARE(doc->target(0, 0), o.target);
        } else if (command == "sort anomalies") {
            doc->sortExcs();
            QCOMPARE(doc->exc(0, 0), o.exc);
        } else if (command.startsWith("handle")) {
            doc->setSelectedObj(o.exc, 0);
            const QRectF before = o.exc->rect();
            const QPointF corner = pixelOf(v, o.exc->handlePoint(5));
            v->setToolMode(ToolArrow);
            input::press(v, corner);
            if (command == "handle drag")
                input::drag(v, corner + QPointF(30, 20));
            input::release(v, corner + (command == "handle drag" ? QPointF(30, 20) : QPointF()));
            QCOMPARE(o.exc->rect(), before);
        } else if (command == "report") {
            doc->setSelectedObj(thick, 0);
            LayerReportDialog d;
            d.setGrdView(doc.get());
            d.findChild<QSpinBox *>("spinBox_designthick")->setValue(321);
            d.findChild<QPushButton *>("pushButton_report")->click();
            qint16 design, n, p;
            thick->designThick(&design, &n, &p);
            QVERIFY(design != 321);
        } else if (command == "range") {
            LayerReportDialog d;
            d.setGrdView(doc.get());
            auto *end = d.findChild<QDoubleSpinBox *>("doubleSpinBox_endpegadd");
            const double was = end->value();
            end->setValue(was + 1);
            end->setValue(was);
            d.findChild<QPushButton *>("pushButton_setpeg")->click();
        }
        const QStringList told = refused ? QStringList{goneText(a)} : QStringList();
        QCOMPARE(messages.texts, told);
        QVERIFY(!doc->isModified(0));
        workOn(doc.get());
        doc->close();
        QCOMPARE(messages.texts, told); // no 112
        QCOMPARE(readAll(dir.path() + "/A.rst"), rst);
    }

    // A click on an anomaly's handle and a chainage range applied unchanged
    // change nothing and mark nothing; a real drag of the handle does.
    void nothingChangedMarksNothing()
    {
        QTemporaryDir dir;
        ProfileWriter w(ScanLen, Traces);
        w.noise(3000);
        w.header().setPegRange(0, 0.f, 0, 100.f, 10);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, w);
        DocHost host;
        Messages messages;
        auto doc = openDoc(files);
        doc->showOutputView(false);
        doc->resize(1200, 1000);
        doc->fillAllView();
        QCoreApplication::processEvents();
        const Objects o = addObjects(doc.get(), 0);
        givePegRange(doc.get(), 0);
        doc->saveResults();
        QVERIFY(!doc->isModified(0));
        QWaveView *v = doc->waveView(0);
        doc->setSelectedObj(o.exc, 0);
        const QPointF corner = pixelOf(v, o.exc->handlePoint(5));
        input::press(v, corner);
        input::release(v, corner);
        QVERIFY(!doc->isModified(0));
        {
            LayerReportDialog d;
            d.setGrdView(doc.get());
            auto *end = d.findChild<QDoubleSpinBox *>("doubleSpinBox_endpegadd");
            const double was = end->value();
            end->setValue(was + 1);
            end->setValue(was);
            d.findChild<QPushButton *>("pushButton_setpeg")->click();
        }
        QVERIFY(!doc->isModified(0));
        doc->setSelectedObj(o.exc, 0);
        input::press(v, corner);
        input::drag(v, corner + QPointF(30, 20));
        input::release(v, corner + QPointF(30, 20));
        QVERIFY(doc->isModified(0));
        QCOMPARE(messages.texts, QStringList());
    }

    // Results that could not be saved as the document closes are told in one
    // message naming the files: 112 when every such data file is gone, else
    // 113 with each results file and its reason. A file put back, or a folder
    // made writable, while it is shown gets them; a file cut short still gets
    // them.
    void unsavedResultsToldAtClose_data()
    {
        QTest::addColumn<QStringList>("gone");  // channel files deleted
        QTest::addColumn<bool>("readOnly");     // the folder cannot be written
        QTest::addColumn<bool>("putBack");      // A is back (the folder writable) before the message is answered
        QTest::addColumn<QStringList>("after"); // the folder after closing
        QTest::newRow("one file gone") << QStringList{"A"} << false << false << QStringList{"B.grd", "B.rst"};
        QTest::newRow("both gone") << QStringList{"A", "B"} << false << false << QStringList();
        QTest::newRow("put back") << QStringList{"A"} << false << true
                                  << QStringList{"A.grd", "A.rst", "B.grd", "B.rst"};
        QTest::newRow("none gone, A cut short")
            << QStringList() << false << false << QStringList{"A.grd", "A.rst", "B.grd", "B.rst"};
        QTest::newRow("read-only folder") << QStringList() << true << false << QStringList{"A.grd", "B.grd"};
        QTest::newRow("read-only folder made writable")
            << QStringList() << true << true << QStringList{"A.grd", "A.rst", "B.grd", "B.rst"};
        QTest::newRow("one file gone, read-only folder") << QStringList{"A"} << true << false << QStringList{"B.grd"};
    }
    void unsavedResultsToldAtClose()
    {
        QFETCH(QStringList, gone);
        QFETCH(bool, readOnly);
        QFETCH(bool, putBack);
        QFETCH(QStringList, after);
        QTemporaryDir dir;
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B"}, ProfileWriter(ScanLen, 50));
        const QString a = files[0].absoluteFilePath(), b = files[1].absoluteFilePath();
        const QByteArray whole = readAll(a);
        std::unique_ptr<ReadOnlyFolder> locked;
        QStringList texts;
        prompt::ScopedHandler handler([&](const prompt::Request &r) {
            texts << r.text;
            if (putBack && readOnly)
                locked.reset();
            else if (putBack && r.text.endsWith("- 112"))
                writeFile(a, whole);
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        auto doc = openDoc(files);
        DocHost host;
        doc->addExc(new Exception(QRectF(5, 5, 10, 10)), 0);
        auto *t = new Target;
        t->setPos(QPointF(20, 20));
        doc->addTarget(t, 1);
        for (const QString &name : gone)
            QVERIFY(QFile::remove(dir.path() + "/" + name + ".grd"));
        if (gone.isEmpty() && !readOnly)
            cutFile(a, 1024 + 2 * ScanLen * 10);
        if (readOnly) {
            locked = std::make_unique<ReadOnlyFolder>(dir.path());
            if (!locked->isValid())
                QSKIP("the folder cannot be made read-only here");
        }
        const QString refusal = locked ? locked->refusal() : QString();
        doc->close();
        doc->close(); // told once
        locked.reset();

        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), after);
        if (gone.isEmpty() && !readOnly) {
            QCOMPARE(texts, QStringList());
            return;
        }
        QCOMPARE(texts.size(), 1);
        const QString told = texts.first();
        if (readOnly) {
            const QString ra = dir.path() + "/A.rst", rb = dir.path() + "/B.rst";
            const QStringList lines = told.split('\n');
            QCOMPARE(lines.size(), 3);
            QVERIFY(lines[0].startsWith("文件" + ra + "、" + rb + "未能保存："));
            QVERIFY(lines[0].endsWith("- 113"));
            if (gone.contains("A"))
                QCOMPARE(lines[1], ra + "：数据文件" + a + "已不存在（已被删除、移走或无法访问）");
            else
                QCOMPARE(lines[1], ra + "：" + refusal);
            QCOMPARE(lines[2], rb + "：" + refusal);
            if (putBack) {
                auto again = openDoc(files);
                QCOMPARE(again->excCount(0), 1);
                QCOMPARE(again->targetCount(1), 1);
            }
            return;
        }
        QVERIFY(told.endsWith("- 112"));
        QCOMPARE(told.startsWith("数据文件" + a), gone.contains("A"));
        QCOMPARE(told.contains(b), gone.contains("B"));
        if (gone.size() == 2)
            QVERIFY(told.startsWith("数据文件" + a + "、" + b + "已不存在"));
        if (putBack) {
            auto again = openDoc(files);
            QCOMPARE(again->excCount(0), 1);
        }
    }

    // The last trace of a file is never deleted: every channel stays whole.
    void lastTraceIsKept_data()
    {
        QTest::addColumn<int>("tracesA");
        QTest::addColumn<int>("tracesB");
        QTest::addColumn<bool>("refused");
        QTest::newRow("one trace in one channel") << 1 << 5 << true;
        QTest::newRow("one trace in both") << 1 << 1 << true;
        QTest::newRow("two traces") << 2 << 2 << false;
    }
    void lastTraceIsKept()
    {
        QFETCH(int, tracesA);
        QFETCH(int, tracesB);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        ProfileWriter w(ScanLen, tracesA);
        w.noise(100);
        QList<QFileInfo> files = writeProfile(dir.path(), {"A"}, w);
        w.setTraces(tracesB);
        files += writeProfile(dir.path(), {"B"}, w);
        const QByteArray a = readAll(files[0].absoluteFilePath()), b = readAll(files[1].absoluteFilePath());
        // Each channel left with one trace is named.
        const auto lastTrace = [&files](int c) {
            return "数据文件" + files[c].absoluteFilePath() + "只剩这一道，不能删除！- 109";
        };
        Messages messages;
        auto doc = openDoc(files);
        doc->deleteScan(0);
        if (refused) {
            QCOMPARE(messages.texts, QStringList{tracesB == 1 ? lastTrace(0) + "\n" + lastTrace(1) : lastTrace(0)});
            QCOMPARE(readAll(files[0].absoluteFilePath()), a);
            QCOMPARE(readAll(files[1].absoluteFilePath()), b);
            QCOMPARE(doc->scanCount(0), tracesA);
            QCOMPARE(doc->scanCount(1), tracesB);
        } else {
            QCOMPARE(messages.texts, QStringList());
            QCOMPARE(doc->scanCount(0), tracesA - 1);
            QCOMPARE(QFileInfo(files[0].absoluteFilePath()).size(), 1024 + 2 * ScanLen * (tracesA - 1));
            doc->deleteScan(0);
            QCOMPARE(messages.texts, QStringList{lastTrace(0) + "\n" + lastTrace(1)});
            QCOMPARE(doc->scanCount(0), 1);
        }
    }

    // Deleting a trace of a file that changed under the document touches no
    // channel file.
    void deleteInAChangedFileIsRefused()
    {
        QTemporaryDir dir;
        const QList<QFileInfo> files = writeProfile(dir.path(), {"A", "B"}, ProfileWriter(ScanLen, 40));
        const QString b = files[1].absoluteFilePath();
        Messages messages;
        auto doc = openDoc(files);
        const QByteArray a = readAll(files[0].absoluteFilePath());
        cutFile(b, 1024 + 2 * ScanLen * 20);
        messages.texts.clear();
        doc->deleteScan(5);
        QCOMPARE(messages.texts, QStringList{cutText(b, 20, 40)});
        QCOMPARE(readAll(files[0].absoluteFilePath()), a);
        QCOMPARE(QFileInfo(b).size(), 1024 + 2 * ScanLen * 20);
        QCOMPARE(doc->scanCount(0), 40);
    }
};

MIRDALE_TEST(TestChangedFile)
#include "tst_changedfile.moc"
