/*
 * Supplies the ribbon's colour themes and turns them into a palette and painted elements. The
 * concrete styles build their themes from tables of colours, and the Office ones then apply a
 * custom accent. The polish method maps the current theme to palette roles; changing the theme or
 * accent resets the application's palette and repaints its widgets, but only while that style is
 * the installed one. Painting code with no style at hand asks currentRibbonTheme, which falls back
 * on the application palette under other styles.
 */
#include "RibbonStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace Qtitan {

namespace {

// tabRow, tabText, tabActiveText, page, border, groupTitle, text, hover, checked, workspace, accent, dark
RibbonTheme make(const char *tabRow, const char *tabText, const char *tabActive, const char *page,
                 const char *border, const char *groupTitle, const char *text, const char *hover,
                 const char *checked, const char *workspace, const char *accent, bool dark)
{
    // The colours are matched by position and share one type, so a swapped pair compiles without
    // complaint; keep to the order listed above.
    RibbonTheme t;
    t.tabRow = QColor(tabRow);
    t.tabText = QColor(tabText);
    t.tabActiveText = QColor(tabActive);
    t.page = QColor(page);
    t.border = QColor(border);
    t.groupTitle = QColor(groupTitle);
    t.text = QColor(text);
    t.hover = QColor(hover);
    t.checked = QColor(checked);
    t.workspace = QColor(workspace);
    t.accent = QColor(accent);
    t.dark = dark;
    return t;
}

RibbonTheme pick(std::initializer_list<RibbonTheme> list, int theme)
{
    // An index outside the list falls back to the first theme: 7 with three themes gives number 0.
    // The list must not be empty.
    const int i = (theme >= 0 && theme < int(list.size())) ? theme : 0;
    return *(list.begin() + i);
}

} // namespace

RibbonTheme currentRibbonTheme()
{
    if (auto *s = qobject_cast<RibbonStyle *>(QApplication::style()))
        return s->ribbonTheme();
    // A platform style: the page follows the application palette, the title
    // row keeps the ribbon's own colours (those of the style a first start
    // shows), so that it and the logo on it look the same under any
    // platform style.
    const QPalette pal = QApplication::palette();
    RibbonTheme t;
    t.page = pal.color(QPalette::Window);
    t.tabRow = QColor(0x2b, 0x57, 0x9a);
    t.tabText = QColor(Qt::white);
    t.tabActiveText = t.tabRow;
    // darker(125) divides the brightness by 1.25, so a page grey of 240 gets a border of about
    // 192.
    t.border = t.page.darker(125);
    t.groupTitle = pal.color(QPalette::WindowText).lighter(160);
    t.text = pal.color(QPalette::ButtonText);
    t.hover = pal.color(QPalette::Highlight).lighter(180);
    t.checked = pal.color(QPalette::Highlight).lighter(150);
    t.workspace = pal.color(QPalette::Dark);
    t.accent = t.tabRow;
    // Lightness runs from 0 to 255: a page at 109 counts as dark, one at 110 as light.
    t.dark = t.page.lightness() < 110;
    return t;
}

// The proxy owns the Fusion style it wraps. Fusion draws from the palette on every platform, so
// the colours set in polish() take effect.
RibbonStyle::RibbonStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("fusion"))) {}

void RibbonStyle::setTheme(int theme)
{
    // The number is stored unchecked, because pick() deals with values out of range.
    m_theme = theme;
    refreshApplication();
}

void RibbonStyle::refreshApplication()
{
    // A style that is not installed only remembers its settings and must not recolour the
    // application.
    if (QApplication::style() != this)
        return;
    QApplication::setPalette(standardPalette());
    // Some theme colours, such as tabRow, are not in the palette, so a new palette alone would not
    // repaint everything that uses them.
    for (QWidget *w : QApplication::allWidgets())
        w->update();
}

QPalette RibbonStyle::standardPalette() const
{
    // Starting from the base style's palette gives a sensible value to the roles that polish()
    // does not set.
    QPalette pal = baseStyle() ? baseStyle()->standardPalette() : QProxyStyle::standardPalette();
    const_cast<RibbonStyle *>(this)->polish(pal);
    return pal;
}

