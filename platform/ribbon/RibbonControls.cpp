/*
 * Implements the controls that sit in a ribbon group: tool buttons, hosts for a single widget such
 * as a combo box or slider, and tool bars that stack several rows. Sizes are counted in text rows
 * of kRowHeight pixels, and the rowSpan() methods report how many of them, from one to three, a
 * control needs. A button changes its form when a group size is applied to it, looking up the size
 * definition kept for that size. Widget hosts take their icon and caption from the default action
 * and follow its changes. A tool bar wraps each added widget in such a host and rebuilds its whole
 * layout after every addition.
 */
#include "RibbonControls.h"
#include "RibbonGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace Qtitan {

// Height of one row in pixels; a large button takes three of them, 72 pixels.
static const int kRowHeight = 24;

namespace {
// A tool button whose large form is wide enough for its whole caption.
class RibbonToolButton : public QToolButton {
public:
    explicit RibbonToolButton(QWidget *parent) : QToolButton(parent) {}
    QSize sizeHint() const override
    {
        // The width is the wider of icon and caption plus 14 pixels, and 10 more with a menu. A 32
        // pixel icon over a 50 pixel caption with a menu asks for at least 74. Ampersands are
        // taken out before measuring, because a mnemonic marker is not drawn as a character.
        QSize size = QToolButton::sizeHint();
        if (toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
            QString caption = text();
            caption.remove(QLatin1Char('&'));
            int w = qMax(iconSize().width(), fontMetrics().horizontalAdvance(caption)) + 14;
            if (menu() || (defaultAction() && defaultAction()->menu()))
                w += 10;
            size.setWidth(qMax(size.width(), w));
        }
        return size;
    }
    // The minimum equals the hint so that a layout cannot squeeze the button until its caption is
    // cut.
    QSize minimumSizeHint() const override { return sizeHint(); }
};
} // namespace

RibbonControl::RibbonControl(RibbonGroup *parentGroup) : QWidget(parentGroup) {}

// Walks up the parents on each call, so a control nested in a tool bar still finds the group
// around it, and a moved control finds its new one. Returns null outside any group.
RibbonGroup *RibbonControl::parentGroup() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *g = qobject_cast<RibbonGroup *>(w))
            return g;
    return nullptr;
}

// Definitions are made on first request and cached per size, so a change made to a returned
// definition is seen by later lookups. A new one starts with the large image for GroupLarge and
// the small image for every other size.
RibbonControlSizeDefinition *RibbonControl::sizeDefinition(RibbonControlSizeDefinition::GroupSize size) const
{
    auto it = m_sizeDefinitions.find(int(size));
    if (it != m_sizeDefinitions.end())
        return it.value();
    auto *def = new RibbonControlSizeDefinition(const_cast<RibbonControl *>(this));
    def->setImageSize(size == RibbonControlSizeDefinition::GroupLarge ? RibbonControlSizeDefinition::ImageLarge
                                                                      : RibbonControlSizeDefinition::ImageSmall);
    m_sizeDefinitions.insert(int(size), def);
    return def;
}

void RibbonControl::setDefaultAction(QAction *action)
{
    m_defaultAction = action;
}

// --- buttons ----------------------------------------------------------------

RibbonButtonControl::RibbonButtonControl(RibbonGroup *parentGroup) : RibbonControl(parentGroup)
{
    m_button = new RibbonToolButton(this);
    m_button->setAutoRaise(true);
    m_button->setFocusPolicy(Qt::NoFocus);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_button);
    // Has to come last, since it goes on to applyGroupSize(), which works on m_button.
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void RibbonButtonControl::setDefaultAction(QAction *action)
{
    RibbonControl::setDefaultAction(action);
    m_button->setDefaultAction(action);
}

// Stores the wanted style and shows it in its large form at once; a smaller group size applied
// earlier must be applied again afterwards.
void RibbonButtonControl::setToolButtonStyle(Qt::ToolButtonStyle style)
{
    m_style = style;
    applyGroupSize(RibbonControlSizeDefinition::GroupLarge);
}

// Reads the style the button has now, not the wanted m_style, so a large button that was reduced
// counts as one row.
int RibbonButtonControl::rowSpan() const
{
    return m_button->toolButtonStyle() == Qt::ToolButtonTextUnderIcon ? 3 : 1;
}

