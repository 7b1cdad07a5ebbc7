/*
 * Registers itself as the installed ViewHost for its lifetime, so a test creates one before the
 * actions that need a host. Destruction installs nullptr, not an earlier host, so lifetimes should
 * not overlap.
 */
#pragma once
// A main window as the profile document sees it: target types, styles and
// the document tools, answered from plain fields and recorded.
#include "views/ViewHost.h"

#include <QList>
#include <QVector>

class DocHost : public ViewHost {
public:
    DocHost() { install(this); }
    ~DocHost() override { install(nullptr); }
    GRDView *activeGrdView() const override { return nullptr; }
    // Stays at the default whatever excStyle holds; that field is answered through anomalyStyle.
    AnomalyOutlineStyle exceptionStyle() const override { return {}; }
    HyperbolaTool velocityEstimation() const override { return {}; }
    HyperbolaTool kirchhoffMigration() const override { return {}; }
    void setManualMarkChecked(bool checked) override { manualMark = checked; }
    QList<TargetType> targetTypes() const override { return types; }
    ExceptionStyle anomalyStyle() const override { return excStyle; }
    ExplainStyle explainStyle() const override { return noteStyle; }
    int execRefLineDialog(GRDView *) override
    {
        // Counted even when the dialog is answered as cancelled; the thickness dialog shares
        // accept but is not counted.
        ++refLineRuns;
        return accept ? 1 : 0;
    }
    int execDesignThickDialog(GRDView *) override { return accept ? 1 : 0; }
    void scanPressed(GRDView *, const QVector<qint16> &samples, int chan, int scanIndex) override
    {
        pressedSamples = samples;
        pressedChan = chan;
        pressedScan = scanIndex;
    }

    bool manualMark = false;
    QList<TargetType> types;
    ExceptionStyle excStyle;
    ExplainStyle noteStyle;
    int refLineRuns = 0;
    bool accept = true;
    QVector<qint16> pressedSamples;
    // -1 until the first press; each later press overwrites all three values.
    int pressedChan = -1;
    int pressedScan = -1;
};