void RibbonStyle::polish(QPalette &pal)
{
    const RibbonTheme t = ribbonTheme();
    const QColor window = t.page;
    pal.setColor(QPalette::Window, window);
    // On dark themes buttons are made a little lighter than the page so that they stand out: a
    // page grey of 68 gives about 82.
    pal.setColor(QPalette::Button, t.dark ? window.lighter(120) : window);
    pal.setColor(QPalette::WindowText, t.text);
    pal.setColor(QPalette::ButtonText, t.text);
    pal.setColor(QPalette::Text, t.dark ? QColor(230, 230, 230) : QColor(20, 20, 20));
    pal.setColor(QPalette::Base, t.dark ? window.darker(130) : QColor(Qt::white));
    pal.setColor(QPalette::AlternateBase, t.dark ? window.darker(115) : QColor(245, 245, 245));
    pal.setColor(QPalette::Highlight, t.accent);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    pal.setColor(QPalette::ToolTipBase, t.dark ? window.lighter(130) : QColor(255, 255, 240));
    pal.setColor(QPalette::ToolTipText, t.dark ? QColor(Qt::white) : QColor(Qt::black));
    pal.setColor(QPalette::Dark, t.workspace.darker(120));
    pal.setColor(QPalette::Mid, t.border);
    // These lines must come after the general ones: setColor without a group writes the active,
    // inactive and disabled colours alike and would overwrite them.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, t.dark ? QColor(130, 130, 130) : QColor(160, 160, 160));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, t.dark ? QColor(130, 130, 130) : QColor(160, 160, 160));
    pal.setColor(QPalette::Disabled, QPalette::Text, t.dark ? QColor(130, 130, 130) : QColor(160, 160, 160));
}

void RibbonStyle::drawPrimitive(PrimitiveElement pe, const QStyleOption *opt, QPainter *p, const QWidget *w) const
{
    // This element is not one of Qt's own, so it is compared as a number and handled before the
    // base style sees it.
    if (int(pe) == PE_RibbonWorkspace) {
        p->fillRect(opt->rect, ribbonTheme().workspace);
        return;
    }
    if (pe == PE_IndicatorTabClose) {
        drawTabCloseMark(opt, p);
        return;
    }
    QProxyStyle::drawPrimitive(pe, opt, p, w);
}

void RibbonStyle::drawTabCloseMark(const QStyleOption *opt, QPainter *p) const
{
    // The platform's mark is a dark picture, faded on the tabs that are not
    // current: on a dark tab it is lost. The cross is drawn in the colour of
    // the tab captions instead, on the hover colour under the mouse.
    const RibbonTheme t = ribbonTheme();
    const int side = qMin(opt->rect.width(), opt->rect.height());
    // The mark is kept square and centred, whatever the shape of the rectangle.
    QRect box(0, 0, side, side);
    box.moveCenter(opt->rect.center());
    QColor ink = opt->palette.color(QPalette::WindowText);
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    // Raised means the mouse is over the button, sunken that it is pressed. Pressed wins when both
    // are set, and with neither only the cross is drawn.
    if (opt->state & (State_Raised | State_Sunken)) {
        const QColor face = (opt->state & State_Sunken) ? t.checked : t.hover;
        p->setPen(Qt::NoPen);
        p->setBrush(face);
        p->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        // The caption colour was chosen for the tab, not for this face. Below a ratio of 4.5 the
        // cross turns black or white, whichever contrasts more, with black winning a tie.
        if (contrastRatio(ink, face) < 4.5)
            ink = contrastRatio(Qt::black, face) >= contrastRatio(Qt::white, face) ? QColor(Qt::black) : QColor(Qt::white);
    }
    // The inset is 28 percent of the side but at least 3 pixels. A side of 16 gives 4.48 and a
    // cross about 7 wide; a side of 10 would give 2.8, so 3 is used and the cross is 4 wide.
    const qreal m = qMax(3.0, side * 0.28);
    const QRectF cross = QRectF(box).adjusted(m, m, -m, -m);
    p->setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::RoundCap));
    p->drawLine(cross.topLeft(), cross.bottomRight());
    p->drawLine(cross.topRight(), cross.bottomLeft());
    p->restore();
}

