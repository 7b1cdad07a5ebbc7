#pragma once
// A tool button with a colour strip under its icon and a drop-down of colours.
#include <QColor>
#include <QToolButton>

namespace Qtitan {

class PopupColorButton : public QToolButton {
    Q_OBJECT
public:
    explicit PopupColorButton(QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

signals:
    // A colour picked in the drop-down; the button keeps its colour until
    // setColor is called.
    void colorChanged(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = Qt::red;
};

} // namespace Qtitan
