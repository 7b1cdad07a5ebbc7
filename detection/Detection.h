#pragma once
#include <QList>
#include <QMetaType>
#include <QRect>

// One detector result. The box counts traces in x and width, samples in y
// and height, relative to the data handed to the detector.
struct Detection {
    qint32 classId = 0;
    float confidence = 0.f;
    QRect box;
};

Q_DECLARE_METATYPE(Detection)
