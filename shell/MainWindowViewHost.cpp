// The main window as the radargram views see it.
#include "MainWindow.h"
#include "LanguageHelper.h"
#include "batch/EasyProcessDialog.h"
#include "document/GRDView.h"
#include "interpretation/AmplitudeDialog.h"
#include "interpretation/SpectrumDialog.h"
#include "interpretation/MarkEditDialog.h"
#include "processing/CutProfileDialog.h"
#include "processing/FilterDialog.h"
#include "processing/KirchhoffMigrationDialog.h"
#include "processing/PlusDialog.h"
#include "processing/SegStdDialog.h"
#include "processing/VelocityEstDialog.h"
#include "processing/ZeroPointDialog.h"
#include "views/ViewHost.h"

namespace {
// Lets the views reach the main window through the ViewHost interface alone. Some calls go
// straight to the window; others read or feed a dialog it hands out. Such a dialog pointer may be
// null, so it is fetched and tested anew in each call and not kept here.
class MainWindowHost : public ViewHost {
public:
    explicit MainWindowHost(MainWindow *w) : m_window(w) {}
    GRDView *activeGrdView() const override { return m_window->activeGrdView(); }
    AnomalyOutlineStyle exceptionStyle() const override
    {
        // Only shape, frame width and frame colour are carried over; anomalyStyle() below passes
        // on the whole ExceptionStyle.
        const ExceptionStyle s = m_window->exceptionStyle();
        AnomalyOutlineStyle o;
        o.shape = s.shape;
        o.frameWidth = s.frameWidth;
        o.frameColor = s.frameColor;
        return o;
    }
    HyperbolaTool velocityEstimation() const override
    {
        // Without a dialog the default-built t goes back. A dialog that exists but is hidden still
        // fills in its values, with visible false, so a caller has to look at visible as well.
        // hyperbolaWidth keeps its default here.
        HyperbolaTool t;
        if (const VelocityEstDialog *d = m_window->velocityEstDialog()) {
            t.visible = d->isVisible();
            t.grdView = d->grdView();
            t.directWavePos = d->directWavePos();
            t.scanInter = d->scanInter();
            t.waveVelocity = d->waveVelocity();
        }
        return t;
    }
    // The same snapshot as velocityEstimation(), with the hyperbola width added. The numbers are
    // copies: a later change in the dialog is seen only by calling again.
    HyperbolaTool kirchhoffMigration() const override
    {
        HyperbolaTool t;
        if (const KirchhoffMigrationDialog *d = m_window->kirchhoffMigrationDialog()) {
            t.visible = d->isVisible();
            t.grdView = d->grdView();
            t.directWavePos = d->directWavePos();
            t.scanInter = d->scanInter();
            t.waveVelocity = d->waveVelocity();
            t.hyperbolaWidth = d->hyperbolaWidth();
        }
        return t;
    }
    // The views send wheel values only to a shown dialog bound to their own
    // document.
    void setVelocityEstimationVelocity(float velocity) override
    {
        // No document comes with the value, so the caller has to match it with the dialog's
        // document; only existence and visibility are tested here.
        if (VelocityEstDialog *d = m_window->velocityEstDialog(); d && d->isVisible())
            d->setWaveVelocity(velocity);
    }
    void setMigrationVelocity(float velocity) override
    {
        if (KirchhoffMigrationDialog *d = m_window->kirchhoffMigrationDialog(); d && d->isVisible())
            d->setWaveVelocity(velocity);
    }
    void setMigrationWidth(int width) override
    {
        if (KirchhoffMigrationDialog *d = m_window->kirchhoffMigrationDialog(); d && d->isVisible())
            d->setHyperbolaWidth(width);
    }
    void setCutScanRange(GRDView *doc, int begScan, int endScan) override
    {
        CutProfileDialog *d = m_window->cutProfileDialog();
        // Without the test of doc itself, a null doc would match a dialog whose grdView() is null.
        if (d && d->isVisible() && doc && d->grdView() == doc)
            d->setScanRange(begScan, endScan);
    }
    void previewLastColorPalette() override { m_window->previewLastColorPalette(); }
    void applyColorPalette() override { m_window->applyColorPalette(); }
    double waveVelocity() const override { return m_window->waveVelocity(); }
    void marksChanged(GRDView *doc) override
    {
        // Two separate tables can list doc's marks, so each is tested on its own. A hidden one is
        // not refreshed by this call.
        MarkEditDialog *marks = m_window->markEditDialog();
        if (marks && marks->isVisible() && doc && marks->grdView() == doc)
            marks->updateMarkTable();
        SegStdDialog *segments = m_window->segStdDialog();
        if (segments && segments->isVisible() && doc && segments->grdView() == doc)
            segments->updateMarkTable();
    }
    ExceptionStyle anomalyStyle() const override { return m_window->exceptionStyle(); }
    // Any language number other than 1 is reported as 0, so the views have just two values to
    // handle.
    int language() const override { return LanguageHelper::instance()->language() == 1 ? 1 : 0; }
    void setManualMarkChecked(bool checked) override { m_window->setManualMarkChecked(checked); }
    void showLayerReportDialog(GRDView *doc) override { m_window->showLayerReportDialog(doc); }
    QList<QPair<QString, bool>> excTypes() const override
    {
        QVariantList checks;
        const QStringList names = m_window->excTypes(checks);
        QList<QPair<QString, bool>> out;
        // checks may be shorter than names; a name without an entry counts as checked. Three names
        // with checks holding a single false give false, true, true.
        for (int i = 0; i < names.size(); ++i)
            out.append({names.at(i), checks.value(i, true).toBool()});
        return out;
    }
    QList<TargetType> targetTypes() const override { return m_window->targetTypes(); }
    ExplainStyle explainStyle() const override { return m_window->explainStyle(); }
    int execRefLineDialog(GRDView *doc) override { return m_window->execRefLineDialog(doc); }
    void autoDetect(GRDView *) override { m_window->autoDetect(); }
    // The dialogs bound to doc that preview on the clicked trace take it.
    void scanPressed(GRDView *doc, const QVector<qint16> &samples, int chan, int scanIndex) override
    {
        // Points into the storage of samples, so it is good only while samples lives unchanged.
        // The dialogs get no sample count with it.
        const short *scan = samples.constData();
        if (ZeroPointDialog *d = m_window->zeroPointDialog(); d && d->grdView() == doc)
            d->setScanData(scan, chan);
        // This dialog takes the scan index too, ahead of the channel. Both are ints, so swapping
        // them would go unnoticed by the compiler.
        if (PlusDialog *d = m_window->plusDialog(); d && d->grdView() == doc)
            d->setScanData(scan, scanIndex, chan);
        if (FilterDialog *d = m_window->filterDialog(); d && d->grdView() == doc)
            d->setScanData(scan, chan);
        if (SpectrumDialog *d = m_window->spectrumDialog(); d && d->grdView() == doc)
            d->setScanData(scan, chan);
        if (AmplitudeDialog *d = m_window->amplitudeDialog(); d && d->grdView() == doc)
            d->setScanData(scan, chan);
        if (EasyProcessDialog *d = m_window->easyProcessDialog(); d && d->grdView() == doc)
            d->setScanData(scan, chan);
    }
    void showSpectrumDialog(GRDView *doc) override { m_window->showSpectrumDialog(doc); }
    void showAmplitudeDialog(GRDView *doc) override { m_window->showAmplitudeDialog(doc); }
    int execDesignThickDialog(GRDView *doc) override { return m_window->execDesignThickDialog(doc); }
    void calibrateWaveVelocity(GRDView *doc) override { m_window->calibrateWaveVelocity(doc); }
    int execWaveVelocityDialog(GRDView *doc) override { return m_window->execWaveVelocityDialog(doc); }

private:
    // Not owned: the window has to stay alive as long as this host is installed.
    MainWindow *m_window;
};
} // namespace

// The static pointer keeps the one host between calls, so a second call replaces the earlier host
// instead of leaking it. Passing null uninstalls it, which has to happen before the window is
// destroyed.
void installMainWindowViewHost(MainWindow *window)
{
    static MainWindowHost *host = nullptr;
    // The old host is taken out before it is deleted, so that no view can reach a freed object in
    // between.
    ViewHost::install(nullptr);
    delete host;
    host = window ? new MainWindowHost(window) : nullptr;
    ViewHost::install(host);
}
