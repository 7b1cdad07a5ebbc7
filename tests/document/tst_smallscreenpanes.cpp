// A profile with a map pane in the document window of a 1366 x 768 screen
// (beside the docks): every status field is readable and every tool of the
// panel can be reached, in Chinese and in English.
#include "document/DocTestSupport.h"
#include "document/StatusStripCheck.h"
#include "interpretation/InterpTestSupport.h"
#include "support/TestRegistry.h"

#include "core/Layer.h"
#include "interpretation/QToolWidget.h"
#include "platform/ribbon/RibbonControls.h"
#include "views/QWaveView.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLayout>
#include <QSignalSpy>
#include <QSplitter>
#include <QToolBar>
#include <QtTest>
#include <optional>

using namespace doctest;

namespace {
// The widest line of a label's text.
int textWidth(const QLabel *l)
{
    // The text is measured line by line because a label may hold several lines; measured as one
    // string, the widths would add up. An empty text splits into one empty line and gives 0.
    int w = 0;
    for (const QString &line : l->text().split('\n'))
        w = qMax(w, l->fontMetrics().horizontalAdvance(line));
    return w;
}
} // namespace

// Widget geometry is read only after the event loop has run, since layouts settle through posted
// events. The two status tests differ in depth: one checks the real window with its tools at three
// sizes, the other sweeps many widths and mouse positions over the strip alone. The last two tests
// cover the tool panel, first by setting its height directly, then through a resize of the
// document.
class TestSmallScreenPanes : public QObject {
    Q_OBJECT
private slots:
    void statusAndToolsFit_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        // The document area of the main window beside the docks.
        const QSize small(1098, 640), large(1652, 952);
        // Two languages by three layouts give six rows. The row name is what a failure report
        // shows, so it must stay distinct for each combination.
        for (bool en : {false, true}) {
            const char *lang = en ? "English" : "Chinese";
            QTest::addRow("%s, map above, 1366 x 768", lang) << en << int(Qt::Vertical) << small;
            QTest::addRow("%s, map beside, 1366 x 768", lang) << en << int(Qt::Horizontal) << small;
            QTest::addRow("%s, map above, 1920 x 1080", lang) << en << int(Qt::Vertical) << large;
        }
    }
    void statusAndToolsFit()
    {
        QFETCH(bool, english);
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        // Declared ahead of the widgets, so it is destroyed after them. Chinese rows leave it
        // empty.
        std::optional<English> en;
        if (english) {
            en.emplace();
            // Without this check an English row could measure the Chinese texts and still pass.
            QVERIFY(en->loaded);
        }
        {
            Messages quiet;
            QTemporaryDir dir;
            ProfileWriter w(256, 600);
            w.noise(200);
            w.header().setTimeWnd(20.f);
            const QList<QFileInfo> files = writeProfile(dir.path(), {"Lab"}, w);
            // One position for each of the 600 traces, written before the document opens. The
            // 30.58 in these coordinates is what the first status label must show further down.
            QVERIFY(writeIdxFile(dir.path() + "/Lab.idx", straightTrack(600, 104.07374334, 30.58005344)));
            // The document maximised in the main window's document area.
            QMdiArea area;
            area.setViewMode(QMdiArea::TabbedView);
            area.resize(size);
            area.show();
            auto *doc = new GRDView;
            // The area takes ownership of the subwindow and the document in it, so nothing here
            // deletes them. The area is declared after the temporary folder and therefore goes
            // first, taking the document with it while its files still exist.
            QMdiSubWindow *sub = area.addSubWindow(doc, Qt::WindowFlags());
            sub->showMaximized();
            QVERIFY(QTest::qWaitForWindowExposed(&area));
            doc->openFiles(files, "Lab");
            doc->fillAllView();
            doc->setSplitterOrientation(orientation);
            QApplication::processEvents();
            // The checks below mean something only at the intended width. For an area of 1098 the
            // document must be 1079 to 1098 wide; the message gives the document, subwindow and
            // viewport widths.
            QVERIFY2(doc->width() <= size.width() && doc->width() > size.width() - 20, qPrintable(QStringLiteral("%1 %2 %3").arg(doc->width()).arg(sub->width()).arg(area.viewport()->width())));
            QVERIFY(doc->isMapViewShown());
            // A position inside the data (300 of 600 traces, 120 of 256 samples), so the fields
            // that follow the mouse have something to show.
            doc->onMouseMoveScanViewDib(300, 120);
            // The strip lays itself out again once or twice.
            for (int i = 0; i < 4; ++i)
                QApplication::processEvents();

            // The strip, left to right: nothing overlaps, nothing is cut.
            QLabel *lonLat = doc->findChild<QLabel *>("label_statuslonlat");
            QVERIFY(lonLat->text().contains("30.58"));
            QWidget *strip[] = {lonLat,
                                doc->findChild<QWidget *>("label_2"),
                                doc->gainSlider(),
                                doc->findChild<QWidget *>("lineEdit_showplus"),
                                doc->findChild<QWidget *>("label_3"),
                                doc->findChild<QWidget *>("widget_alongtrack"),
                                doc->findChild<QWidget *>("label_statusscanindex"),
                                doc->findChild<QWidget *>("label_statusscanlenpos"),
                                doc->findChild<QWidget *>("label_statustimewnd"),
                                doc->findChild<QWidget *>("label_statusdeep"),
                                doc->findChild<QWidget *>("label_statusvalue"),
                                doc->findChild<QWidget *>("label_statusmark")};
            // Starts at -1 so that a first field at x = 0 passes.
            int right = -1;
            for (QWidget *f : strip) {
                QVERIFY(f && f->isVisible());
                // The fields may have different parents, so each is mapped into the document's
                // coordinates. QRect::right() is left + width - 1: a field at 0 that is 100 wide
                // ends at 99, and the next may start at 100 but not at 99.
                const QRect r(f->mapTo(doc, QPoint(0, 0)), f->size());
                QVERIFY2(r.left() > right, qPrintable(QStringLiteral("%1 at %2, %3 wide; %4 before").arg(f->objectName()).arg(r.left()).arg(r.width()).arg(right)));
                right = r.right();
                if (auto *l = qobject_cast<QLabel *>(f)) {
                    QVERIFY2(textWidth(l) <= l->contentsRect().width(), qPrintable(l->text()));
                    // Catches a label whose lines fit in width but are cut at the top or bottom.
                    QVERIFY2(l->sizeHint().height() <= l->height(), qPrintable(l->text()));
                }
                // Labels were measured by their text above. The other fields are held to their own
                // minimum, except those that give no width hint.
                if (f->sizeHint().width() > 0 && !qobject_cast<QLabel *>(f))
                    QVERIFY2(f->width() >= f->minimumSizeHint().width(), qPrintable(f->objectName()));
            }
            QVERIFY(right < doc->width());
            QVERIFY(doc->gainSlider()->width() >= GRDView::GainSliderMinWidth);

            // Every tool lies wholly inside the profile pane, beside the radargram.
            QToolWidget *panel = doc->toolWidget();
            QVERIFY(panel);
            QWidget *pane = panel->parentWidget();
            for (QAction *a : panel->toolActions()) {
                // The button is looked up in the toolbar that now holds the action;
                // widgetForAction gives null if the action is not in that bar, which the next
                // check reports by the tool's name.
                QWidget *b = panel->columnOf(a)->widgetForAction(a);
                QVERIFY2(b && b->isVisible(), qPrintable(a->text()));
                const QRect r(b->mapTo(pane, QPoint(0, 0)), b->size());
                QVERIFY2(pane->rect().contains(r), qPrintable(a->text()));
            }
            const QRect image = doc->waveView(0)->imageRect().toRect();
            // The image corner is mapped into the pane because the panel's geometry is in its
            // parent's coordinates, and the parent is that pane.
            QVERIFY(doc->waveView(0)->mapTo(pane, image.topLeft()).x() > panel->geometry().right());
        }
    }

    // Every field of the strip is whole at every width from the least the
    // window allows to a wide screen, wherever the mouse is: a long profile
    // with a tracked ground, a chainage range and a track in the west and
    // south (the widest positions).
    void statusFieldsWholeAtEveryWidth_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("map");
        QTest::addColumn<int>("unit");
        // Eight rows: both languages, with and without the map, in both ruler units.
        for (bool en : {false, true})
            for (bool map : {true, false})
                for (int unit : {7, 9})
                    QTest::addRow("%s, %s, %s", en ? "English" : "Chinese", map ? "map" : "no map",
                                  unit == 9 ? "chainage" : "traces")
                        << en << map << unit;
    }
    void statusFieldsWholeAtEveryWidth()
    {
        QFETCH(bool, english);
        QFETCH(bool, map);
        QFETCH(int, unit);
        std::optional<English> en;
        if (english) {
            en.emplace();
            QVERIFY(en->loaded);
        }
        Messages quiet;
        QTemporaryDir dir;
        ProfileWriter w(512, 3000);
        w.header().setTimeWnd(120.f);
        w.header().setHorRulerUnit(unit);
        w.header().setPegRange(12, 345.5f, 13, 100.f, 10);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"Lab"}, w);
        // The minus signs make the position texts longer. The count matches the 3000 traces of the
        // profile.
        QVERIFY(writeIdxFile(dir.path() + "/Lab.idx", straightTrack(3000, -104.07374334, -30.58005344)));
        std::unique_ptr<GRDView> doc = openDoc(files, "Lab");
        // The marks may be completed after opening returns, so this waits with the event loop
        // running instead of checking once.
        QTRY_VERIFY(doc->marksComplete(0));
        QApplication::processEvents();
        doc->showMapView(map);
        Layer *ground = doc->groundLayer(0);
        // One ground point per trace, so the curve covers each mouse position tried below.
        for (int i = 0; i < 3000; ++i)
            ground->appendCurvePoint(i, 40);
        ground->setVisible(true);
        doc->onMouseMoveScanViewDib(0, 0);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();

        // Read only after the map, ground and status texts are in place, as these may affect the
        // hint.
        const int least = doc->minimumSizeHint().width();
        QVERIFY2(least < 800, qPrintable(QString::number(least)));
        for (int width : {least, least + 37, 800, 900, 1025, 1098, 1200, 1400, 1652, 1910}) {
            doc->resize(width, 640);
            // A minimum size would make the widget take another width than asked for, and the
            // strip would then be checked at the wrong one.
            QCOMPARE(doc->width(), width);
            // The first and last trace and sample (0, 0 and 2999, 511) are the ends of the data;
            // the other two points lie inside.
            for (QPoint at : {QPoint(2999, 511), QPoint(0, 0), QPoint(1500, 10), QPoint(1234, 300)}) {
                doc->onMouseMoveScanViewDib(at.x(), at.y());
                for (int i = 0; i < 3; ++i)
                    QApplication::processEvents();
                // Collects the faults as texts, so one failure lists them together with the width.
                const QStringList faults = statusStripFaults(*doc);
                QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 wide: ").arg(width) + faults.join("; ")));
            }
        }
    }

    // A tool triggers once after the panel changed its columns back and
    // forth (the buttons of the earlier columns no longer pass it on), and
    // keeps its checked state.
    void toolTriggersOnceAfterColumnsChange()
    {
        Messages quiet;
        QTemporaryDir dir;
        ProfileWriter w(64, 100);
        std::unique_ptr<GRDView> doc = openDoc(writeProfile(dir.path(), {"T"}, w), "T");
        QToolWidget *panel = doc->toolWidget();
        QVERIFY(panel);
        // Far taller than the tools need, so they fit in one column; the 150 below forces at least
        // three.
        panel->fitHeight(100000);
        QCOMPARE(panel->toolColumns().size(), 1);
        panel->markExcAction()->setChecked(true);
        panel->fitHeight(150);
        QVERIFY(panel->toolColumns().size() > 2);
        panel->fitHeight(100000);
        QCOMPARE(panel->toolColumns().size(), 1);
        QVERIFY(panel->markExcAction()->isChecked());
        // The spy is attached after the last change of columns, to the bar now in use. A
        // connection left over from an earlier layout would show as a count above 1.
        QSignalSpy spy(panel->toolColumns().first(), &QToolBar::actionTriggered);
        panel->delTargetAction()->trigger();
        QCOMPARE(spy.count(), 1);
        // The trigger must also reach the document, not just the toolbar.
        QCOMPARE(doc->waveView(0)->toolMode(), int(ToolDeleteTarget));
    }

    // A pane that starts low and then grows: the panel goes back to one
    // column, every tool shows, and the radargram starts right beside it.
    void panelFollowsAGrowingPane()
    {
        Messages quiet;
        QTemporaryDir dir;
        ProfileWriter w(256, 300);
        std::unique_ptr<GRDView> doc = openDoc(writeProfile(dir.path(), {"G"}, w), "G");
        // Too low for the tools in one column. Unlike the test above, fitHeight is not called
        // here: the panel has to follow the resize by itself.
        doc->resize(900, 260);
        doc->show();
        QVERIFY(QTest::qWaitForWindowExposed(doc.get()));
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        doc->resize(1100, 760);
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        QToolWidget *panel = doc->toolWidget();
        QVERIFY(panel);
        QCOMPARE(panel->toolColumns().size(), 1);
        QWidget *pane = panel->parentWidget();
        for (QAction *a : panel->toolActions()) {
            QWidget *b = panel->columnOf(a)->widgetForAction(a);
            QVERIFY2(b && b->isVisible(), qPrintable(a->text()));
            QVERIFY2(pane->rect().contains(QRect(b->mapTo(pane, QPoint(0, 0)), b->size())), qPrintable(a->text()));
        }
        // A panel that went back to one column but kept the width of several would fail here.
        QVERIFY2(panel->width() < 80, qPrintable(QString::number(panel->width())));
        const QRect image = doc->waveView(0)->imageRect().toRect();
        const int left = doc->waveView(0)->mapTo(pane, image.topLeft()).x();
        // The image may neither slide under the panel nor leave a wide gap: with the panel's right
        // edge at 60, it must start between 61 and 179.
        QVERIFY2(left > panel->geometry().right() && left < panel->geometry().right() + 120,
                 qPrintable(QStringLiteral("image at %1, panel to %2").arg(left).arg(panel->geometry().right())));
    }
};

MIRDALE_TEST(TestSmallScreenPanes)
#include "tst_smallscreenpanes.moc"
