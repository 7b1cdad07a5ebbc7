/*
 * Drives a document's tools, panel, context menus, objects and result files by calling its methods
 * and triggering actions instead of sending mouse events. Opened writes a profile and opens it;
 * DocHost stands in for the main window and is created after the document where a test needs one;
 * Messages answers message boxes and collects their texts. The mode numbers of the tools are read
 * back per channel, where 1 is what remains when a tool ends. Objects made with new are handed
 * over to the document, and the result tests delete, save or reopen to see what is left.
 */
#include "DocHost.h"
#include "DocTestSupport.h"
#include "support/TestRegistry.h"

#include "core/Exception.h"
#include "core/Explain.h"
#include "core/HeaderCheck.h"
#include "core/Target.h"
#include "engine/FileProcessThread.h"
#include "interpretation/QToolWidget.h"
#include "map/MapView.h"
#include "views/OutputView.h"
#include "views/QWaveView.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <cerrno>

using namespace doctest;
using MA = GRDView::MenuAction;
using CM = GRDView::ContextMenu;

namespace {
// Lists the tool mode of every channel in order, so that one comparison shows which channel has a
// tool and that the others do not.
QList<int> modes(GRDView &doc)
{
    QList<int> out;
    for (int c = 0; c < doc.chanCount(); ++c)
        out << doc.waveView(c)->toolMode();
    return out;
}

// A click on a panel button: the action toggles and its bar reports it.
void click(QToolWidget *, QAction *a) { a->trigger(); }

// Only the name is filled in; the other members keep their defaults.
TargetType type(const QString &name)
{
    TargetType t;
    t.name = name;
    return t;
}

// Takes the two steps a layer needs: newLayer creates it and appendLayer puts it into the
// channel's list. The returned pointer is for the test's own checks.
Layer *addLayer(GRDView &doc, int chan)
{
    Layer *l = doc.newLayer(chan);
    doc.appendLayer(l, chan);
    return l;
}

// dir is declared before doc, so the document is destroyed first and its folder is still there
// while it closes.
struct Opened {
    QTemporaryDir dir;
    std::unique_ptr<GRDView> doc;
    // Each name becomes one channel, so the default gives three channels of 1000 traces.
    explicit Opened(const QStringList &names = {"a", "b", "c"}, int traces = 1000)
    {
        ProfileWriter w(512, traces);
        w.header().setTimeWnd(20);
        w.header().setDielConst(9);
        w.header().setTag(3);
        doc = openDoc(writeProfile(dir.path(), names, w));
    }
};
} // namespace

class TestGrdTools : public QObject {
    Q_OBJECT
private slots:
    // Velocity estimation and Kirchhoff work on a single channel: the one passed gets mode 9 or
    // 10, the others 1. Starting the second tool therefore also takes the first one off channel 1.
    // Cutting sets all channels to 17 until endCutProfileTool.
    void dialogModes()
    {
        Opened o;
        o.doc->setVelocityEstTool(1);
        QCOMPARE(modes(*o.doc), QList<int>({1, 9, 1}));
        o.doc->setKirchhoffTool(2);
        QCOMPARE(modes(*o.doc), QList<int>({1, 1, 10}));
        o.doc->setCutProfileTool();
        QCOMPARE(modes(*o.doc), QList<int>({17, 17, 17}));
        o.doc->endCutProfileTool();
        QCOMPARE(modes(*o.doc), QList<int>({1, 1, 1}));
    }

    // The manual mark flag lives in the host and has to keep in step with the document:
    // startManualMark sets it, and starting the anomaly tool clears it.
    void manualMarkFollowsTheTools()
    {
        Opened o;
        DocHost host;
        o.doc->startManualMark();
        QVERIFY(host.manualMark);
        QCOMPARE(modes(*o.doc), QList<int>({16, 16, 16}));
        o.doc->startMarkExc();
        QVERIFY(!host.manualMark);
        QCOMPARE(modes(*o.doc), QList<int>({2, 2, 2}));
        // Switching ground tracking off leaves the ribbon action alone.
        QToolWidget *w = o.doc->toolWidget();
        click(w, w->traceGroundAction());
        QCOMPARE(modes(*o.doc), QList<int>({12, 12, 12}));
        // Set by hand, without mode 16, to see that the second click on ground tracking brings the
        // mode back to 1 and leaves the flag as it is.
        host.manualMark = true;
        click(w, w->traceGroundAction());
        QCOMPARE(modes(*o.doc), QList<int>({1, 1, 1}));
        QVERIFY(host.manualMark);
    }

