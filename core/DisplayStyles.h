#pragma once
// The default display styles of new anomalies and explanations that the main
// window keeps for every document.
#include <QFont>
#include <QRgb>

struct ExceptionStyle {
    qint32 shape = 1;
    qint32 frameWidth = 2;
    QRgb titleColor = 0xFFFF0000;
    QRgb frameColor = 0xFFFF0000;
    QFont font;
};

struct ExplainStyle {
    QRgb titleColor = 0xFFFF0000;
    QFont font;
};
