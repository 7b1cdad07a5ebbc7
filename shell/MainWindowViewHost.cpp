// The main window as the radargram views see it.
#include "MainWindow.h"
#include "views/ViewHost.h"

namespace {
class MainWindowHost : public ViewHost {
public:
    explicit MainWindowHost(const MainWindow *w) : m_window(w) {}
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

private:
    const MainWindow *m_window;
};
} // namespace

void installMainWindowViewHost(const MainWindow *window)
{
    static MainWindowHost *host = nullptr;
    ViewHost::install(nullptr);
    delete host;
    host = window ? new MainWindowHost(window) : nullptr;
    ViewHost::install(host);
}