QColor OfficeStyle::accentColor() const
{
    // An invalid colour means that no accent was chosen, and the theme's own is reported.
    return m_accent.isValid() ? m_accent : ribbonTheme().accent;
}

void OfficeStyle::setAccentColor(const QColor &color)
{
    // Passing an invalid QColor drops the custom accent and brings back the theme's colours.
    m_accent = color;
    refreshApplication();
}

RibbonTheme OfficeStyle::withAccent(RibbonTheme t) const
{
    if (m_accent.isValid()) {
        // The accent also replaces the tab row and active caption colours where the theme had them
        // equal to its own accent. Both comparisons need the old value, so t.accent is overwritten
        // last.
        if (t.tabRow == t.accent)
            t.tabRow = m_accent;
        if (t.tabActiveText == t.accent)
            t.tabActiveText = m_accent;
        t.accent = m_accent;
    }
    return t;
}

Office2007Style::Office2007Style() { setObjectName(QStringLiteral("office2007")); }
RibbonTheme Office2007Style::ribbonTheme() const
{
    // In these themes the tab row and active caption differ from the accent, so a custom accent
    // changes the accent field alone.
    return withAccent(pick({
        make("#bfdbff", "#15428b", "#15428b", "#dbe6f4", "#8db2e3", "#3e6aaa", "#15428b", "#ffe7a2", "#fbca5a", "#a5bedb", "#ff9a2e", false),
        make("#535353", "#ffffff", "#000000", "#d6d6d6", "#8b8b8b", "#464646", "#000000", "#ffe7a2", "#fbca5a", "#5e5e5e", "#ff9a2e", false),
        make("#d0d4dd", "#353535", "#353535", "#e9ebee", "#a5acb5", "#4c535c", "#202020", "#ffe7a2", "#fbca5a", "#bcc1c9", "#ff9a2e", false),
        make("#c8d7e5", "#2e4968", "#2e4968", "#e3ebf3", "#9fb5cc", "#3f5f82", "#1e3350", "#ffe7a2", "#fbca5a", "#a9bdd1", "#ff9a2e", false)},
        m_theme));
}

Office2010Style::Office2010Style() { setObjectName(QStringLiteral("office2010")); }
RibbonTheme Office2010Style::ribbonTheme() const
{
    return withAccent(pick({
        make("#464646", "#ffffff", "#1e1e1e", "#e3e3e3", "#9a9a9a", "#3c3c3c", "#1e1e1e", "#fde286", "#f8c84d", "#6e6e6e", "#3d6ab4", false),
        make("#dfe9f5", "#1e395b", "#1e395b", "#f0f6fd", "#a7bad4", "#3c5e8a", "#1e395b", "#fde286", "#f8c84d", "#b9cde5", "#2d64b5", false),
        make("#f0f1f2", "#3b3b3b", "#3b3b3b", "#fafafa", "#b9bcc1", "#54575c", "#1e1e1e", "#fde286", "#f8c84d", "#c9ccd1", "#5a5a5a", false)},
        m_theme));
}

Office2013Style::Office2013Style() { setObjectName(QStringLiteral("office2013")); }
RibbonTheme Office2013Style::ribbonTheme() const
{
    // The active caption equals the accent in these themes and the tab row does not, so a custom
    // accent recolours the caption and leaves the row as it is.
    return withAccent(pick({
        make("#ffffff", "#444444", "#2b579a", "#ffffff", "#d4d4d4", "#666666", "#262626", "#d5e1f2", "#a3bde3", "#f0f0f0", "#2b579a", false),
        make("#f3f3f3", "#444444", "#2b579a", "#f8f8f8", "#c6c6c6", "#666666", "#262626", "#d5e1f2", "#a3bde3", "#e3e3e3", "#2b579a", false),
        make("#dedede", "#444444", "#2b579a", "#f3f3f3", "#ababab", "#5c5c5c", "#262626", "#d5e1f2", "#a3bde3", "#c6c6c6", "#2b579a", false)},
        m_theme));
}

