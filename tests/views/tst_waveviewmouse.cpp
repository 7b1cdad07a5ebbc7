/*
 * Drives QWaveView with made-up mouse events and checks what they do to the document's objects,
 * the scan window and the tool mode. Document links one document and its channel views so that
 * mouse positions follow from scan and sample numbers by a fixed offset. Menus and the annotation
 * dialog block inside the event that opens them, so their answers are queued on a zero timer
 * before that event is sent. The palette folder is static and is reset after the last test.
 */
#include "support/TestRegistry.h"

#include "ViewFixture.h"
#include "WaveViewInput.h"
#include "core/Exception.h"
#include "core/Explain.h"
#include "core/Target.h"
#include "platform/Prompt.h"
#include "views/ProfileView.h"
#include "views/QColorPalette.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {
// A document with its channel views; channel 0's radargram maps pixel
// (2 + scan, 4 + sample) to (scan, sample): no rulers, no margin, 512 rows.
struct Document {
    GRDView doc;
    ProfileView views;
    // Has to stay below views, which it is initialised from; members are built in the order they
    // are declared.
    QWaveView &v = *views.waveView(0);

    Document()
    {
        // The link goes both ways: the document gets its views, and the view gets the document it
        // works on.
        doc.setProfileView(&views);
        v.setGrdView(&doc);
        v.setShowHorRuler(false);
        // Height 518 is 4 pixels above the plot, 512 rows and 2 below, so one sample takes exactly
        // one pixel.
        layOut(v, 1000, 800, 518);
    }
    static QPointF at(double scan, double sample) { return QPointF(2 + scan, 4 + sample); }
};

// Chooses the entry text of the next popup menu (and records its entries).
struct MenuAnswer {
    QStringList texts;
    QList<int> data;
    // The timer fires inside the menu's own event loop, while the event that opened it is still
    // being handled. It fires once and holds a pointer to this object, so create the object just
    // before that event and keep it until the timer has run.
    explicit MenuAnswer(const QString &choice)
    {
        QTimer::singleShot(0, [this, choice] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction *chosen = nullptr;
            // The entries are recorded before one is triggered; a choice that matches none leaves
            // chosen null, and hiding the menu then counts as cancelling.
            for (QAction *a : menu->actions()) {
                texts << a->text();
                data << a->data().toInt();
                if (a->text() == choice)
                    chosen = a;
            }
            if (chosen)
                chosen->trigger();
            menu->hide();
        });
    }
};

class TypesHost : public TestHost {
public:
    // The middle type is switched off, so that a menu entry's position and its type number differ.
    QList<QPair<QString, bool>> excTypes() const override
    {
        return {{"空洞", true}, {"脱空", false}, {"不密实", true}};
    }
};

void contextMenu(QWidget *w, const QPointF &pos)
{
    QContextMenuEvent e(QContextMenuEvent::Mouse, pos.toPoint(), w->mapToGlobal(pos.toPoint()));
    QCoreApplication::sendEvent(w, &e);
}
} // namespace