    // The panel's actions exclude one another: ticking a second one unticks the first, and the
    // mode follows the one that is on. The target action differs, since the mode waits for a type
    // picked from a second bar.
    void panelKeepsOneToolOn()
    {
        Opened o;
        DocHost host;
        host.types = {type("钢筋"), type("管线")};
        QToolWidget *w = o.doc->toolWidget();
        QVERIFY(w);
        QCOMPARE(w->pos(), QPoint(5, 5));
        click(w, w->markExcAction());
        click(w, w->traceLayerAction());
        QVERIFY(!w->markExcAction()->isChecked());
        QVERIFY(w->traceLayerAction()->isChecked());
        QCOMPARE(modes(*o.doc), QList<int>({13, 13, 13}));

        // A target type: the bar is rebuilt from the main window, the pick sets mode 3.
        click(w, w->markTargetAction());
        QVERIFY(!w->traceLayerAction()->isChecked());
        QCOMPARE(modes(*o.doc), QList<int>({13, 13, 13})); // until a type is picked
        QCOMPARE(w->targetTypeBar()->actions().size(), 2);
        QVERIFY(w->targetTypeBar()->isVisible());
        click(w, w->targetTypeBar()->actions().at(1));
        QVERIFY(!w->targetTypeBar()->isVisible());
        QVERIFY(w->markTargetAction()->isChecked());
        QCOMPARE(modes(*o.doc), QList<int>({3, 3, 3}));
        QCOMPARE(o.doc->curTargetType().name, QStringLiteral("管线"));
        // A shorter table later never reads past its end.
        host.types = {type("钢筋")};
        // The pick was index 1. With one type left that index has no entry, so a type with an
        // empty name comes back.
        QCOMPARE(o.doc->curTargetType().name, QString());

        // A second click switches the tool off, without asking for a type again.
        click(w, w->markTargetAction());
        QCOMPARE(modes(*o.doc), QList<int>({1, 1, 1}));

        // resetTools ends the panel's tools but the tracking actions.
        click(w, w->editLayerAction());
        QCOMPARE(modes(*o.doc), QList<int>({14, 14, 14}));
        o.doc->resetTools();
        QVERIFY(!w->editLayerAction()->isChecked());
        QCOMPARE(modes(*o.doc), QList<int>({1, 1, 1}));
    }

    // Hiding the tool bar frees room at the left, so the image moves left; showing it again has to
    // restore exactly the same edge. isVisibleTo asks about the bar relative to the panel, whether
    // or not the window itself is on screen.
    void hideToggle()
    {
        Opened o;
        QToolWidget *w = o.doc->toolWidget();
        QWaveView *v = o.doc->waveView(0);
        const double left = v->imageRect().x();
        click(w, w->hideAction());
        QVERIFY(!w->toolBar()->isVisibleTo(w));
        QVERIFY(v->imageRect().x() < left);
        click(w, w->hideAction());
        QVERIFY(w->toolBar()->isVisibleTo(w));
        QCOMPARE(v->imageRect().x(), left);
    }

    // A range left over from earlier must not be taken for the start of a new one: after
    // startMarkSeg both ends read -1, meaning not set.
    void rangeToolsStartClean()
    {
        Opened o;
        // markSegRange gives access to the stored pair itself, so an old range of 10 to 20 can be
        // planted without a mouse.
        o.doc->markSegRange(1)[0] = 10;
        o.doc->markSegRange(1)[1] = 20;
        o.doc->startMarkExc();
        o.doc->startMarkSeg();
        QCOMPARE(o.doc->markSegRange(1)[0], -1);
        QCOMPARE(o.doc->markSegRange(1)[1], -1);
        QCOMPARE(modes(*o.doc), QList<int>({18, 18, 18}));
    }

