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

// How tool tips break into lines. NoWrap keeps a plain-text tip's lines as
// written; NativeWrap breaks a long plain-text tip into lines of a readable
// width. Applies to every widget of the application.
class ToolTip {
public:
    enum WrapMode { NoWrap = 0, NativeWrap = 1 };
    static void setWrapMode(int mode);
    static int wrapMode();
    // The text a tip is shown with under the current mode.
    static QString shownText(const QString &tip);
};

} // namespace Qtitan