// Derives the button's look from m_style without altering it, so going back to GroupLarge restores
// the full form. For a text-under-icon button, GroupLarge gives a 32 pixel icon over three rows; a
// smaller size whose definition has the small image gives a 16 pixel icon with text beside it in
// one row.
void RibbonButtonControl::applyGroupSize(RibbonControlSizeDefinition::GroupSize size)
{
    const bool large = m_style == Qt::ToolButtonTextUnderIcon;
    Qt::ToolButtonStyle style = m_style;
    int icon = large ? 32 : 16;
    // The simplified ribbon has a single line, so text never goes under the icon. A large button
    // gets a 24 pixel icon only if its definition for this size asks for the large image; by
    // default it gets 16.
    if (size == RibbonControlSizeDefinition::GroupSimplified) {
        style = Qt::ToolButtonTextBesideIcon;
        icon = large && sizeDefinition(size)->imageSize() == RibbonControlSizeDefinition::ImageLarge ? 24 : 16;
    } else if (large && size != RibbonControlSizeDefinition::GroupLarge &&
               sizeDefinition(size)->imageSize() != RibbonControlSizeDefinition::ImageLarge) {
        style = Qt::ToolButtonTextBesideIcon;
        icon = 16;
    }
    m_button->setToolButtonStyle(style);
    m_button->setIconSize(QSize(icon, icon));
    if (style == Qt::ToolButtonTextUnderIcon) {
        m_button->setMinimumSize(44, 3 * kRowHeight);
        m_button->setMaximumHeight(3 * kRowHeight);
        m_button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    } else {
        // The zero width clears the 44 pixel minimum that the large form may have left behind.
        m_button->setMinimumSize(0, kRowHeight);
        m_button->setMaximumHeight(size == RibbonControlSizeDefinition::GroupSimplified ? 32 : kRowHeight);
        m_button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    updateGeometry();
}

// --- widget hosts -----------------------------------------------------------

RibbonWidgetControl::RibbonWidgetControl(RibbonGroup *parentGroup, bool ignoreActionSettings)
    : RibbonControl(parentGroup), m_ignoreActionSettings(ignoreActionSettings)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(2, 0, 2, 0);
    m_layout->setSpacing(4);
    m_icon = new QLabel(this);
    m_caption = new QLabel(this);
    m_icon->hide();
    m_caption->hide();
    m_layout->addWidget(m_icon);
    m_layout->addWidget(m_caption);
}

// Takes over the widget by reparenting it and disposes of the previous one. Passing the current
// widget again does nothing, which keeps it from being deleted; passing null leaves the host
// empty.
void RibbonWidgetControl::setContentWidget(QWidget *widget)
{
    if (m_content == widget)
        return;
    if (m_content) {
        m_layout->removeWidget(m_content);
        // Deferred deletion lets the old widget be replaced from within one of its own signals.
        m_content->deleteLater();
    }
    m_content = widget;
    if (widget) {
        widget->setParent(this);
        m_layout->addWidget(widget);
        widget->show();
    }
    updateGeometry();
}

void RibbonWidgetControl::setDefaultAction(QAction *action)
{
    // Drops the link to the old action, so its later changes no longer reach this caption and
    // setting the same action twice does not connect it twice.
    if (m_defaultAction)
        disconnect(m_defaultAction, nullptr, this, nullptr);
    RibbonControl::setDefaultAction(action);
    if (action)
        connect(action, &QAction::changed, this, &RibbonWidgetControl::updateCaption);
    updateCaption();
}

void RibbonWidgetControl::updateCaption()
{
    // A button that shows the caption action itself needs no caption beside it.
    auto *button = qobject_cast<QToolButton *>(m_content);
    if (m_ignoreActionSettings || !m_defaultAction || (button && button->defaultAction() == m_defaultAction)) {
        m_icon->hide();
        m_caption->hide();
        return;
    }
    const QIcon icon = m_defaultAction->icon();
    m_icon->setPixmap(icon.pixmap(16, 16));
    m_icon->setVisible(!icon.isNull());
    m_caption->setText(m_defaultAction->text());
    m_caption->setVisible(!m_defaultAction->text().isEmpty());
    // The content's own tool tip wins; the action's is set on the host only when the content has
    // none.
    if (!m_defaultAction->toolTip().isEmpty() && m_content && m_content->toolTip().isEmpty())
        setToolTip(m_defaultAction->toolTip());
}

int RibbonWidgetControl::rowSpan() const
{
    // The explicit minimum height is included because sizeHint() does not reflect it. Up to 28
    // pixels count as one row, the 4 extra pixels allowing for widgets slightly taller than a row;
    // 40 gives two rows and 60 gives three.
    const int h = m_content ? qMax(m_content->minimumHeight(), m_content->sizeHint().height()) : 0;
    return h > 2 * kRowHeight ? 3 : (h > kRowHeight + 4 ? 2 : 1);
}

RibbonComboBoxControl::RibbonComboBoxControl(RibbonGroup *parentGroup) : RibbonWidgetControl(parentGroup)
{
    setContentWidget(new QComboBox);
}

QComboBox *RibbonComboBoxControl::widget() const { return qobject_cast<QComboBox *>(m_content); }

RibbonSpinBoxControl::RibbonSpinBoxControl(RibbonGroup *parentGroup) : RibbonWidgetControl(parentGroup)
{
    setContentWidget(new QSpinBox);
}