    // Removing layer 2 of 3 numbers the rest 1 and 2.
    void layerNumbering()
    {
        Opened o;
        GRDView &doc = *o.doc;
        Layer *l1 = addLayer(doc, 0), *l2 = addLayer(doc, 0), *l3 = addLayer(doc, 0);
        Q_UNUSED(l1)
        doc.removeLayer(l2, 0);
        // removeLayer takes the layer out of the list but leaves the object to the caller, so it
        // is deleted here.
        delete l2;
        // The ground layer is not part of this count.
        QCOMPARE(doc.layerCount(0), 2);
        // Name, label and colour index all follow the position in the list, so the former third
        // layer has number 2 in all three.
        QCOMPARE(l3->name(), QStringLiteral("第2层"));
        QCOMPARE(l3->labelText(), QStringLiteral("2"));
        QCOMPARE(l3->colorIndex(), 2);
        QVERIFY(doc.isModified(0));

        // The menu's delete: a question; the ground layer is only cleared.
        Messages answers;
        doc.setSelectedObj(doc.groundLayer(0), 0);
        doc.groundLayer(0)->appendCurvePoint(1, 5);
        doc.groundLayer(0)->setVisible(true);
        doc.deleteSelectedLayer();
        QCOMPARE(answers.texts, QStringList{"确认删除选中层位?"});
        // The ground layer itself stays and can still be asked for its curve; the points and the
        // selection are gone.
        QCOMPARE(doc.groundLayer(0)->curve().count(), 0);
        QVERIFY(!doc.selectedObj(0));
    }

    // deleteExc and deleteTarget report whether the object was found in the channel. Deleted
    // objects are not touched again by the test, since its pointers no longer refer to anything.
    void deletingObjects()
    {
        Opened o({"a"});
        GRDView &doc = *o.doc;
        auto *confirmed = new Exception(QRectF(10, 10, 10, 10));
        auto *found = new Exception(QRectF(50, 10, 10, 10));
        // The bit marks an anomaly as unconfirmed, next to shape number 1. With true, deleteExcs
        // removes such anomalies and leaves the confirmed ones.
        found->setShape(int(Exception::UnconfirmedBit | 1u));
        doc.appendExc(confirmed, 0);
        doc.appendExc(found, 0);
        doc.deleteExcs(0, true);
        QCOMPARE(doc.excCount(0), 1);
        QCOMPARE(doc.exc(0, 0), confirmed);

        // Not in the channel's list, and on the stack: the call has to refuse it, since deleting
        // it would destroy an object that was not made with new.
        Exception stray;
        QVERIFY(!doc.deleteExc(&stray, 0));
        // Selected first, because the selection must not go on pointing to a deleted object.
        doc.setSelectedObj(confirmed, 0);
        QVERIFY(doc.deleteExc(confirmed, 0));
        QVERIFY(!doc.selectedObj(0));

        auto *t = new Target;
        t->setPos(QPointF(5, 5));
        doc.appendTarget(t, 0);
        // The spy starts after the target was appended, so that it counts the deletion alone.
        QSignalSpy dock(&doc, &GRDView::fillTargetDock);
        QVERIFY(doc.deleteTarget(t, 0));
        QCOMPARE(dock.size(), 1);
        QCOMPARE(doc.targetCount(0), 0);
    }

    // The note is placed inside the anomaly's box, so a click on its text could mean either, and
    // the note wins. The anomaly's right edge is at 150; clicks beyond it still hit within a
    // margin that ends between 8 and 12 units.
    void hitOrder()
    {
        Opened o({"a"});
        GRDView &doc = *o.doc;
        auto *exc = new Exception(QRectF(100, 100, 50, 50));
        doc.appendExc(exc, 0);
        auto *note = new Explain;
        note->setPos(110, 110);
        note->setText(QStringLiteral("注"));
        doc.appendExplain(note, 0);
        QCOMPARE(doc.selectObjAt(note->textRect().center().x(), note->textRect().center().y(), 0), note);
        // selectObjAt leaves what it finds selected, so the next click has to start with nothing
        // selected.
        doc.unselect(0);
        QCOMPARE(doc.selectObjAt(158, 120, 0), exc); // 8 units right of the outline
        doc.unselect(0);
        QVERIFY(!doc.selectObjAt(162, 120, 0));     // 12 units
    }