class TestWaveViewMouse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QColorPalette::setPaletteDir(QStringLiteral("/nonexistent")); }
    void cleanupTestCase() { QColorPalette::setPaletteDir(QString()); }

    void refLineGrab_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("grabbed");
        QTest::newRow("4 above") << -4.0 << true;
        QTest::newRow("on it") << 0.0 << true;
        QTest::newRow("4 below") << 4.0 << true;
        QTest::newRow("5 above") << -5.0 << false;
        QTest::newRow("5 below") << 5.0 << false;
    }
    // A reference line is grabbed within 4 samples; farther away the press
    // selects the object under it.
    void refLineGrab()
    {
        QFETCH(double, offset);
        QFETCH(bool, grabbed);
        Document d;
        d.v.setRefLines({255});
        d.v.setShowRefLines(true);
        // The anomaly covers samples 240 to 270, so each press from 250 to 260 hits it too; the
        // line wins when it is near enough.
        auto *exc = new Exception(QRectF(100, 240, 50, 30));
        d.doc.appendExc(exc, 0);

        input::press(&d.v, Document::at(120, 255 + offset));
        QCOMPARE(d.v.isRefLineDragging(), grabbed);
        QCOMPARE(d.doc.selectedObj(0) == exc, !grabbed);
        QCOMPARE(QWaveView::crosshairActive(), !grabbed);
        if (!grabbed)
            return;
        // The line takes whole samples: 300.4 becomes 300.
        input::drag(&d.v, Document::at(130, 300.4));
        QList<int> lines;
        QCOMPARE(d.v.refLines(lines), 1);
        QCOMPARE(lines.first(), 300);
        QCOMPARE(exc->rect(), QRectF(100, 240, 50, 30)); // nothing else moved
        input::release(&d.v, Document::at(130, 300));
        QVERIFY(!d.v.isRefLineDragging());
        QVERIFY(!QWaveView::crosshairActive());
    }

    // Hidden reference lines are not in the way of the objects under them.
    void hiddenRefLine()
    {
        Document d;
        d.v.setRefLines({255});
        auto *exc = new Exception(QRectF(100, 240, 50, 30));
        d.doc.appendExc(exc, 0);
        d.v.setShowRefLines(false);
        input::press(&d.v, Document::at(120, 255));
        QVERIFY(!d.v.isRefLineDragging());
        QCOMPARE(d.doc.selectedObj(0), exc);
    }

    void anomalyHandles()
    {
        Document d;
        auto *exc = new Exception(QRectF(100, 100, 50, 40));
        d.doc.appendExc(exc, 0);
        // Once selected, its handles give their cursors.
        input::press(&d.v, Document::at(125, 120));
        input::release(&d.v, Document::at(125, 120));
        // (151, 141) is one pixel outside the corner at (150, 140) and still counts as the handle.
        input::hover(&d.v, Document::at(151, 141));
        QCOMPARE(d.v.cursor().shape(), Qt::SizeFDiagCursor);
        input::hover(&d.v, Document::at(125, 101));
        QCOMPARE(d.v.cursor().shape(), Qt::SizeVerCursor);

        // Dragging the bottom-right handle resizes; the rest stays.
        input::press(&d.v, Document::at(151, 141));
        QCOMPARE(d.v.anomalyHandle(), 5);
        // The corner goes to the pointer itself: 170 - 100 = 70 wide and 160 - 100 = 60 high.
        // Adding the movement of 19 would give 69 and 59.
        input::drag(&d.v, Document::at(170, 160));
        QCOMPARE(exc->rect(), QRectF(100, 100, 70, 60));
        QVERIFY(d.doc.isModified(0));
        input::release(&d.v, Document::at(170, 160));
        QCOMPARE(d.v.anomalyHandle(), 0);

        // Dragging the top-left handle past the opposite corner ends normalized.
        input::press(&d.v, Document::at(100, 100));
        QCOMPARE(d.v.anomalyHandle(), 1);
        // The fixed corner is now (170, 160). The pointer ends beyond it, so the rectangle spans
        // from there to (200, 190), 30 by 30, with positive sides.
        input::drag(&d.v, Document::at(200, 190));
        input::release(&d.v, Document::at(200, 190));
        QCOMPARE(exc->rect(), QRectF(170, 160, 30, 30));
    }

    void movingObjects()
    {
        Document d;
        auto *target = new Target;
        target->setPos(300, 200);
        d.doc.appendTarget(target, 0);
        // The press lands exactly on the target's position, so after the drag that position equals
        // the pointer's.
        input::press(&d.v, Document::at(300, 200));
        QCOMPARE(d.doc.selectedObj(0), target);
        input::drag(&d.v, Document::at(310, 220));
        QCOMPARE(target->pos(), QPointF(310, 220));
        QVERIFY(d.doc.isModified(0));
        input::release(&d.v, Document::at(310, 220));
    }

    // Slow drags still pan, by whole scans; a vertical drag pans only when zoomed.
    void dragPans()
    {
        Document d;
        d.v.setScanWindow(1000, 100);
        QSignalSpy pans(&d.v, &QWaveView::panScanView);
        const double y0 = d.v.plotDrawnRect().y();
        input::press(&d.v, QPointF(400, 300));
        // 0.6 of a scan moves nothing, and 40 pixels downwards are ignored without a vertical
        // zoom.
        input::drag(&d.v, QPointF(400.6, 340));
        QCOMPARE(pans.size(), 0);
        QCOMPARE(d.v.begScan(), 100);
        // The fractions add up from the press: 1.2 scans to the right give one whole step, back to
        // scan 99.
        input::drag(&d.v, QPointF(401.2, 380));
        QCOMPARE(pans.size(), 1);
        QCOMPARE(d.v.begScan(), 99);
        QCOMPARE(d.v.plotDrawnRect().y(), y0);
        input::release(&d.v, QPointF(401.2, 380));

        d.v.zoomStep(2, 1);
        input::press(&d.v, QPointF(400, 300));
        input::drag(&d.v, QPointF(400, 310));
        QCOMPARE(d.v.plotDrawnRect().y(), y0 + 10);
    }

    // A drawn region opens the type menu; the chosen type makes the anomaly.
    void anomalyRegion()
    {
        Document d;
        TypesHost host;
        d.v.setToolMode(ToolAnomaly);
        input::press(&d.v, Document::at(100, 50));
        input::drag(&d.v, Document::at(140, 80));
        input::drag(&d.v, Document::at(160, 90));
        // Queued before the release, which opens the menu and returns only after it has closed.
        MenuAnswer answer("不密实");
        input::release(&d.v, Document::at(160, 90));
        // The switched-off type is missing, and the data keep the index from excTypes(), 0 and 2.
        // The first entry has no text and -1.
        QCOMPARE(answer.texts, QStringList({"", "空洞", "不密实"}));
        QCOMPARE(answer.data, QList<int>({-1, 0, 2}));
        QCOMPARE(d.doc.excCount(0), 1);
        Exception *exc = d.doc.exc(0, 0);
        QCOMPARE(exc->typeName(), QStringLiteral("不密实"));
        QCOMPARE(exc->rect(), QRectF(100, 50, 60, 40));
        QCOMPARE(d.doc.selectedObj(0), exc);

        // A click without a drag opens no menu.
        input::press(&d.v, Document::at(300, 50));
        input::release(&d.v, Document::at(300, 50));
        QCOMPARE(d.doc.excCount(0), 1);

        // A cancelled menu leaves the region shown; the next press only clears it.
        input::press(&d.v, Document::at(100, 50));
        input::drag(&d.v, Document::at(140, 80));
        // No entry has this text, so the menu closes without a choice.
        MenuAnswer cancel(QString("none"));
        input::release(&d.v, Document::at(140, 80));
        QCOMPARE(cancel.texts.size(), 3);
        QCOMPARE(d.doc.excCount(0), 1);
        QCOMPARE(d.v.selectedRegion(), QRectF(100, 50, 40, 30));
        input::press(&d.v, Document::at(10, 10));
        input::drag(&d.v, Document::at(20, 20));
        MenuAnswer noMenu(QString("none"));
        input::release(&d.v, Document::at(20, 20)); // no region, no menu
        // Lets the pending timer run while noMenu still exists; its list stays empty because no
        // popup was open.
        QCoreApplication::processEvents();
        QVERIFY(noMenu.texts.isEmpty());
        QCOMPARE(d.doc.excCount(0), 1);
    }

    // The menu column says whether a right click opens the context menu, ends whether it puts the
    // tool back to the arrow. Deleting targets does both; the two hyperbola tools do neither.
    void contextMenuRule_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("menu");
        QTest::addColumn<bool>("ends");
        QTest::newRow("arrow") << int(ToolArrow) << true << false;
        QTest::newRow("anomaly") << int(ToolAnomaly) << false << true;
        QTest::newRow("target") << int(ToolTarget) << false << true;
        QTest::newRow("annotation") << int(ToolExplain) << false << true;
        QTest::newRow("delete targets") << int(ToolDeleteTarget) << true << true;
        QTest::newRow("velocity hyperbola") << int(ToolVelocityHyperbola) << false << false;
        QTest::newRow("migration hyperbola") << int(ToolMigrationHyperbola) << false << false;
        QTest::newRow("tracking rows") << int(ToolGroundRange) << true << false;
        QTest::newRow("edit layer") << int(ToolEditLayer) << false << true;
        QTest::newRow("marks") << int(ToolManualMark) << false << true;
        QTest::newRow("cut range") << int(ToolCutRange) << true << false;
    }
    void contextMenuRule()
    {
        QFETCH(int, mode);
        QFETCH(bool, menu);
        QFETCH(bool, ends);
        Document d;
        d.v.setToolMode(mode);
        int menus = 0;
        connect(&d.v, &QWaveView::showContextMenu, this, [&menus] { ++menus; });
        input::press(&d.v, Document::at(100, 100), Qt::RightButton);
        contextMenu(&d.v, Document::at(100, 100));
        QCOMPARE(menus, menu ? 1 : 0);
        QCOMPARE(d.v.toolMode() == ToolArrow, ends || mode == ToolArrow);
        // No press comes before this second event. A tool ended by the first click held back just
        // that one menu; the hyperbola modes are still active and go on holding it back.
        contextMenu(&d.v, Document::at(100, 100)); // the next one is allowed again
        const bool hyperbola = mode == ToolVelocityHyperbola || mode == ToolMigrationHyperbola;
        QCOMPARE(menus, (menu ? 1 : 0) + (hyperbola ? 0 : 1));
    }

    void placingAndDeletingTargets()
    {
        Document d;
        TargetType type;
        type.name = QStringLiteral("钢筋");
        d.doc.setCurTargetType(type);
        d.v.setToolMode(ToolTarget);
        // Each press places a target by itself; no release is needed.
        for (const QPointF &p : {QPointF(50, 50), QPointF(60, 62), QPointF(200, 200)})
            input::press(&d.v, Document::at(p.x(), p.y()));
        QCOMPARE(d.doc.targetCount(0), 3);
        QCOMPARE(d.doc.target(1, 0)->pos(), QPointF(60, 62));
        QCOMPARE(d.doc.target(1, 0)->typeName(), QStringLiteral("钢筋"));

        d.v.setToolMode(ToolDeleteTarget);
        input::press(&d.v, Document::at(40, 40)); // a click alone deletes nothing
        input::release(&d.v, Document::at(40, 40));
        QCOMPARE(d.doc.targetCount(0), 3);
        input::press(&d.v, Document::at(40, 40));
        // The region ends up from (40, 40) to (70, 70) and takes in the first two targets; the
        // third survives and moves up to index 0.
        input::drag(&d.v, Document::at(55, 55));
        input::drag(&d.v, Document::at(70, 70));
        input::release(&d.v, Document::at(70, 70));
        QCOMPARE(d.doc.targetCount(0), 1);
        QCOMPARE(d.doc.target(0, 0)->pos(), QPointF(200, 200));
    }

    void placingAnnotations()
    {
        Document d;
        // The annotation dialog opens on the new note: type its text, confirm.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The widgets are found by object name, so renaming them in the dialog breaks this
            // test.
            if (auto *text = dialog->findChild<QLineEdit *>("lineEdit_explain"))
                text->setText(QStringLiteral("裂缝"));
            if (auto *ok = dialog->findChild<QPushButton *>("pushButton_confirm"))
                ok->click();
        });
        d.v.setToolMode(ToolExplain);
        input::press(&d.v, Document::at(80, 90));
        QCOMPARE(d.doc.explainCount(0), 1);
        QCOMPARE(d.doc.explain(0, 0)->pos(), QPointF(80, 90));
        QCOMPARE(d.doc.explain(0, 0)->text(), QStringLiteral("裂缝"));
        QCOMPARE(d.v.toolMode(), int(ToolArrow)); // the tool ends after the text
    }

    // The calibration view has no document and still reports the cursor.
    void calibrationView()
    {
        QWaveView v;
        v.setShowHorRuler(false);
        layOut(v, 1000, 800, 518);
        v.setToolMode(ToolVelocityCalibration);
        QSignalSpy pressed(&v, &QWaveView::pressScanViewDib);
        QSignalSpy moved(&v, &QWaveView::mouseMoveScanViewDib);
        // Fractions are cut off, not rounded: 30.5 and 40.7 arrive as scan 30 and sample 40.
        input::press(&v, Document::at(30.5, 40.7));
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(pressed.first().at(1).toLongLong(), 30LL);
        QCOMPARE(pressed.first().at(2).toInt(), 40);
        input::hover(&v, Document::at(31, 41));
        QCOMPARE(moved.size(), 1);
        // The plot starts at (2, 4), so the count must not rise.
        input::press(&v, QPointF(1, 1)); // outside the plot
        QCOMPARE(pressed.size(), 1);
    }

    void wiggleScanPick()
    {
        Document d;
        d.v.setViewMode(ViewWiggle);
        d.v.setScanWindow(1000, 0);
        // x = 85 lies 83 pixels into the plot, and 83 / 16 gives trace 5.
        input::press(&d.v, QPointF(2 + 16 * 5 + 3, 100));
        QCOMPARE(d.v.selectedScan(), 5);
        input::release(&d.v, QPointF(2 + 16 * 5 + 3, 100));
        // x = 1 is left of the plot, and such a press clears the selection.
        input::press(&d.v, QPointF(1, 100));
        QCOMPARE(d.v.selectedScan(), -1);
    }
};

MIRDALE_TEST(TestWaveViewMouse)
#include "tst_waveviewmouse.moc"