QSpinBox *RibbonSpinBoxControl::widget() const { return qobject_cast<QSpinBox *>(m_content); }

RibbonCheckBoxControl::RibbonCheckBoxControl(const QString &text, RibbonGroup *parentGroup)
    : RibbonWidgetControl(parentGroup, true)
{
    // The check box carries its own text, so the base was told to ignore the action's icon and
    // text, which would otherwise appear beside it.
    setContentWidget(new QCheckBox(text));
}

QCheckBox *RibbonCheckBoxControl::widget() const { return qobject_cast<QCheckBox *>(m_content); }

RibbonLabelControl::RibbonLabelControl(const QString &text, RibbonGroup *parentGroup)
    : RibbonWidgetControl(parentGroup, true)
{
    setContentWidget(new QLabel(text));
}

QLabel *RibbonLabelControl::widget() const { return qobject_cast<QLabel *>(m_content); }

// --- slider pane -------------------------------------------------------------

RibbonSliderPane::RibbonSliderPane(QWidget *parent) : QWidget(parent)
{
    m_slider = new QSlider(Qt::Horizontal, this);
    m_down = new QToolButton(this);
    m_up = new QToolButton(this);
    m_down->setText(QStringLiteral("-"));
    m_up->setText(QStringLiteral("+"));
    for (QToolButton *b : {m_down, m_up}) {
        b->setAutoRaise(true);
        b->setAutoRepeat(true);
        b->setFixedSize(16, 16);
        b->setFocusPolicy(Qt::NoFocus);
        // Explicitly hidden, the buttons stay out of sight when the pane is shown, until
        // setScrollButtons(true).
        b->hide();
    }
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(1);
    lay->addWidget(m_down);
    lay->addWidget(m_slider, 1);
    lay->addWidget(m_up);
    // Auto-repeat makes a held button click again and again, one step each time. The position is
    // clamped: at 95 in a range of 0 to 100 with a step of 10, the plus button stops at 100.
    connect(m_down, &QToolButton::clicked, this, [this] { setSliderPosition(sliderPosition() - singleStep()); });
    connect(m_up, &QToolButton::clicked, this, [this] { setSliderPosition(sliderPosition() + singleStep()); });
    connect(m_slider, &QSlider::valueChanged, this, &RibbonSliderPane::valueChanged);
    connect(m_slider, &QSlider::sliderMoved, this, &RibbonSliderPane::sliderMoved);
}

void RibbonSliderPane::setScrollButtons(bool on)
{
    m_scrollButtons = on;
    m_down->setVisible(on);
    m_up->setVisible(on);
}

void RibbonSliderPane::setRange(int minimum, int maximum) { m_slider->setRange(minimum, maximum); }
void RibbonSliderPane::setMinimum(int minimum) { m_slider->setMinimum(minimum); }
void RibbonSliderPane::setMaximum(int maximum) { m_slider->setMaximum(maximum); }
int RibbonSliderPane::minimum() const { return m_slider->minimum(); }
int RibbonSliderPane::maximum() const { return m_slider->maximum(); }
void RibbonSliderPane::setSingleStep(int step)
{
    m_slider->setSingleStep(step);
    // The page step follows the single step, so a click in the slider's groove moves as far as a
    // click on a button.
    m_slider->setPageStep(step);
}
int RibbonSliderPane::singleStep() const { return m_slider->singleStep(); }
void RibbonSliderPane::setSliderPosition(int position)
{
    m_slider->setValue(qBound(m_slider->minimum(), position, m_slider->maximum()));
}
// Position and value are the same number here: both getters read the slider's value and both
// setters write it.
int RibbonSliderPane::sliderPosition() const { return m_slider->value(); }
int RibbonSliderPane::value() const { return m_slider->value(); }
void RibbonSliderPane::setValue(int value) { setSliderPosition(value); }

RibbonSliderPaneControl::RibbonSliderPaneControl(RibbonGroup *parentGroup) : RibbonWidgetControl(parentGroup)
{
    setContentWidget(new RibbonSliderPane);
}

RibbonSliderPane *RibbonSliderPaneControl::widget() const { return qobject_cast<RibbonSliderPane *>(m_content); }

// --- tool-bar rows -----------------------------------------------------------

RibbonToolBarControl::RibbonToolBarControl(RibbonGroup *parentGroup) : RibbonControl(parentGroup)
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 0, 2, 0);
    lay->setSpacing(0);
}

QAction *RibbonToolBarControl::addAction(const QIcon &icon, const QString &text, Qt::ToolButtonStyle style,
                                         QMenu *menu, QToolButton::ToolButtonPopupMode mode)
{
    // The control owns actions created here; the overload below leaves the ownership of a passed
    // action as it is.
    auto *action = new QAction(icon, text, this);
    addAction(action, style, menu, mode);
    return action;
}