    // New anomalies take shape, colour and line width from the host's style. Detections also take
    // the shape, and get the unconfirmed bit and a type name chosen by class.
    void newAnomalies()
    {
        Opened o({"a"});
        GRDView &doc = *o.doc;
        DocHost host;
        host.excStyle.shape = 2;
        host.excStyle.titleColor = 0xff00ff00;
        host.excStyle.frameColor = 0xff0000ff;
        host.excStyle.frameWidth = 3;
        QSignalSpy dock(&doc, &GRDView::addException2Dock);
        auto *exc = new Exception(QRectF(10.4, 5, 10.2, 20));
        doc.addExc(exc, 0);
        // The middle of the box is 10.4 + 5.1 = 15.5; the scan is 15 and not rounded up to 16.
        QCOMPARE(exc->centerScan(), 15);
        QCOMPARE(exc->shape(), 2);
        QCOMPARE(exc->color(), QRgb(0xff00ff00));
        QCOMPARE(exc->penWidth(), 3);
        QCOMPARE(dock.size(), 1);
        QCOMPARE(dock.first().at(1).toString(), QStringLiteral("a"));

        // Detector results: unconfirmed (bit 31), the last one selected.
        QList<Detection> found;
        // One object serves for both entries, as the list stores copies. The first keeps the
        // default class, the second gets class 3 and a new box.
        Detection d;
        d.box = QRect(100, 50, 20, 30);
        found << d;
        d.classId = 3;
        d.box = QRect(300, 50, 20, 30);
        found << d;
        doc.addDetections(found, 0);
        QCOMPARE(doc.excCount(0), 3);
        QVERIFY(doc.exc(1, 0)->isUnconfirmed());
        // Shape 2 from the style with bit 31 added. The comparison is unsigned because that bit is
        // the sign bit of an int.
        QCOMPARE(quint32(doc.exc(2, 0)->shape()), quint32(2) | Exception::UnconfirmedBit);
        QCOMPARE(doc.exc(1, 0)->typeName(), QStringLiteral("管线"));
        // No type name is found for class 3, so the text stays empty.
        QCOMPARE(doc.exc(2, 0)->typeName(), QString());
        QCOMPARE(doc.selectedObj(0), doc.exc(2, 0));
        // Counts the two detections and not the anomaly added by hand before them.
        QCOMPARE(doc.autoExcCount(), 2);

        // An empty list only clears the selection.
        const int count = doc.autoExcCount();
        doc.addDetections({}, 0);
        QVERIFY(!doc.selectedObj(0));
        QCOMPARE(doc.autoExcCount(), count);
    }

    // The first trace stands at the begin chainage, the last at the end; an
    // anomaly's ends are rounded to the centimetre.
    void anomalyChainage_data()
    {
        QTest::addColumn<QList<double>>("peg"); // begin km, m, end km, m
        QTest::addColumn<double>("right"); // the anomaly spans scans 0..right
        QTest::addColumn<double>("middle"); // chainage at scan 500
        QTest::addColumn<int>("endKm");
        QTest::addColumn<float>("endM");
        // 1001 traces make 1000 steps, so a range of 1000 m is 1 m a step. Scan 500 lies 500 m
        // from either end, at 1500 m in both directions.
        QTest::newRow("one kilometre") << QList<double>{1, 0, 2, 0} << 500.0 << 1500.0 << 1 << 500.f;
        QTest::newRow("decreasing") << QList<double>{2, 0, 1, 0} << 500.0 << 1500.0 << 1 << 500.f;
        // 3 mm per trace: scan 223 stands at 0.669 m.
        QTest::newRow("rounded") << QList<double>{0, 0, 0, 3} << 223.0 << 1.5 << 0 << 0.67f;
    }
    void anomalyChainage()
    {
        QFETCH(QList<double>, peg);
        QFETCH(double, right);
        QFETCH(double, middle);
        QFETCH(int, endKm);
        QFETCH(float, endM);
        Opened o({"a"}, 1001);
        GRDView &doc = *o.doc;
        // A range is given in pairs of kilometre and metre. beginMetres and endMetres turn them
        // into plain metres, the unit in which pegAtScan answers.
        const PegRange range{int(peg[0]), float(peg[1]), int(peg[2]), float(peg[3]), 10};
        // The range has to be in the header before the anomaly is added, because the chainage of
        // its ends is read right after that.
        doc.header(0)->setPegRange(range);
        QCOMPARE(doc.pegAtScan(0, 0), range.beginMetres());
        QCOMPARE(doc.pegAtScan(500, 0), middle);
        QCOMPARE(doc.pegAtScan(1000, 0), range.endMetres());
        // The box starts at scan 0, so its begin must be exactly the begin of the range.
        auto *exc = new Exception(QRectF(0, 0, right, 10));
        doc.addExc(exc, 0);
        int km = 0;
        float m = 0;
        exc->beginPeg(&km, &m);
        QCOMPARE(km, range.beginPeg);
        QCOMPARE(m, 0.f);
        exc->endPeg(&km, &m);
        QCOMPARE(km, endKm);
        QCOMPARE(m, endM);
    }

