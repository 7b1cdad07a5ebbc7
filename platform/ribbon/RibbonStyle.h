#pragma once
// Colour themes of the ribbon: application styles that carry the colours the
// ribbon widgets paint with. Every style draws like Fusion underneath.
#include <QColor>
#include <QProxyStyle>

namespace Qtitan {

struct RibbonTheme {
    QColor tabRow;        // background of the tab row
    QColor tabText;       // captions of the tabs that are not current
    QColor tabActiveText; // caption of the current tab
    QColor page;          // background of the page and of the current tab
    QColor border;        // page border and group separators
    QColor groupTitle;    // group captions
    QColor text;          // button texts
    QColor hover;         // button under the mouse
    QColor checked;       // pressed or checked button
    QColor workspace;     // empty document area
    QColor accent;        // system button and highlights
    bool dark = false;
};

// The theme of the current application style; one derived from the
// application palette when the style is not a ribbon style.
RibbonTheme currentRibbonTheme();

// Contrast ratio of two colours by their relative luminance, 1 to 21 (text
// reads from 4.5 on).
double contrastRatio(const QColor &a, const QColor &b);

class RibbonStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Primitive that fills the empty document area in the workspace colour.
    static constexpr int PE_RibbonWorkspace = QStyle::PE_CustomBase + 20;

    RibbonStyle();
    int theme() const { return m_theme; }
    // Selects the colour variant; an applied style repaints the application.
    void setTheme(int theme);
    virtual RibbonTheme ribbonTheme() const = 0;

    QPalette standardPalette() const override;
    void polish(QPalette &palette) override;
    using QProxyStyle::polish;
    void drawPrimitive(PrimitiveElement pe, const QStyleOption *opt, QPainter *p,
                       const QWidget *w = nullptr) const override;

protected:
    void refreshApplication();
    // The close mark of a document tab, in the tabs' caption colour.
    void drawTabCloseMark(const QStyleOption *opt, QPainter *p) const;
    int m_theme = 0;
};

// Styles of the Office family carry an accent colour.
class OfficeStyle : public RibbonStyle {
    Q_OBJECT
public:
    QColor accentColor() const;
    void setAccentColor(const QColor &color);

protected:
    RibbonTheme withAccent(RibbonTheme t) const;
    QColor m_accent;
};

class Office2007Style : public OfficeStyle {
    Q_OBJECT
public:
    Office2007Style();
    RibbonTheme ribbonTheme() const override;
};

class Office2010Style : public OfficeStyle {
    Q_OBJECT
public:
    Office2010Style();
    RibbonTheme ribbonTheme() const override;
};

class Office2013Style : public OfficeStyle {
    Q_OBJECT
public:
    Office2013Style();
    RibbonTheme ribbonTheme() const override;
};

class Office2016Style : public OfficeStyle {
    Q_OBJECT
public:
    Office2016Style();
    RibbonTheme ribbonTheme() const override;
};

class Windows7ScenicStyle : public RibbonStyle {
    Q_OBJECT
public:
    Windows7ScenicStyle();
    RibbonTheme ribbonTheme() const override;
};

class VisualStudio2019Style : public RibbonStyle {
    Q_OBJECT
public:
    VisualStudio2019Style();
    RibbonTheme ribbonTheme() const override;
};

class AdobePhotoshopStyle : public RibbonStyle {
    Q_OBJECT
public:
    AdobePhotoshopStyle();
    RibbonTheme ribbonTheme() const override;
};

} // namespace Qtitan
