#pragma once
// The ribbon bar: a tab row (system button, page tabs, menus, buttons and the
// logo) over the page of the current tab.
#include <QPixmap>
#include <QWidget>

class QContextMenuEvent;
class QHBoxLayout;
class QIODevice;
class QLabel;
class QMouseEvent;
class QMenu;
class QToolButton;

namespace Qtitan {

class RibbonPage;
class RibbonSystemMenu;
class RibbonTabStrip;

// Caption of the action that minimises the ribbon.
extern const char *const QtnRibbonMinimizeActionString;

class RibbonBar : public QWidget {
    Q_OBJECT
public:
    enum StateFormat { XmlFormat, FastInfosetFormat };

    explicit RibbonBar(QWidget *parent = nullptr);

    RibbonPage *addPage(const QString &title);
    int pageCount() const { return m_pages.size(); }
    RibbonPage *page(int index) const { return m_pages.value(index); }
    QList<RibbonPage *> pages() const { return m_pages; }
    int currentPageIndex() const { return m_current; }
    RibbonPage *currentPage() const { return m_pages.value(m_current); }
    void setCurrentPageIndex(int index);
    QWidget *pageArea() const { return m_pageArea; }

    // The button at the left of the tab row; its action's menu is a RibbonSystemMenu.
    QAction *addSystemButton(const QIcon &icon, const QString &text);
    QToolButton *systemButton() const { return m_systemButton; }
    // A drop-down menu shown as a button on the right of the tab row.
    QMenu *addMenu(const QString &text);
    // A button on the right of the tab row.
    QAction *addAction(const QIcon &icon, const QString &text, Qt::ToolButtonStyle style, QMenu *menu = nullptr);

    void setLogoPixmap(const QPixmap &pixmap, Qt::AlignmentFlag alignment);
    QPixmap logoPixmap() const { return m_logo; }
    void setTitleBackground(const QPixmap &pixmap);
    QPixmap titleBackground() const { return m_titleBackground; }

    void setMinimized(bool minimized);
    bool isMinimized() const { return m_minimized; }
    void setSimplifiedMode(bool simplified);
    bool simplifiedMode() const { return m_simplified; }
    // Shows or hides the titles under the groups; without them the page is lower.
    void setTitleGroupsVisible(bool visible);
    bool isTitleGroupsVisible() const { return m_titleGroupsVisible; }

    // The frame theme: the window loses its desktop frame and the tab row
    // becomes its title row, with the caption (centred, elided) in the free
    // space, the minimise, maximise/restore and close buttons at the right,
    // and the free space dragging, maximising (double click) and opening the
    // window menu (right click). Only for a bar of a RibbonMainWindow.
    void setFrameThemeEnabled(bool enabled = true);
    bool isFrameThemeEnabled() const { return m_frameTheme; }
    // Caption of the title row; the window title while none is set.
    void setFrameCaption(const QString &caption);
    QString frameCaption() const;
    // Where the caption is painted, in the bar's coordinates; empty without
    // the frame theme.
    QRect frameCaptionRect() const;

    // Paints the title row translucent, for a desktop that blurs behind it.
    void setTranslucentTitle(bool translucent);
    bool translucentTitle() const { return m_translucentTitle; }
    int titleRowHeight() const;

    enum HitArea { HitNothing, HitCaption, HitTab, HitControl, HitMinimize, HitMaximize, HitClose };
    // What a position of the bar's title row is: caption area (moves the
    // window), a tab, another control, or a window button.
    HitArea hitTest(const QPoint &pos) const;
    QToolButton *windowButton(HitArea which) const;

    // Takes the hover look off the bar's widgets that the pointer has left
    // while a popup was open; run after every popup closes.
    void dropStaleHover();

    // Layout state (current page, minimised and simplified mode, title
    // groups, font size) as XML. The FastInfoset form is not supported: those
    // calls fail and stateError() says so.
    bool saveState(QIODevice *device, StateFormat format = XmlFormat);
    bool loadState(QIODevice *device, StateFormat format = XmlFormat);
    QString stateError() const { return m_stateError; }

    static QString tr_compatible(const char *text);

signals:
    void minimizationChanged(bool minimized);
    void showRibbonContextMenu(QMenu *menu, QContextMenuEvent *event);
    void currentPageChanged(RibbonPage *page);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class RibbonPage;
    friend class RibbonTabStrip;
    void pageChanged(RibbonPage *page);
    void updatePages();
    void updateColours();
    // The logo as the label shows it, its white parts in a colour that reads on the row.
    void updateLogo();
    void updateWindowButtons();
    // Mouse on the caption area of the title row; true when it was used.
    bool captionMouseEvent(QMouseEvent *event);

    QList<RibbonPage *> m_pages;
    int m_current = -1;
    QWidget *m_tabRow;
    QHBoxLayout *m_tabRowLayout;
    RibbonTabStrip *m_tabs;
    QWidget *m_pageArea;
    QToolButton *m_systemButton = nullptr;
    QLabel *m_logoLabel;
    QPixmap m_logo;
    QPixmap m_titleBackground;
    int m_rightInsert; // where the next right-hand button goes in the tab row
    bool m_minimized = false;
    bool m_simplified = false;
    bool m_titleGroupsVisible = true;
    bool m_frameTheme = false;
    QString m_frameCaption;
    bool m_captionPressed = false;
    bool m_translucentTitle = false;
    QPoint m_captionPressPos;
    QToolButton *m_minButton = nullptr;
    QToolButton *m_maxButton = nullptr;
    QToolButton *m_closeButton = nullptr;
    QString m_stateError;
};

} // namespace Qtitan