    // A target's chainage text is rounded to the centimetre before it is cut
    // into kilometres and metres, as an anomaly's is.
    void targetChainageText_data()
    {
        QTest::addColumn<int>("scan");
        QTest::addColumn<QString>("text");
        // Trace 250 stands at 499.999 m, trace 500 at 999.998 m and trace 1000 at 1999.996 m.
        // Cutting before rounding would leave 999.998 m in kilometre 0 and print it as 0+1000.00.
        QTest::newRow("inside a kilometre") << 250 << "0+500.00";
        QTest::newRow("a hair short of a kilometre") << 500 << "1+0.00";
        QTest::newRow("a hair short of the second") << 1000 << "2+0.00";
    }
    void targetChainageText()
    {
        QFETCH(int, scan);
        QFETCH(QString, text);
        Opened o({"a"}, 1001);
        GRDView &doc = *o.doc;
        // 1.999996 m per trace: trace 500 stands at 999.998 m.
        doc.header(0)->setPegRange(PegRange{0, 0.f, 1, 999.996f, 10});
        auto *t = new Target;
        t->setPos(scan, 10);
        doc.appendTarget(t, 0);
        // Has to run after the range and the target's position are set and before the text is
        // asked for.
        doc.calcTargetPos(t, 0);
        QCOMPARE(doc.targetPosText(doc.targetCount(0) - 1, true, 0), doc.pegType() + text);
    }

    // The choice of context menu by tool and selection.
    void menuChoice()
    {
        Opened o({"a"});
        GRDView &doc = *o.doc;
        QWaveView *v = doc.waveView(0);
        // With the arrow and nothing selected the widget alone decides: wave, output and map view
        // have a menu each.
        QCOMPARE(doc.prepareContextMenu(v), doc.contextMenu(CM::Wave));
        // Without ".idx" files the pane entries are hidden.
        QVERIFY(!doc.menuAction(MA::MapPane)->isVisible());
        QVERIFY(!doc.menuAction(MA::ProfilePane)->isVisible());
        QCOMPARE(doc.prepareContextMenu(doc.outputView(0)), doc.contextMenu(CM::Output));
        QCOMPARE(doc.prepareContextMenu(doc.mapView()), doc.contextMenu(CM::Map));
        // The test object is none of the document's panes, so there is no menu for it.
        QVERIFY(!doc.prepareContextMenu(this));

        v->setToolMode(ToolLayerRange);
        QCOMPARE(doc.prepareContextMenu(v), doc.contextMenu(CM::Track));
        // Back to the arrow, so that from here on only the selection changes. Each setSelectedObj
        // below replaces the one before.
        v->setToolMode(ToolArrow);

        auto *t = new Target;
        doc.appendTarget(t, 0);
        doc.setSelectedObj(t, 0);
        QMenu *menu = doc.prepareContextMenu(v);
        QCOMPARE(menu, doc.contextMenu(CM::Target));
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("删除目标"));

