#pragma once
// One axis of a radar view: base line, short and long ticks at a fixed value
// step, labels at the long ticks (stakes such as K12+346 on a chainage axis)
// and the axis title. The owner sets range, step and pens before each paint.
#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

// Edge of the owner the ruler serves.
enum RulerOrientation { RulerLeft = 1, RulerRight = 2, RulerTop = 3 };

// What the values of a ruler are.
enum RulerUnit {
    UnitTime = 1,      // ns
    UnitDepth = 2,     // m
    UnitSamples = 3,
    UnitAmplitude = 4,
    UnitThickness = 5, // m
    UnitTraces = 7,
    UnitDistance = 8,  // m
    UnitChainage = 9,
    UnitChannel = 10
};

class QRuler : public QObject {
    Q_OBJECT
public:
    struct Tick {
        double value; // ruler value (metres of chainage on a chainage axis)
        double pos;   // pixel position along the axis
        bool isLong;
        QString label; // empty for short ticks
    };

    // More ticks than this on one ruler means the step is unusable.
    static constexpr int MaxTicks = 10000;

    explicit QRuler(QObject *parent = nullptr);
    ~QRuler() override;

    int orientation() const { return m_orientation; }
    void setOrientation(int o) { m_orientation = o; }
    QString title() const { return m_title; }
    void setTitle(const QString &t) { m_title = t; }
    // Title font of the current orientation.
    QFont titleFont() const;
    void setTitleFont(const QFont &f);
    QFont labelFont() const { return m_labelFont; }
    void setLabelFont(const QFont &f) { m_labelFont = f; }
    QColor foregroundColor() const { return m_foregroundColor; }
    void setForegroundColor(const QColor &c) { m_foregroundColor = c; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &c) { m_backgroundColor = c; }
    int longTickLength() const { return m_longTickLength; }
    void setLongTickLength(int n) { m_longTickLength = n; }
    int shortTickLength() const { return m_shortTickLength; }
    void setShortTickLength(int n) { m_shortTickLength = n; }
    int decimals() const { return m_decimals; }
    void setDecimals(int d) { m_decimals = d; }
    int shortsInLong() const { return m_shortsInLong; }
    void setShortsInLong(int n) { m_shortsInLong = n; }
    double longScaleInter() const { return m_longScaleInter; }
    // Stores the long step; decimals become 0 for a whole step, else 2.
    void setLongScaleInter(double step);
    int unit() const { return m_unit; }
    // Stores the unit and sets the title to its caption.
    void setUnit(int unit);
    bool depthInCm() const { return m_depthInCm; }
    void setDepthInCm(bool on) { m_depthInCm = on; }
    QString labelSuffix() const { return m_labelSuffix; }
    void setLabelSuffix(const QString &s) { m_labelSuffix = s; }
    QString pegType() const { return m_pegType; }
    void setPegType(const QString &s) { m_pegType = s; }

    void setAxisPen(int width, const QColor &color);
    void setScalePen(int width, const QColor &color);
    QPen axisPen() const { return m_axisPen; }
    QPen scalePen() const { return m_scalePen; }

    void setRange(double begin, double end);
    // A reversed ruler puts the end of its range at the top (or left).
    void setReversed(bool on) { m_reversed = on; }
    bool isReversed() const { return m_reversed; }
    void range(double *begin, double *end) const;
    // Chooses the long step and decimals from the current range.
    void autoLongScaleInter();
    // Chainage of the first and last trace of the file, metres.
    void setPegRange(double beginPeg, double endPeg, int showInter, int scanCount);
    double beginPeg() const { return m_beginPeg; }
    double endPeg() const { return m_endPeg; }

    // Pixels the ruler needs across its axis.
    int thickness() const;
    // Long-tick x positions of the last top-ruler paint.
    QList<double> scalePositions() const { return m_scalePositions; }

    void paint(QPainter *painter, const QRectF &rect);
    // The horizontal span a top ruler's title is centred in (the owner's
    // whole ruler band); a width of 0 centres it over the painted rect.
    void setTitleSpan(double left, double width)
    {
        m_titleSpanLeft = left;
        m_titleSpanWidth = width;
    }

    // The ticks of a numeric ruler laid along [origin, origin + length]. A
    // long step that is not positive or too fine for the range is replaced
    // by the automatic step first.
    QVector<Tick> ticks(double origin, double length);
    // The ticks of a chainage axis over [left, left + width]; labels are stakes.
    QVector<Tick> chainageTicks(double left, double width);

    static QString caption(int unit);
    static QString labelText(double v, int decimals);
    // Stake text: whole metres ("K1+005"), or metres with decimals ("K1+005.25").
    static QString pegText(const QString &pegType, double metres, int decimals = 0);
    // The automatic long step for a span, with the decimals it asks for.
    static double autoStep(double span, int *decimals);

private:
    void paintSide(QPainter *p, const QRectF &r, bool leftSide);
    void paintTop(QPainter *p, const QRectF &r);
    void paintChainage(QPainter *p, const QRectF &r);
    void paintTopTicks(QPainter *p, const QRectF &r, const QVector<Tick> &ticks);
    void paintHorizontalTitle(QPainter *p, const QRectF &r);
    double tickStep() const;

    int m_orientation = RulerLeft;
    int m_unit = UnitTime;
    QString m_title;
    QFont m_titleFontVertical;
    QFont m_titleFontHorizontal;
    QFont m_labelFont;
    QPen m_axisPen;
    QPen m_scalePen;
    QColor m_foregroundColor = Qt::black;
    QColor m_backgroundColor = QColor(230, 230, 230);
    int m_longTickLength = 10;
    int m_shortTickLength = 5;
    int m_decimals = 1;
    double m_begin = 0.2;
    double m_end = 1.0;
    double m_longScaleInter = 0.2;
    int m_shortsInLong = 5;
    QString m_labelSuffix;
    bool m_depthInCm = false;
    QString m_pegType = QStringLiteral("K");
    double m_beginPeg = 0;
    double m_endPeg = 0;
    int m_scanCount = 0;
    QList<double> m_scalePositions;
    bool m_reversed = false;
    double m_titleSpanLeft = 0;
    double m_titleSpanWidth = 0;
};
