// The main window as the radargram views see it.
#include "MainWindow.h"
#include "LanguageHelper.h"
#include "batch/EasyProcessDialog.h"
#include "document/GRDView.h"
#include "interpretation/MarkEditDialog.h"
#include "processing/FilterDialog.h"
#include "processing/PlusDialog.h"
#include "processing/ZeroPointDialog.h"
#include "views/ViewHost.h"

namespace {
class MainWindowHost : public ViewHost {
public:
    explicit MainWindowHost(MainWindow *w) : m_window(w) {}
    GRDView *activeGrdView() const override { return m_window->activeGrdView(); }
    AnomalyOutlineStyle exceptionStyle() const override
    {
        const ExceptionStyle s = m_window->exceptionStyle();
        AnomalyOutlineStyle o;
        o.shape = s.shape;
        o.frameWidth = s.frameWidth;
        o.frameColor = s.frameColor;
        return o;
    }
    // The hyperbola dialogs are not part of the window yet.
    HyperbolaTool velocityEstimation() const override { return {}; }
    HyperbolaTool kirchhoffMigration() const override { return {}; }
    void previewLastColorPalette() override { m_window->previewLastColorPalette(); }
    void applyColorPalette() override { m_window->applyColorPalette(); }
    double waveVelocity() const override { return m_window->waveVelocity(); }
    void marksChanged(GRDView *doc) override
    {
        MarkEditDialog *marks = m_window->markEditDialog();
        if (marks && marks->isVisible() && doc && marks->grdView() == doc)
            marks->updateMarkTable();
    }
    ExceptionStyle anomalyStyle() const override { return m_window->exceptionStyle(); }
    int language() const override { return LanguageHelper::instance()->language() == 1 ? 1 : 0; }
    void setManualMarkChecked(bool checked) override { m_window->setManualMarkChecked(checked); }
    void showLayerReportDialog(GRDView *doc) override { m_window->showLayerReportDialog(doc); }
    QList<QPair<QString, bool>> excTypes() const override
    {
        QVariantList checks;
        const QStringList names = m_window->excTypes(checks);
        QList<QPair<QString, bool>> out;
        for (int i = 0; i < names.size(); ++i)
            out.append({names.at(i), checks.value(i, true).toBool()});
        return out;
    }
    // The dialogs bound to doc that preview on the clicked trace take it.
    void scanPressed(GRDView *doc, const QVector<qint16> &samples, int chan, int scanIndex) override
    {
        const short *scan = samples.constData();
        if (ZeroPointDialog *d = m_window->zeroPointDialog(); d && d->grdView() == doc)
            d->setScanData(scan, chan);
        if (PlusDialog *d = m_window->plusDialog(); d && d->grdView() == doc)
            d->setScanData(scan, scanIndex, chan);
        if (FilterDialog *d = m_window->filterDialog(); d && d->grdView() == doc)
            d->setScanData(scan, chan);
        if (EasyProcessDialog *d = m_window->easyProcessDialog(); d && d->grdView() == doc)
            d->setScanData(scan, chan);
    }

private:
    MainWindow *m_window;
};
} // namespace

void installMainWindowViewHost(MainWindow *window)
{
    static MainWindowHost *host = nullptr;
    ViewHost::install(nullptr);
    delete host;
    host = window ? new MainWindowHost(window) : nullptr;
    ViewHost::install(host);
}