void RibbonToolBarControl::addAction(QAction *action, Qt::ToolButtonStyle style, QMenu *menu,
                                     QToolButton::ToolButtonPopupMode mode)
{
    // The qualified call is needed because the overloads of this class hide QWidget::addAction().
    QWidget::addAction(action);
    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setDefaultAction(action);
    button->setToolButtonStyle(style);
    button->setIconSize(QSize(16, 16));
    button->setFixedHeight(kRowHeight);
    // The popup mode has effect only together with a menu. The button does not take ownership of
    // the menu.
    if (menu) {
        button->setMenu(menu);
        button->setPopupMode(mode);
    }
    m_items.append({action, button, false, false});
    relayout();
}

QAction *RibbonToolBarControl::addWidget(QWidget *widget)
{
    return addWidget(QIcon(), QString(), widget);
}

// The returned action drives the caption: changing its icon or text later updates the host through
// its changed signal.
QAction *RibbonToolBarControl::addWidget(const QIcon &icon, const QString &text, QWidget *widget)
{
    auto *action = new QWidgetAction(this);
    action->setIcon(icon);
    action->setText(text);
    QWidget::addAction(action);
    // The host's constructor accepts only a group as parent, so it is created without one and then
    // put into this tool bar.
    auto *host = new RibbonWidgetControl(nullptr);
    host->setParent(this);
    host->setDefaultAction(action);
    host->setContentWidget(widget);
    m_items.append({action, host, true, false});
    relayout();
    return action;
}

QAction *RibbonToolBarControl::addSeparator()
{
    // This action identifies the separator for widgetByAction(); unlike the others it is not added
    // to the widget's own action list.
    auto *action = new QAction(this);
    action->setSeparator(true);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(kRowHeight - 6);
    m_items.append({action, line, false, true});
    relayout();
    return action;
}

// For an added widget this returns the widget itself, not the host around it. The cast relies on
// isWidget being set only for items whose widget is a RibbonWidgetControl. An unknown action gives
// null.
QWidget *RibbonToolBarControl::widgetByAction(QAction *action) const
{
    for (const Item &it : m_items)
        if (it.action == action)
            return it.isWidget ? static_cast<RibbonWidgetControl *>(it.widget)->contentWidget() : it.widget;
    return nullptr;
}

// Counts rows by the same rules as relayout(), and the two must change together. Button, button,
// widget, separator, button gives three: the buttons share a row, the widget has its own, the
// separator opens none and the last button starts another. The result is held between 1 and 3, so
// an empty tool bar counts as one row, while relayout() itself sets no upper limit.
int RibbonToolBarControl::rowSpan() const
{
    int rows = 0;
    bool openRow = false;
    for (const Item &it : m_items) {
        if (it.isWidget) {
            ++rows;
            openRow = false;
        } else if (!openRow && !it.isSeparator) {
            ++rows;
            openRow = true;
        }
    }
    return qBound(1, rows, 3);
}

// Rebuilds all rows from m_items. Each widget gets a row to itself, and successive buttons and
// separators share one until the next widget closes it.
void RibbonToolBarControl::relayout()
{
    auto *lay = static_cast<QVBoxLayout *>(layout());
    // Deleting layout items leaves their widgets alive, so the same buttons and hosts can be
    // placed again below.
    while (QLayoutItem *item = lay->takeAt(0)) {
        if (QLayout *l = item->layout()) {
            while (QLayoutItem *inner = l->takeAt(0))
                delete inner;
        }
        delete item;
    }
    QHBoxLayout *row = nullptr;
    for (const Item &it : m_items) {
        if (it.isWidget) {
            auto *r = new QHBoxLayout;
            r->setSpacing(2);
            r->addWidget(it.widget);
            r->addStretch(1);
            lay->addLayout(r);
            // Closes the current row, so a button after this widget starts a new one below it.
            row = nullptr;
            continue;
        }
        if (!row) {
            if (it.isSeparator) {
                it.widget->hide(); // a rule that would open a row is dropped
                continue;
            }
            row = new QHBoxLayout;
            row->setSpacing(2);
            lay->addLayout(row);
        }
        row->addWidget(it.widget);
        it.widget->show();
    }
    // Button rows get their trailing stretch only now, when they are complete, to keep the buttons
    // at the left. Widget rows already end in a stretch and are passed over.
    for (int i = 0; i < lay->count(); ++i)
        if (auto *r = qobject_cast<QHBoxLayout *>(lay->itemAt(i)->layout()))
            if (r->count() && !r->itemAt(r->count() - 1)->spacerItem())
                r->addStretch(1);
    // Takes up the spare height below, so the rows stay together at the top.
    lay->addStretch(1);
    updateGeometry();
}

} // namespace Qtitan