Office2016Style::Office2016Style() { setObjectName(QStringLiteral("office2016")); }
RibbonTheme Office2016Style::ribbonTheme() const
{
    // A custom accent recolours both the tab row and the active caption in theme 0, only the
    // caption in theme 1, and neither in themes 2 and 3.
    return withAccent(pick({
        make("#2b579a", "#ffffff", "#2b579a", "#f3f3f3", "#d5d5d5", "#666666", "#262626", "#dcdcdc", "#c5c5c5", "#e6e6e6", "#2b579a", false),
        make("#ffffff", "#444444", "#2b579a", "#ffffff", "#d5d5d5", "#666666", "#262626", "#dcdcdc", "#c5c5c5", "#f0f0f0", "#2b579a", false),
        make("#444444", "#f0f0f0", "#262626", "#b2b2b2", "#8a8a8a", "#262626", "#262626", "#cfcfcf", "#a0a0a0", "#6a6a6a", "#2b579a", false),
        make("#262626", "#e0e0e0", "#ffffff", "#444444", "#5c5c5c", "#c8c8c8", "#f0f0f0", "#5a5a5a", "#6f6f6f", "#1e1e1e", "#2b579a", true)},
        m_theme));
}

Windows7ScenicStyle::Windows7ScenicStyle() { setObjectName(QStringLiteral("windows7scenic")); }
RibbonTheme Windows7ScenicStyle::ribbonTheme() const
{
    // There is a single theme here and m_theme is not read, so setTheme() repaints with the same
    // colours.
    return make("#dfe9f5", "#1e395b", "#1e395b", "#f5f6f7", "#b6bac0", "#4a5a6e", "#1e1e1e", "#e1ecfa", "#c2d9f5",
                "#c4d2e3", "#1960b2", false);
}

VisualStudio2019Style::VisualStudio2019Style() { setObjectName(QStringLiteral("visualstudio2019")); }
RibbonTheme VisualStudio2019Style::ribbonTheme() const
{
    // The last argument is set by hand, not worked out from the page colour. It must suit the
    // page, because polish() takes light text and a darkened input background from it.
    return pick({
        make("#cfd6e5", "#1e1e1e", "#0e639c", "#eef0f7", "#b4bccf", "#4d5566", "#1e1e1e", "#fdf4bf", "#ffe8a6", "#293955", "#007acc", false),
        make("#2d2d30", "#d0d0d0", "#ffffff", "#3f3f46", "#555559", "#b0b0b0", "#f1f1f1", "#505056", "#007acc", "#1e1e1e", "#007acc", true),
        make("#eeeef2", "#1e1e1e", "#0e639c", "#f5f5f5", "#cccedb", "#555555", "#1e1e1e", "#c9def5", "#007acc", "#e6e7ed", "#007acc", false)},
        m_theme);
}

AdobePhotoshopStyle::AdobePhotoshopStyle() { setObjectName(QStringLiteral("adobephotoshop")); }
RibbonTheme AdobePhotoshopStyle::ribbonTheme() const
{
    // Themes 2 and 3 are the dark ones. In theme 2 the page grey of 83 gives input fields a
    // background of about 64, with text at 230.
    return pick({
        make("#b8b8b8", "#1a1a1a", "#000000", "#d6d6d6", "#9c9c9c", "#333333", "#1a1a1a", "#c4c4c4", "#a8a8a8", "#a0a0a0", "#2d8ceb", false),
        make("#8a8a8a", "#f0f0f0", "#111111", "#b8b8b8", "#7c7c7c", "#222222", "#111111", "#a9a9a9", "#959595", "#777777", "#2d8ceb", false),
        make("#424242", "#d8d8d8", "#ffffff", "#535353", "#3a3a3a", "#c8c8c8", "#eeeeee", "#626262", "#747474", "#282828", "#2d8ceb", true),
        make("#262626", "#c8c8c8", "#ffffff", "#323232", "#1e1e1e", "#bcbcbc", "#eeeeee", "#464646", "#5a5a5a", "#1a1a1a", "#2d8ceb", true)},
        m_theme);
}

} // namespace Qtitan
