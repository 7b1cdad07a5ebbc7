/*
 * Checks a container that stacks six channel slots in one vertical splitter, each slot being a
 * splitter with a wave view above an output view. The first test fixes names, order and minimum
 * heights, the second the geometry with some slots hidden, the third the ownership of the views.
 * Each test builds its own container; what they share is the palette directory set around the run.
 */
#include "support/TestRegistry.h"

#include "views/OutputView.h"
#include "views/ProfileView.h"
#include "views/QColorPalette.h"
#include "views/QWaveView.h"

#include <QPointer>
#include <QSplitter>
#include <QtTest>

class TestProfileView : public QObject {
    Q_OBJECT
private slots:
    // The directory is set by a static call, so it outlasts any single view; cleanupTestCase sets
    // it again after the last test.
    void initTestCase() { QColorPalette::setPaletteDir(QStringLiteral("/nonexistent")); }
    void cleanupTestCase() { QColorPalette::setPaletteDir(QString()); }

    void sixSlotsOfRadargramAndOutputPane()
    {
        ProfileView pv;
        QCOMPARE(pv.objectName(), QStringLiteral("ProfileView"));
        QCOMPARE(pv.windowTitle(), QStringLiteral("Dialog"));
        QVERIFY(pv.windowFlags() & Qt::WindowMaximizeButtonHint);
        QSplitter *outer = pv.splitter();
        QCOMPARE(outer->objectName(), QStringLiteral("splitter"));
        QCOMPARE(outer->orientation(), Qt::Vertical);
        QCOMPARE(outer->handleWidth(), 2);
        QCOMPARE(outer->count(), 6);
        for (int i = 0; i < ProfileView::SlotCount; ++i) {
            QSplitter *slot = pv.channelSplitter(i);
            QCOMPARE(outer->widget(i), slot);
            QCOMPARE(slot->objectName(), QStringLiteral("splitter_%1").arg(i + 1));
            QCOMPARE(slot->count(), 2);
            QCOMPARE(slot->widget(0), pv.waveView(i));
            QCOMPARE(slot->widget(1), pv.outputView(i));
            QCOMPARE(pv.waveView(i)->objectName(), QStringLiteral("widget_waveview%1").arg(i + 1));
            QCOMPARE(pv.outputView(i)->objectName(), QStringLiteral("widget_outputview%1").arg(i + 1));
            QCOMPARE(slot->minimumHeight(), 100);
            QCOMPARE(pv.waveView(i)->minimumHeight(), 30);
            QCOMPARE(pv.outputView(i)->minimumHeight(), 30);
        }
        // Valid indexes are 0 to 5; one past either end has to give a null pointer.
        QVERIFY(!pv.waveView(6) && !pv.outputView(-1) && !pv.channelSplitter(6));
    }

    // The document shows one slot per channel: the shown slots share the
    // height in channel order, each radargram above its output pane.
    void slotLayout_data()
    {
        QTest::addColumn<int>("channels");
        for (int n = 1; n <= 6; ++n)
            QTest::newRow(qPrintable(QStringLiteral("%1 channel(s)").arg(n))) << n;
    }
    void slotLayout()
    {
        QFETCH(int, channels);
        ProfileView pv;
        pv.resize(800, 960);
        QList<int> sizes;
        // Equal requests far above the real height are scaled down in proportion, so the shown
        // slots end up equally high.
        for (int i = 0; i < ProfileView::SlotCount; ++i)
            sizes << 50000;
        pv.splitter()->setSizes(sizes);
        for (int i = channels; i < ProfileView::SlotCount; ++i)
            pv.splitter()->widget(i)->hide();
        pv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pv));

        const int handle = pv.splitter()->handleWidth();
        // Hidden slots take no handle, and integer division drops a remainder: at a height of 960,
        // three channels give (960 - 2 * 2) / 3 = 318. The one pixel of tolerance below covers the
        // rest.
        const int expected = (pv.splitter()->height() - (channels - 1) * handle) / channels;
        int y = 0;
        for (int i = 0; i < ProfileView::SlotCount; ++i) {
            QSplitter *slot = pv.channelSplitter(i);
            if (i >= channels) {
                QVERIFY(!slot->isVisible());
                continue;
            }
            QVERIFY(slot->isVisible());
            QVERIFY(qAbs(slot->geometry().top() - y) <= 1);
            QVERIFY(qAbs(slot->height() - expected) <= 1);
            QVERIFY(slot->height() >= 100);
            QCOMPARE(pv.waveView(i)->width(), 800);
            QVERIFY(pv.waveView(i)->geometry().bottom() < pv.outputView(i)->geometry().top());
            QVERIFY(pv.waveView(i)->height() >= 30 && pv.outputView(i)->height() >= 30);
            // QRect::bottom() is top + height - 1, hence the + 1. Going on from the measured slot
            // keeps rounding from adding up.
            y = slot->geometry().bottom() + 1 + handle;
        }
    }

    void deletingTheContainerDeletesItsViews()
    {
        auto *pv = new ProfileView;
        // QPointer turns null when its object is destroyed, so it can be checked after the delete
        // without touching freed memory.
        QList<QPointer<QWidget>> views;
        for (int i = 0; i < ProfileView::SlotCount; ++i)
            views << QPointer<QWidget>(pv->waveView(i)) << QPointer<QWidget>(pv->outputView(i));
        delete pv;
        for (const QPointer<QWidget> &v : views)
            QVERIFY(v.isNull());
    }
};

MIRDALE_TEST(TestProfileView)
#include "tst_profileview.moc"
