#pragma once
// A main window whose menu area is a ribbon bar.
#include <QMainWindow>

class QMenu;
class QShortcut;
class QWindow;

namespace Qtitan {

class RibbonBar;

class RibbonMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit RibbonMainWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    // The window's one ribbon bar, made on first use.
    RibbonBar *ribbonBar() const;
    void setRibbonBar(RibbonBar *bar);

    // Frameless window whose ribbon draws the title row (switched by the
    // ribbon bar's frame theme): a thin border resizes it while it is not
    // maximised.
    bool isFrameless() const { return m_frameless; }
    // Edges of the resize border under a position of the window; none when
    // the window has its desktop frame or is maximised.
    Qt::Edges frameEdgesAt(const QPoint &pos) const;
    // Moves or resizes the window with the mouse from a press at the global
    // position: through the desktop where it offers that, else by following
    // the mouse until the button is released. Empty edges move.
    void startFrameDrag(Qt::Edges edges, const QPoint &globalPos);
    bool isFrameDragging() const { return m_dragging; }
    void toggleMaximized();
    // The window menu (restore, move, size, minimise, maximise, close), shown at
    // a global position; also on Alt+Space.
    QMenu *showSystemMenu(const QPoint &globalPos);

    static const int FrameBorder = 4;

protected:
    // Hands the move (no edges) or resize to the desktop; false where it runs
    // none.
    virtual bool startSystemDrag(QWindow *window, Qt::Edges edges);
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class RibbonBar;
    void setFrameless(bool frameless);
    void updateFrameMargins();
    // Follows the mouse in a drag the desktop does not run itself.
    void followFrameDrag(const QPoint &globalPos);

    mutable RibbonBar *m_ribbonBar = nullptr;
    bool m_frameless = false;
    bool m_dragging = false;
    Qt::Edges m_dragEdges;
    QPoint m_dragStart;
    QRect m_dragGeometry;
    QMenu *m_systemMenu = nullptr;
    QShortcut *m_menuKey;
};

// How tool tips break into lines. NoWrap keeps a plain-text tip's lines as
// written; NativeWrap breaks a long plain-text tip into lines of a readable
// width. Applies to every widget of the application.
class ToolTip {
public:
    enum WrapMode { NoWrap = 0, NativeWrap = 1 };
    static void setWrapMode(int mode);
    static int wrapMode();
    // The text a tip is shown with under the current mode.
    static QString shownText(const QString &tip);
};

} // namespace Qtitan
