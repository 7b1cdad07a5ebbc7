#pragma once
// What the radargram views ask of the main window: the active document, the
// anomaly style and the two hyperbola dialogs. The shell installs its host
// when the main window exists; without one the views behave as if there were
// no main window.
#include "core/DisplayStyles.h"
#include "core/TargetType.h"

#include <QList>
#include <QPair>
#include <QRgb>
#include <QString>
#include <QVector>

class GRDView;

// Outline style of an anomaly being drawn.
struct AnomalyOutlineStyle {
    int shape = 1; // 1 rectangle, any other value ellipse
    int frameWidth = 2;
    QRgb frameColor = 0xffff0000;
};

// State of a hyperbola-fitting dialog as the views draw from it.
struct HyperbolaTool {
    bool visible = false;
    GRDView *grdView = nullptr; // the document the dialog is bound to
    int directWavePos = 0;      // sample of time zero
    float scanInter = 5;        // cm
    float waveVelocity = 0.1f;  // m/ns
    int hyperbolaWidth = 60;    // traces (migration only)
};

class ViewHost {
public:
    virtual ~ViewHost();

    // The active profile document; null when the document area holds none.
    virtual GRDView *activeGrdView() const = 0;
    virtual AnomalyOutlineStyle exceptionStyle() const = 0;
    virtual HyperbolaTool velocityEstimation() const = 0;
    virtual HyperbolaTool kirchhoffMigration() const = 0;

    // The installed host, null without a main window.
    static ViewHost *instance();
    // The host stays installed until replaced; null removes it.
    static void install(ViewHost *host);

    // A short notice over the application: the toast, unless another
    // function is installed.
    using TipFunction = void (*)(const QString &text, int durationMs);
    static void setTipFunction(TipFunction f);
    static void showTip(const QString &text, int durationMs = 2000);

    // --- used by the pointer tools and the palette editor ---
    // Lists the palette folder anew and shows its last palette on the active
    // document; the main window's own palette stays (palette preview).
    virtual void previewLastColorPalette() {}
    // Shows the main window's own palette on the active document again.
    virtual void applyColorPalette() {}
    // New values for the hyperbola dialogs (wheel in the hyperbola modes).
    virtual void setVelocityEstimationVelocity(float velocity) {}
    virtual void setMigrationVelocity(float velocity) {}
    virtual void setMigrationWidth(int width) {}
    // The cut-profile dialog, while shown and bound to doc, takes the picked
    // scan range (0-based).
    virtual void setCutScanRange(GRDView *doc, int begScan, int endScan) {}
    // The mark editor and the segmented-velocity dialog, while shown and
    // bound to doc, read its marks again.
    virtual void marksChanged(GRDView *doc) {}
    // Keeps the ribbon's manual-mark action in step with the document's tools.
    virtual void setManualMarkChecked(bool checked) {}
    // The main window's wave velocity, m/ns (0 when it has none).
    virtual double waveVelocity() const { return 0; }
    // Anomaly type names with their enabled flags, in the main window's order.
    virtual QList<QPair<QString, bool>> excTypes() const { return {}; }
    // The main window's whole anomaly style (outline, title colour, font).
    virtual ExceptionStyle anomalyStyle() const { return {}; }
    // The interface language: 0 Chinese, 1 English.
    virtual int language() const { return 0; }
    // Shows the layer-thickness report dialog bound to doc.
    virtual void showLayerReportDialog(GRDView *doc) {}
    // A trace was clicked in doc: its samples (the channel's samples per
    // trace) for the dialogs that preview on the clicked trace.
    virtual void scanPressed(GRDView *doc, const QVector<qint16> &samples, int chan, int scanIndex) {}
    // --- view tools and wave velocity of a document ---
    // The spectrum and amplitude views bound to doc, shown modeless.
    virtual void showSpectrumDialog(GRDView *doc) {}
    virtual void showAmplitudeDialog(GRDView *doc) {}
    // The design-thickness dialog on doc, run modally; 1 when accepted.
    virtual int execDesignThickDialog(GRDView *doc) { return 0; }
    // Calibration from files; an accepted velocity sets doc's permittivity.
    virtual void calibrateWaveVelocity(GRDView *doc) {}
    // The wave velocity of doc's selected layer, run modally; 1 when accepted.
    virtual int execWaveVelocityDialog(GRDView *doc) { return 0; }

    // --- used by the profile document ---
    // The main window's target-type table and the default style of new
    // annotations.
    virtual QList<TargetType> targetTypes() const { return {}; }
    virtual ExplainStyle explainStyle() const { return {}; }
    // The reference-line dialog on doc's current channel, run modally; 1 when accepted.
    virtual int execRefLineDialog(GRDView *doc) { return 0; }
    // Automatic detection for the active document (the detection dialog, then its job).
    virtual void autoDetect(GRDView *doc) {}
};