        doc.setSelectedObj(doc.groundLayer(0), 0);
        QCOMPARE(doc.prepareContextMenu(v), doc.contextMenu(CM::Ground));
        Layer *l = addLayer(doc, 0);
        doc.setSelectedObj(l, 0);
        QCOMPARE(doc.prepareContextMenu(v), doc.contextMenu(CM::Layer));
        // A layer just added has no thicknesses yet, so there is nothing to report or export.
        QVERIFY(!doc.menuAction(MA::ThickReport)->isEnabled());
        QVERIFY(!doc.menuAction(MA::ExportThick)->isEnabled());
        auto *note = new Explain;
        doc.appendExplain(note, 0);
        doc.setSelectedObj(note, 0);
        QCOMPARE(doc.prepareContextMenu(v), doc.contextMenu(CM::Explain));
        auto *exc = new Exception(QRectF(0, 0, 5, 5));
        doc.appendExc(exc, 0);
        doc.setSelectedObj(exc, 0);
        QCOMPARE(doc.prepareContextMenu(v), doc.contextMenu(CM::Exc));
    }

    // setChecked does not emit triggered(), so the test sets the tick as a click would and then
    // calls onClickedMenu itself. The entries are brought up to date by prepareContextMenu, which
    // is why it is called again once the host exists.
    void menuEntries()
    {
        Opened o({"a", "b"});
        GRDView &doc = *o.doc;
        QWaveView *v = doc.waveView(0);
        // Without a main window its dialogs' entries show disabled.
        doc.prepareContextMenu(v);
        QVERIFY(!doc.menuAction(MA::Spectrum)->isEnabled());
        QVERIFY(!doc.menuAction(MA::RefLines)->isEnabled());
        DocHost host;

        // "参考标线": cancelled stays unticked, confirmed shows the lines.
        doc.prepareContextMenu(v);
        QAction *ref = doc.menuAction(MA::RefLines);
        // accept is the host's answer to its dialogs. A refused dialog has to take the tick back,
        // or the menu would claim lines that are not drawn.
        host.accept = false;
        ref->setChecked(true);
        doc.onClickedMenu(ref);
        QVERIFY(!ref->isChecked());
        QVERIFY(!v->showRefLines());
        host.accept = true;
        ref->setChecked(true);
        doc.onClickedMenu(ref);
        QVERIFY(v->showRefLines());
        // The dialog ran for the cancelled try as well as for the confirmed one.
        QCOMPARE(host.refLineRuns, 2);

        // Unticking "道号" hides the horizontal ruler but keeps the stored unit.
        QAction *scans = doc.menuAction(MA::HorScans);
        doc.prepareContextMenu(v);
        QVERIFY(scans->isChecked());
        scans->setChecked(false);
        doc.onClickedMenu(scans);
        QVERIFY(!v->showHorRuler());
        QVERIFY(!doc.waveView(1)->showHorRuler());
        // Hiding reached both channels, while unit 7, scans, is still the stored one.
        QCOMPARE(doc.horRulerUnit(), 7);
        QAction *distance = doc.menuAction(MA::HorDistance);
        distance->setChecked(true);
        doc.onClickedMenu(distance);
        QVERIFY(v->showHorRuler());
        // Choosing distance shows the ruler again and writes unit 8 to the header of the other
        // channel too.
        QCOMPARE(int(doc.header(1)->horRulerUnit()), 8);

        // "部分删除" while another tool is active does nothing.
        Layer *l = addLayer(doc, 0);
        doc.setSelectedObj(l, 0);
        doc.startMarkExc();
        doc.onClickedMenu(doc.menuAction(MA::DeleteLayerPart));
        QCOMPARE(v->toolMode(), int(ToolAnomaly));
        doc.setArrowTool();
        doc.onClickedMenu(doc.menuAction(MA::DeleteLayerPart));
        QCOMPARE(v->toolMode(), int(ToolDeleteLayerPart));

        // Output pane curves and distributions.
        QAction *excDist = doc.menuAction(MA::ExcDist), *targetDist = doc.menuAction(MA::TargetDist);
        // The distribution stays on as long as one of the two entries is ticked; when both are off
        // the pane goes back to the amplitude curve. Channel 1 is checked although the menu was
        // prepared for channel 0, because the choice has to reach both.
        excDist->setChecked(true);
        doc.onClickedMenu(excDist);
        targetDist->setChecked(true);
        doc.onClickedMenu(targetDist);
        QCOMPARE(doc.outputView(1)->outputMode(), int(OutputDistribution));
        excDist->setChecked(false);
        doc.onClickedMenu(excDist); // the target distribution stays
        QCOMPARE(doc.outputView(1)->outputMode(), int(OutputDistribution));
        QVERIFY(!doc.outputView(1)->showExcDist());
        targetDist->setChecked(false);
        doc.onClickedMenu(targetDist);
        QCOMPARE(doc.outputView(1)->outputMode(), int(OutputAmplitude));

        // "设计厚度": cancelled stays unticked, the line hidden.
        QAction *design = doc.menuAction(MA::DesignThick);
        host.accept = false;
        design->setChecked(true);
        doc.onClickedMenu(design);
        QVERIFY(!design->isChecked());
        QVERIFY(!doc.outputView(0)->showDesignThick());
    }

    // A layer deleted while its tracking job runs: the job's samples go to no
    // other layer, and thicknesses for a deleted layer are dropped.
    void resultsForDeletedLayers()
    {
        QTemporaryDir dir;
        ProfileWriter w(256, 3000);
        w.reflector({60, 0, 9000});
        auto doc = openDoc(writeProfile(dir.path(), {"a"}, w));
        Layer *kept = addLayer(*doc, 0);
        // One point as a marker: tracked samples that landed in this layer by mistake would raise
        // the count above 1.
        kept->appendCurvePoint(0, 10);
        doc->setLayerTrackTool();
        doc->trackLayer(1);
        QCOMPARE(doc->layerCount(0), 2);
        // trackLayer appended the layer it fills at index 1. The pointer is fetched now because
        // the layer is deleted next.
        Layer *tracked = doc->layer(1, 0);
        Messages answers;
        doc->setSelectedObj(tracked, 0);
        doc->deleteSelectedLayer();
        QCOMPARE(answers.texts, QStringList{"确认删除选中层位?"});
        QCOMPARE(doc->layerCount(0), 1);
        // The tool goes back to the arrow when tracking has ended, so the count is checked after
        // late samples had their chance to arrive.
        QTRY_COMPARE_WITH_TIMEOUT(doc->waveView(0)->toolMode(), int(ToolArrow), 20000);
        QCOMPARE(kept->curve().count(), 1);

        LayerThickResult result;
        result.chan = 0;
        // The old address serves only to be compared with the layers that exist; there is no
        // object behind it any more.
        result.layer = tracked; // gone
        result.complete = result.hasThick = true;
        result.scans = {0};
        result.thickness = {0.5f};
        doc->onLayerThickCalculated(result);
        QVERIFY(!kept->hasThick());
        // The same result for a layer that still exists is taken, which shows that the refusal
        // above was due to the layer and not to the data.
        result.layer = kept;
        doc->onLayerThickCalculated(result);
        QVERIFY(kept->hasThick());
        QCOMPARE(kept->thickList().count(), 1);
    }

    // A ".rst" that cannot be written is reported once; the results stay
    // modified, so the next writing point tries again.
    void unwritableResults()
    {
        QTemporaryDir dir;
        const QList<QFileInfo> files = writeProfile(dir.path(), {"a"}, ProfileWriter(64, 100));
        QVERIFY(QDir(dir.path()).mkdir("a.rst")); // a folder where the file belongs
        auto doc = openDoc(files);
        Messages messages;
        doc->addExc(new Exception(QRectF(1, 1, 5, 5)), 0);
        doc->saveResults();
        doc->saveResults();
        // Two saves give one message. It ends with the text for EISDIR, the error for writing to a
        // path that is a folder.
        QCOMPARE(messages.texts, QStringList{"保存结果文件" + dir.filePath("a.rst") + "失败！- 059\n"
                                             + headercheck::writeProblem(EISDIR)});
        QVERIFY(doc->isModified(0));
        // With the folder gone the third save can create the file, and the modified flag is
        // cleared.
        QVERIFY(QDir(dir.path()).rmdir("a.rst"));
        doc->saveResults();
        QVERIFY(!doc->isModified(0));
        QVERIFY(QFileInfo(dir.filePath("a.rst")).isFile());
    }

    // Objects made through the editing paths are in the ".rst" after a reopening.
    void resultsComeBack()
    {
        QTemporaryDir dir;
        const QList<QFileInfo> files = writeProfile(dir.path(), {"a", "b"}, ProfileWriter(128, 400));
        {
            // The block ends the life of document and host before the files are opened again, so
            // the second document can have the objects from disk alone.
            auto doc = openDoc(files);
            DocHost host;
            // The anomaly and the target go to channel 1, the note and the layer to channel 0, so
            // that a mix-up of channels would show in the counts.
            doc->addExc(new Exception(QRectF(10, 10, 30, 30)), 1);
            auto *t = new Target;
            t->setPos(QPointF(50, 40));
            doc->addTarget(t, 1);
            auto *note = new Explain;
            note->setPos(80, 20);
            note->setText(QStringLiteral("说明1"));
            doc->addExplain(note, 0);
            addLayer(*doc, 0)->appendCurvePoint(3, 30);
            doc->saveResults();
        }
        QVERIFY(QFileInfo::exists(dir.filePath("a.rst")));
        auto doc = openDoc(files);
        QCOMPARE(doc->excCount(1), 1);
        QCOMPARE(doc->targetCount(1), 1);
        QCOMPARE(doc->explainCount(0), 1);
        QCOMPARE(doc->explain(0, 0)->text(), QStringLiteral("说明1"));
        QCOMPARE(doc->layerCount(0), 1);
        // A box from 10 with a width of 30 has its middle at 25.
        QCOMPARE(doc->exc(0, 1)->centerScan(), 25);
    }
};

MIRDALE_TEST(TestGrdTools)
#include "tst_grdtools.moc"
