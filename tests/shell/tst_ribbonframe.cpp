// The ribbon's own window frame (title row, resize border, window menu and
// the desktop-frame setting), and ribbon options that must leave it whole.
#include "ShellTestSupport.h"
#include "support/TestRegistry.h"

#include "platform/ribbon/RibbonBar.h"
#include "platform/ribbon/RibbonGroup.h"
#include "platform/ribbon/RibbonMainWindow.h"
#include "platform/ribbon/RibbonPage.h"
#include "platform/ribbon/RibbonStyle.h"
#include "platform/ribbon/WindowTitleBar.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace Qtitan;

namespace {
// Sends one event straight to the widget, without Qt's own choice of a target and without the
// implicit grab that a real press brings. sendEvent is synchronous, so the handler has run when
// this returns.
void mouse(QWidget *w, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Presses at a position of a widget, moves by the offset in steps and releases.
void drag(QWidget *w, const QPoint &from, const QPoint &by)
{
    const QPoint start = w->mapToGlobal(from); // the widget may move with the window
    mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The target is looked up anew for every event, since the press handler may have grabbed the
    // mouse, and the position is mapped back from global coordinates because a moving window
    // shifts what a local point means.
    auto send = [&](QEvent::Type type, const QPoint &global, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QWidget *target = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : w;
        QMouseEvent e(type, target->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    };
    // Four even steps, the last on the full offset: (60, 40) gives (15, 10), (30, 20), (45, 30),
    // (60, 40). They are counted from the fixed global start, so the window's own movement does
    // not add up in them.
    for (int step = 1; step <= 4; ++step)
        send(QEvent::MouseMove, start + by * step / 4, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + by, Qt::LeftButton, Qt::NoButton);
}

QWidget *tabStrip(RibbonBar *bar, const QPoint &barPos, QPoint *local)
{
    // childAt gives the deepest visible child under the point, whichever it is, so the helper
    // serves the caption and the tabs alike. The point must lie over a child, as the result is
    // used at once to map it.
    QWidget *w = bar->childAt(barPos);
    *local = w->mapFrom(bar, barPos);
    return w;
}

// A mouse event as the window system hands it to the window, which picks the
// widget it goes to.
void windowMouse(QWindow *window, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
                 Qt::MouseButtons buttons)
{
    // Local and window positions are equal because the target is the window itself. This goes
    // through Qt's own dispatch with its button tracking, so a missing release leaves its mark as
    // it would on a desktop.
    QMouseEvent e(type, pos, pos, window->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(window, &e);
}

// A window whose desktop runs moves and resizes itself, and keeps the
// button's release, as window managers do.
class DesktopDragWindow : public RibbonMainWindow {
public:
    int drags = 0;

protected:
    bool startSystemDrag(QWindow *, Qt::Edges) override
    {
        // Counts the requests and does nothing else: the window stays where it is, and true
        // reports that the desktop has taken the drag over.
        ++drags;
        return true;
    }
};
} // namespace

// Each case builds its own windows on the stack, so the class holds no state between them. Cases
// that use the shell's MainWindow declare a TempSettings first, so that the store is in place when
// the window is built and outlives it.
class TestRibbonFrame : public QObject {
    Q_OBJECT

    struct Framed {
        RibbonMainWindow w;
        RibbonBar *bar;
        Framed()
        {
            bar = w.ribbonBar();
            bar->addPage(QStringLiteral("Home"));
            bar->addPage(QStringLiteral("System"));
            w.setWindowTitle(QStringLiteral("Mirdale"));
            bar->setFrameThemeEnabled(true);
            w.setCentralWidget(new QWidget);
            // The distance from the screen's corner leaves room for the drag that pulls the top
            // edge up by 30.
            w.setGeometry(100, 100, 900, 600);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
        }
    };

private slots:
    void titleRowAndBorderHitTesting()
    {
        Framed f;
        QVERIFY(f.w.isFrameless());
        QVERIFY(f.w.windowFlags() & Qt::FramelessWindowHint);
        const QRect caption = f.bar->frameCaptionRect();
        QVERIFY(!caption.isEmpty());
        QCOMPARE(f.bar->frameCaption(), QStringLiteral("Mirdale"));
        QCOMPARE(f.bar->hitTest(caption.center()), RibbonBar::HitCaption);
        QCOMPARE(f.bar->hitTest(QPoint(20, 14)), RibbonBar::HitTab);
        for (RibbonBar::HitArea a : {RibbonBar::HitMinimize, RibbonBar::HitMaximize, RibbonBar::HitClose}) {
            QToolButton *b = f.bar->windowButton(a);
            QVERIFY(b && b->isVisible());
            QCOMPARE(f.bar->hitTest(b->mapTo(f.bar, b->rect().center())), a);
        }
        QCOMPARE(f.bar->hitTest(QPoint(20, 60)), RibbonBar::HitNothing); // the page
        // The buttons sit at the right end of the row, close last.
        QVERIFY(f.bar->windowButton(RibbonBar::HitClose)->mapTo(f.bar, QPoint(0, 0)).x()
                > f.bar->windowButton(RibbonBar::HitMinimize)->mapTo(f.bar, QPoint(0, 0)).x());

        // A long caption is cut to the free space, clear of the tabs and buttons.
        f.bar->setFrameCaption(QString(300, QLatin1Char('x')) + QStringLiteral(" - Mirdale"));
        const QRect cut = f.bar->frameCaptionRect();
        QVERIFY(cut.right() < f.bar->windowButton(RibbonBar::HitMinimize)->mapTo(f.bar, QPoint(0, 0)).x());
        // Four pixels left of the text still count as caption: the area that moves the window is
        // wider than the text's rectangle.
        QCOMPARE(f.bar->hitTest(QPoint(cut.left() - 4, 14)), RibbonBar::HitCaption);
        QVERIFY(cut.left() > 40);
        // With an empty caption the window title is shown again.
        f.bar->setFrameCaption(QString());
        QCOMPARE(f.bar->frameCaption(), QStringLiteral("Mirdale"));

        const int w = f.w.width(), h = f.w.height();
        QCOMPARE(f.w.frameEdgesAt(QPoint(1, h / 2)), Qt::Edges(Qt::LeftEdge));
        QCOMPARE(f.w.frameEdgesAt(QPoint(w / 2, 0)), Qt::Edges(Qt::TopEdge));
        QCOMPARE(f.w.frameEdgesAt(QPoint(w - 1, h - 1)), Qt::RightEdge | Qt::BottomEdge);
        QCOMPARE(f.w.frameEdgesAt(QPoint(w - 1, 5)), Qt::RightEdge | Qt::TopEdge); // corners reach along
        QCOMPARE(f.w.frameEdgesAt(QPoint(w / 2, h / 2)), Qt::Edges());
        // The contents are set in by the border's width, which leaves the window a strip of its
        // own to receive the mouse. The cast gives QCOMPARE two operands of one type.
        QCOMPARE(f.w.contentsMargins().left(), int(RibbonMainWindow::FrameBorder));

        // The edge cursor is the native window's alone: the children keep
        // their own arrow once the mouse passes from the border into them.
        mouse(&f.w, QEvent::MouseMove, QPoint(1, h / 2), Qt::NoButton, Qt::NoButton);
        QCOMPARE(f.w.windowHandle()->cursor().shape(), Qt::SizeHorCursor);
        // With WA_SetCursor set on the window, children without a cursor of their own would
        // inherit the edge shape.
        QVERIFY(!f.w.testAttribute(Qt::WA_SetCursor));
        QCOMPARE(f.w.centralWidget()->cursor().shape(), Qt::ArrowCursor);
        mouse(&f.w, QEvent::MouseMove, QPoint(w / 2, h / 2), Qt::NoButton, Qt::NoButton);
        QCOMPARE(f.w.windowHandle()->cursor().shape(), Qt::ArrowCursor);
    }

    void captionMovesAndEdgesResize()
    {
        Framed f;
        const QPoint start = f.w.pos();
        QPoint local;
        QWidget *strip = tabStrip(f.bar, f.bar->frameCaptionRect().center(), &local);
        drag(strip, local, QPoint(60, 40));
        // From (100, 100) to (160, 140). The comparison is retried because a window system may
        // apply a move later than it was asked for.
        QTRY_COMPARE(f.w.pos(), start + QPoint(60, 40));
        QVERIFY(!f.w.isFrameDragging());

        // A tab does not move the window.
        QPoint tabPos;
        QWidget *tabs = tabStrip(f.bar, QPoint(20, 14), &tabPos);
        drag(tabs, tabPos, QPoint(50, 0));
        QCOMPARE(f.w.pos(), start + QPoint(60, 40));

        const QRect before = f.w.geometry();
        drag(&f.w, QPoint(f.w.width() - 1, f.w.height() / 2), QPoint(80, 0));
        QTRY_COMPARE(f.w.geometry().width(), before.width() + 80);
        QCOMPARE(f.w.geometry().left(), before.left());
        // The height has to grow as the top goes up, or the bottom would move along: the top goes
        // from 140 to 110 while the bottom stays at 739.
        drag(&f.w, QPoint(f.w.width() / 2, 0), QPoint(0, -30));
        QTRY_COMPARE(f.w.geometry().top(), before.top() - 30);
        QCOMPARE(f.w.geometry().bottom(), before.bottom());
    }

    // The desktop runs the move started on the title row and keeps the
    // button's release: the border still shows the edge cursors on the next
    // hover, and the widgets under the pointer get its moves again.
    void edgeCursorAfterADesktopMove()
    {
        DesktopDragWindow w;
        RibbonBar *bar = w.ribbonBar();
        bar->addPage(QStringLiteral("Home"));
        bar->setFrameThemeEnabled(true);
        w.setCentralWidget(new QWidget);
        w.setGeometry(100, 100, 900, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWindow *win = w.windowHandle();
        const QPoint caption = bar->mapTo(&w, bar->frameCaptionRect().center());
        windowMouse(win, QEvent::MouseButtonPress, caption, Qt::LeftButton, Qt::LeftButton);
        windowMouse(win, QEvent::MouseMove, caption + QPoint(30, 10), Qt::NoButton, Qt::LeftButton);
        // One request for the whole gesture, not one per event. No release is sent after it, as
        // the desktop would have kept it.
        QCOMPARE(w.drags, 1);
        QCoreApplication::processEvents();

        // This hover reports no button held, the first sign to the window that the drag is over.
        windowMouse(win, QEvent::MouseMove, QPoint(w.width() - 1, w.height() / 2), Qt::NoButton, Qt::NoButton);
        QCOMPARE(win->cursor().shape(), Qt::SizeHorCursor);
        windowMouse(win, QEvent::MouseMove, QPoint(w.width() / 2, w.height() - 1), Qt::NoButton, Qt::NoButton);
        QCOMPARE(win->cursor().shape(), Qt::SizeVerCursor);
        windowMouse(win, QEvent::MouseMove, QPoint(w.width() / 2, w.height() / 2), Qt::NoButton, Qt::NoButton);
        QCOMPARE(win->cursor().shape(), Qt::ArrowCursor);

        // A resize from the border, run by the desktop as well.
        windowMouse(win, QEvent::MouseButtonPress, QPoint(w.width() - 1, w.height() / 2), Qt::LeftButton,
                    Qt::LeftButton);
        // On the border the press alone hands the drag over, with no move needed, so the count
        // goes from 1 to 2.
        QCOMPARE(w.drags, 2);
        QCoreApplication::processEvents();
        // Again there was no release. The hover goes to an edge of the other direction, so that a
        // cursor left from the press cannot pass for a new one.
        windowMouse(win, QEvent::MouseMove, QPoint(w.width() / 2, 0), Qt::NoButton, Qt::NoButton);
        QCOMPARE(win->cursor().shape(), Qt::SizeVerCursor);
    }

    void windowButtonsAndDoubleClickAct()
    {
        Framed f;
        QToolButton *max = f.bar->windowButton(RibbonBar::HitMaximize);
        max->click();
        QTRY_VERIFY(f.w.isMaximized());
        QCOMPARE(f.w.contentsMargins(), QMargins()); // no border while maximised
        // The same corner would resize a normal window; a maximised one has no edges to drag.
        QCOMPARE(f.w.frameEdgesAt(QPoint(0, 0)), Qt::Edges());
        QCOMPARE(max->toolTip(), QStringLiteral("向下还原"));
        max->click();
        QTRY_VERIFY(!f.w.isMaximized());

        QPoint local;
        QWidget *strip = tabStrip(f.bar, f.bar->frameCaptionRect().center(), &local);
        // A double-click reaches a widget as press, release, double-click and release. The first
        // pair is sent too, so that a press that might begin a move is seen not to get in the way.
        mouse(strip, QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton);
        mouse(strip, QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton);
        mouse(strip, QEvent::MouseButtonDblClick, local, Qt::LeftButton, Qt::LeftButton);
        mouse(strip, QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton);
        QTRY_VERIFY(f.w.isMaximized());

        f.bar->windowButton(RibbonBar::HitClose)->click();
        QTRY_VERIFY(!f.w.isVisible());
    }

    void windowMenuOnRightClickAndAltSpace()
    {
        Framed f;
        const QPoint at = f.bar->frameCaptionRect().center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, f.bar->mapToGlobal(at));
        QApplication::sendEvent(f.bar, &e);
        auto *menu = f.w.findChild<QMenu *>(QStringLiteral("qtn_systemMenu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QStringList texts;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                texts << a->text();
        QCOMPARE(texts, QStringList({"还原", "移动", "大小", "最小化", "最大化", "关闭"}));
        QVERIFY(!menu->actions().first()->isEnabled()); // nothing to restore
        menu->hide();

        // The key needs an active window, and the menu hidden above has to come back as the same
        // object, since the old pointer is checked.
        QApplication::setActiveWindow(&f.w);
        QTest::keyClick(&f.w, Qt::Key_Space, Qt::AltModifier);
        QTRY_VERIFY(menu->isVisible());
        menu->actions().last()->trigger();
        QTRY_VERIFY(!f.w.isVisible());
    }

    void settingsChooseTheDesktopFrame_data()
    {
        // QVariant lets an invalid value stand for a store without the key, which must give the
        // same result as false.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("ribbonFrame");
        QTest::newRow("no key") << QVariant() << true;
        QTest::newRow("systemFrame false") << QVariant(false) << true;
        QTest::newRow("systemFrame true") << QVariant(true) << false;
    }
    void settingsChooseTheDesktopFrame()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, ribbonFrame);
        TempSettings settings;
        if (stored.isValid()) {
            // The scoped pointer ends with this block, and its destruction writes the key to the
            // store before the window is built and reads it.
            QScopedPointer<QSettings> s(TempSettings::open());
            s->setValue(QStringLiteral("systemFrame"), stored);
        }
        MainWindow w;
        QCOMPARE(w.ribbonBar()->isFrameThemeEnabled(), ribbonFrame);
        QCOMPARE(bool(w.windowFlags() & Qt::FramelessWindowHint), ribbonFrame);
        QCOMPARE(w.isFrameless(), ribbonFrame);
        QToolButton *close = w.ribbonBar()->windowButton(RibbonBar::HitClose);
        // isHidden and not isVisible, because children of a window not yet shown are not visible
        // in either case. With the desktop's frame the button may be missing or hidden; both count
        // as absent.
        QCOMPARE(close && !close->isHidden(), ribbonFrame);
    }

    void captionsStayWholeWithoutGroupTitles_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1366x768") << QSize(1366, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void captionsStayWholeWithoutGroupTitles()
    {
        QFETCH(QSize, size);
        TempSettings settings;
        MainWindow w;
        // Shown as a normal window first, so that a maximised state does not override the size set
        // next.
        w.showNormal();
        w.setGeometry(QRect(QPoint(0, 0), size));
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QAction *titles = nullptr;
        for (QAction *a : w.optionMenu()->actions())
            if (a->text() == QStringLiteral("标题组可见"))
                titles = a;
        QVERIFY(titles);
        titles->trigger();
        QVERIFY(!w.ribbonBar()->isTitleGroupsVisible());
        QApplication::processEvents();
        int checked = 0;
        for (RibbonGroup *g : w.ribbonBar()->currentPage()->groups()) {
            if (g->isCollapsed())
                continue;
            for (QToolButton *b : g->findChildren<QToolButton *>()) {
                // Captions under the icon are the ones a narrow button cuts; hidden and unlabelled
                // buttons have nothing to measure.
                if (!b->isVisible() || b->toolButtonStyle() != Qt::ToolButtonTextUnderIcon || b->text().isEmpty())
                    continue;
                // Eight pixels beyond the text's advance: a caption 60 px wide needs a button of
                // at least 68.
                QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()) + 8, qPrintable(b->text()));
                ++checked;
            }
        }
        // Guards against an empty pass, where the loops find no button to measure and so nothing
        // fails.
        QVERIFY(checked >= 4);
    }

    // Without a desktop that blurs (here: no X11 at all) the request changes
    // nothing; the title row is translucent only when the blur was granted.
    void blurBehindOnlyWhereGranted()
    {
        TempSettings settings;
        MainWindow w;
        WindowTitleBar *title = WindowTitleBar::get(&w);
        QCOMPARE(WindowTitleBar::get(&w), title);
        // Asked for and granted are two states: the request stays on though the desktop offers
        // nothing.
        QVERIFY(title->isBlurBehindWindowEnabled());
        QVERIFY(!WindowTitleBar::desktopOffersBlur());
        QVERIFY(!title->isBlurGranted());
        QVERIFY(!w.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(!w.ribbonBar()->translucentTitle());

        // Granted, the title row lets the desktop show through and the rest of
        // the window stays opaque.
        RibbonMainWindow t;
        // Set before the window is shown, as Qt needs it when the native window is created.
        t.setAttribute(Qt::WA_TranslucentBackground);
        t.ribbonBar()->addPage(QStringLiteral("Home"));
        t.setCentralWidget(new QWidget);
        t.ribbonBar()->setTranslucentTitle(true);
        t.resize(600, 400);
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QImage img(t.size(), QImage::Format_ARGB32_Premultiplied);
        // Starting from transparent pixels, whatever the window leaves unpainted shows up as alpha
        // below 255.
        img.fill(Qt::transparent);
        // DrawChildren alone leaves out the window's own background, so opaque pixels have to come
        // from the child widgets.
        t.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        const int row = t.ribbonBar()->titleRowHeight();
        QVERIFY(qAlpha(img.pixel(300, row / 2)) < 255);
        QCOMPARE(qAlpha(img.pixel(300, row + 30)), 255);
        QCOMPARE(qAlpha(img.pixel(300, 300)), 255);
    }

    // A drop-down button clicked, its menu closed with the pointer elsewhere
    // (or back on the button): the button looks hovered only in the second case.
    void menuButtonsDropTheHoverWithThePointer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("away");
        QTest::newRow("options, pointer gone") << QStringLiteral("选项") << true;
        QTest::newRow("options, pointer on it") << QStringLiteral("选项") << false;
        QTest::newRow("capture drop-down, pointer gone") << QStringLiteral("截取屏幕") << true;
    }
    void menuButtonsDropTheHoverWithThePointer()
    {
        QFETCH(QString, button);
        QFETCH(bool, away);
        TempSettings settings;
        MainWindow w;
        w.showNormal();
        w.setGeometry(0, 0, 1366, 740);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QApplication::setActiveWindow(&w);
        QToolButton *b = nullptr;
        for (QToolButton *t : w.ribbonBar()->findChildren<QToolButton *>())
            if (t->text() == button && t->isVisible())
                b = t;
        QVERIFY(b);
        QWindow *win = w.windowHandle();
        // The drop-down of a button with a face of its own is its right end.
        const bool arrow = b->popupMode() == QToolButton::MenuButtonPopup;
        // On a split button, a point 4 px from the right end hits the arrow and not the main
        // action; other buttons open their menu from the centre.
        const QPoint on = b->mapTo(&w, arrow ? QPoint(b->width() - 4, b->height() / 2) : b->rect().center());
        QCursor::setPos(win->mapToGlobal(on));
        // The hover must be there first, or its loss later would prove nothing.
        QTRY_VERIFY(b->underMouse());

        bool shown = false;
        // Scheduled before the press, because the press opens the menu in an event loop of its own
        // and does not return until the menu has closed. The Escape sent in here is what closes
        // it.
        QTimer::singleShot(50, [&] {
            QWidget *menu = QApplication::activePopupWidget();
            shown = menu != nullptr;
            QTest::mouseRelease(win, Qt::LeftButton, {}, on); // the click ends over the open menu's button
            QCursor::setPos(win->mapToGlobal(away ? QPoint(700, 600) : on));
            // The pointer's move is handled while the menu is still open, which is the order this
            // case is about.
            QCoreApplication::processEvents();
            if (menu)
                QTest::keyClick(menu, Qt::Key_Escape);
        });
        QTest::mousePress(win, Qt::LeftButton, {}, on);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(shown);
        QTRY_COMPARE(b->underMouse(), !away);
        // A second look after 20 ms catches a late enter or leave event that would turn the state
        // round.
        QTest::qWait(20);
        QCOMPARE(b->underMouse(), !away);
    }

    void optionsButtonReadsAfterItsMenuCloses()
    {
        TempSettings settings;
        MainWindow w;
        w.showNormal();
        w.resize(1366, 740);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QToolButton *options = nullptr;
        for (QToolButton *b : w.ribbonBar()->findChildren<QToolButton *>())
            if (b->text() == QStringLiteral("选项"))
                options = b;
        QVERIFY(options);
        // showMenu returns once the menu has closed, so the hiding has to be scheduled first.
        QTimer::singleShot(100, w.optionMenu(), &QMenu::hide);
        options->showMenu();
        // The mouse is back over the button (or never left it, as far as the
        // button knows): its face and its text must still differ.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(options, &enter);
        // Set by hand besides the event, so that the hover look is painted wherever the real
        // pointer is.
        options->setAttribute(Qt::WA_UnderMouse, true);
        options->update();
        const QImage img = w.ribbonBar()->grab().toImage();
        const QRect r(options->mapTo(w.ribbonBar(), QPoint(0, 0)), options->size());
        const QColor face = img.pixelColor(r.left() + 2, r.top() + 3);
        const QColor text = currentRibbonTheme().tabText;
        // Compared by grey value, so two hues of like brightness fail: a face of 230 with a text
        // of 180 gives 50, too little.
        const int contrast = qAbs(qGray(face.rgb()) - qGray(text.rgb()));
        QVERIFY2(contrast > 60, qPrintable(QStringLiteral("face %1, text %2").arg(face.name(), text.name())));
    }
};

MIRDALE_TEST(TestRibbonFrame)
#include "tst_ribbonframe.moc"
