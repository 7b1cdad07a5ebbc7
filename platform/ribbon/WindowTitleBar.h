#pragma once
// Effects of the window's title row that the desktop provides: blur behind
// the title row where the compositor offers it (KDE's blur protocol on X11),
// nothing elsewhere.
#include <QObject>

class QWidget;

namespace Qtitan {

class WindowTitleBar : public QObject {
    Q_OBJECT
public:
    // The title bar of a top-level window, made on first use.
    static WindowTitleBar *get(QWidget *window);

    // Asks for blur behind the title row. Granted only when the desktop
    // offers it and the window is not yet on screen (the window must be made
    // with an alpha channel); otherwise nothing changes.
    void setBlurBehindWindowEnabled(bool enabled);
    bool isBlurBehindWindowEnabled() const { return m_enabled; }
    bool isBlurGranted() const { return m_granted; }
    // The desktop blurs behind windows that ask: its window manager lists
    // the blur region atom in _NET_SUPPORTED and a compositor runs.
    static bool desktopOffersBlur();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowTitleBar(QWidget *window);
    void applyRegion();

    QWidget *m_window;
    bool m_enabled = false;
    bool m_granted = false;
};

} // namespace Qtitan
