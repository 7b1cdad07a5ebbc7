#pragma once
// A main window whose menu area is a ribbon bar.
#include <QMainWindow>

namespace Qtitan {

class RibbonBar;

class RibbonMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit RibbonMainWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    // The window's one ribbon bar, made on first use.
    RibbonBar *ribbonBar() const;
    void setRibbonBar(RibbonBar *bar);

private:
    mutable RibbonBar *m_ribbonBar = nullptr;
};

// Tool-tip behaviour of the ribbon.
class ToolTip {
public:
    enum WrapMode { NoWrap = 0, NativeWrap = 1 };
    static void setWrapMode(int mode);
    static int wrapMode();
};

// Title-bar effects of a top-level window. The desktop's window manager draws
// the frame here, so the settings are kept but change nothing on screen.
class WindowTitleBar : public QObject {
    Q_OBJECT
public:
    static WindowTitleBar *get(QWidget *window);
    void setBlurBehindWindowEnabled(bool enabled) { m_blur = enabled; }
    bool isBlurBehindWindowEnabled() const { return m_blur; }

private:
    explicit WindowTitleBar(QWidget *window);
    bool m_blur = false;
};

} // namespace Qtitan
