#pragma once
// What the profile-image export needs of a profile document, copied on the
// GUI thread when the export starts: the worker reads only this and the
// channel files, so the document may change or close while the job runs.
#include <QColor>
#include <QFont>
#include <QPen>
#include <QRgb>
#include <QString>
#include <QVector>
#include <memory>
#include <vector>

class Layer;
class Exception;
class Target;
class Explain;

struct ChannelSnapshot {
    ChannelSnapshot();
    ~ChannelSnapshot();
    ChannelSnapshot(ChannelSnapshot &&) noexcept;
    ChannelSnapshot &operator=(ChannelSnapshot &&) noexcept;

    QString path;          // the channel's data file
    int scanCount = 0;
    int scanLen = 0;
    float timeWnd = 0;     // ns
    float maxDepth = 0;    // m
    float scanInter = 5;   // cm
    int pressZPos = 0;     // last clicked sample
    double leftLongScaleInter = 0, rightLongScaleInter = 0;
    int leftShortsInLong = 5, rightShortsInLong = 5;
    QVector<int> marks;    // marked traces, sorted
    // Copies of the channel's interpretation objects.
    std::unique_ptr<Layer> ground;
    std::vector<std::unique_ptr<Layer>> layers;
    std::vector<std::unique_ptr<Exception>> excs;
    std::vector<std::unique_ptr<Target>> targets;
    std::vector<std::unique_ptr<Explain>> explains;
};

struct ProfileSnapshot {
    std::vector<ChannelSnapshot> chans; // one per channel

    // Radargram display.
    int viewType = 1;               // 1 image, 2 wiggle
    float showPlus = 1;             // display gain
    QVector<QRgb> palette;          // 256 colours of the document's palette
    bool colorReverse = false, colorAbs = false;
    int fillType = 4;
    int fillRange = 40;
    int showInter = 1;
    QPen wigglePen = QPen(Qt::black);

    // Rulers and grid.
    bool rulerShown = true;
    bool leftRulerShown = true, rightRulerShown = true, horRulerShown = true;
    bool outputHorRulerShown = true;
    int leftRulerUnit = 1, rightRulerUnit = 2;
    int horRulerUnit = 7;           // chainage already fell back to distance when its span is 0
    double beginPeg = 0, endPeg = 0; // chainage of the first and last trace, m
    int pegShowInter = 0;
    QString pegType = QStringLiteral("K");
    bool gridShown = false;
    int gridRuler = 1;
    QPen gridPen = QPen(Qt::black);

    // Output pane.
    int outputCurveType = 1;        // 1 amplitude, 2 layer curves, 3 distributions
    int outputLeftRulerUnit = 4, outputRightRulerUnit = 4;
    bool layerFillShown = false, designThickShown = false;
    bool excDistShown = true, targetDistShown = true;
    int designThick = 0;            // mm
    QColor designThickColor = Qt::red;

    int chanCount() const { return int(chans.size()); }
    bool validChan(int c) const { return c >= 0 && c < chanCount(); }
};
