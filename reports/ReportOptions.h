#pragma once
// Option records of the target-list and rebar workbooks, filled by their
// option dialogs and passed by value to the document's exports.
#include <QtGlobal>

struct TargetListOpt {
    quint8 unit = 0;    // depth column: 0 mm, 1 cm, 2 m
    quint8 decimal = 0; // decimals of the depth column, 0..3
    quint8 byPeg = 0;   // 1: positions by chainage, 0: by distance
};

struct RPLOpt {
    quint8 unit = 0;
    quint8 decimal = 0;
    quint8 byPeg = 0;
    qint16 designThick = 50;   // design cover, mm
    qint16 thickErrorN = 5;    // admissible shortfall of the cover, mm
    qint16 thickErrorP = 5;    // admissible excess of the cover, mm
    qint16 designSpacing = 200; // design spacing of adjacent targets, mm
    qint16 spacingErrorN = 10;
    qint16 spacingErrorP = 10;
};
