#pragma once
// A tool box that reports right clicks on its page titles and remembers which
// page was hit, so that a menu command knows the page it acts on.
#include <QToolBox>

class QAbstractButton;
class QContextMenuEvent;

class MyToolBox : public QToolBox {
    Q_OBJECT
public:
    explicit MyToolBox(QWidget *parent = nullptr);

    // Index of the first page whose title is text; -1 when none is.
    int indexOfItemText(const QString &text) const;
    // Page whose title was right-clicked last; -1 when that click hit no page.
    int contextIndex() const { return m_contextIndex; }
    // Page whose title button is button; -1 when it is no page's.
    int indexOfTitleButton(const QAbstractButton *button) const;

signals:
    void showContextMenu(QContextMenuEvent *event);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int m_contextIndex = -1;
};
