#pragma once
// A text note placed on a radargram at (trace, sample): the point under the
// middle of the text's bottom edge. Also the title of every anomaly.
#include <QFont>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QRgb>
#include <QVector>

class QFontMetrics;
class QIODevice;
class QPainter;
class BinReader;
class BinWriter;
class QColor;
class DrawParam;

class Explain : public QObject {
    Q_OBJECT
public:
    explicit Explain(QObject *parent = nullptr);
    ~Explain() override;

    virtual void deselect() { m_selected = false; }
    virtual void select() { m_selected = true; }
    bool isSelected() const { return m_selected; }

    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    QRgb color() const { return m_color; }
    void setColor(QRgb color) { m_color = color; }
    QPointF pos() const { return m_pos; }
    void setPos(double x, double y) { m_pos = QPointF(x, y); }
    void moveBy(double dx, double dy) { m_pos += QPointF(dx, dy); }
    bool frameVisible() const { return m_frameVisible; }

    // Hit box around the text; mixes trace/sample units with font pixels.
    QRectF textRect() const;

    bool write(QIODevice *dev) const;
    // A damaged record changes nothing and fails.
    bool read(QIODevice *dev);

    // With taken, the label keeps clear of the boxes in it and adds its own.
    void paint(QPainter *painter, const DrawParam &param, bool highlight, QVector<QRectF> *taken = nullptr) const;
    // Where the text is painted: centred above the position, kept inside the plot.
    QRectF labelBox(const QFontMetrics &fm, const DrawParam &param) const;
    // box moved down (or else up, within top..bottom) until it meets none of taken.
    static QRectF placeApart(QRectF box, const QVector<QRectF> &taken, double top, double bottom);

protected:
    // The text in ink, as paint() places it.
    void paintText(QPainter *painter, const DrawParam &param, const QColor &ink, QVector<QRectF> *taken) const;
    void writeRecord(BinWriter &w) const;
    bool readRecord(BinReader &r);
    void setFrameVisible(bool v) { m_frameVisible = v; }

private:
    QFont m_font;
    QPointF m_pos;
    bool m_selected = false;
    bool m_frameVisible = true;
    QString m_text;
    qint32 m_reserved = -1;
    QRgb m_color = 0xff0000ff;
};
