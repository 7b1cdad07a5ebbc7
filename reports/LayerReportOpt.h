#pragma once
// Options of a layer-thickness workbook, filled by the report dialog or the
// thickness export and passed by value to ExportReportThread.
#include <QString>

class Layer;

struct LayerReportOpt {
    int reportType = 0;     // 0 road, 1 tunnel, 2 single point
    int unit = 0;           // thickness columns: 0 mm, 1 cm, 2 m
    int decimal = 2;        // decimals of the thickness cells, 0..3
    int errorN = 0;         // mm; the statistics take the design values from the layer
    int errorP = 0;         // mm
    int designThick = 0;    // mm
    int evalLength = 5;     // m; single point: spacing of the measuring points
    double guaranteeRate = 0.95; // 0.99, 0.95 or 0.90
    QString filePath;       // output workbook
    QString pegPrefix;      // chainage prefix, normally "K"
    Layer *layer = nullptr;    // reported layer (owned by the document)
    Layer *refLayer = nullptr; // reference layer (owned by the document)
};
