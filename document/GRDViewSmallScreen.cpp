// Small screens: the status strip and the tool panel fit a document window
// of a 1366 x 768 screen with the map pane shown.
#include "GRDView.h"
#include "ui_GRDView.h"

#include "interpretation/QToolWidget.h"
#include "views/ProfileView.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTimer>

void GRDView::sizeStatusFields()
{
    const struct {
        QLabel *label;
        QString longest;
    } fields[] = {
        {ui->label_statusscanlenpos, tr("点数:%1").arg(8192)},
        {ui->label_statustimewnd, tr("时间:") + QStringLiteral("9999.99ns")},
        {ui->label_statusdeep, tr("深度:") + QStringLiteral("999.99m")},
        {ui->label_statusvalue, tr("振幅:") + QStringLiteral("-32768")},
    };
    m_alongTrackMinWidth = ui->widget_alongtrack->minimumWidth();
    // The strip fits itself to the window (fitStatusStrip); it holds the
    // window only as wide as its most compact form needs.
    ui->widget_status->setSizePolicy(QSizePolicy::Ignored, ui->widget_status->sizePolicy().verticalPolicy());
    ui->widget_status->installEventFilter(this);
    for (const auto &f : fields) {
        const int need = f.label->fontMetrics().horizontalAdvance(f.longest) + 4;
        if (need > f.label->minimumWidth())
            f.label->setFixedWidth(need);
    }
}

void GRDView::fitStatusStrip()
{
    // The strip's layout wants at least the one-line position and the
    // along-track bar's own width; when that leaves too little room for the
    // rest, latitude goes under longitude, then the bar yields its room.
    // Worked out from the widths, so the strip is laid out once for it.
    QWidget *strip = ui->widget_status;
    QLabel *label = ui->label_statuslonlat;
    QWidget *bar = ui->widget_alongtrack;
    const QFontMetrics fm = label->fontMetrics();
    const bool counted = !label->isHidden();
    const int labelNow = counted ? label->minimumSizeHint().width() : 0;
    const int overhead = labelNow - (counted ? fm.size(0, label->text()).width() : 0);
    const int rest = strip->layout()->minimumSize().width() - labelNow - bar->minimumWidth() + m_alongTrackMinWidth;
    const int room = strip->width();

    QString text = label->text();
    int labelWidth = labelNow, leastLabelWidth = labelNow;
    if (!m_statusLon.isEmpty()) {
        const QString lon = tr("经度:") + m_statusLon;
        const QString lat = tr("    纬度:");
        const QString twoLines = lon + QLatin1Char('\n') + lat.trimmed() + m_statusLat;
        text = lon + lat + m_statusLat;
        labelWidth = overhead + fm.size(0, text).width();
        leastLabelWidth = overhead + fm.size(0, twoLines).width();
        if (counted && rest + labelWidth > room) {
            text = twoLines;
            labelWidth = leastLabelWidth;
        }
    }
    if (!counted)
        labelWidth = leastLabelWidth = 0;
    const int missing = rest + labelWidth - room;
    label->setText(text);
    bar->setMinimumWidth(missing > 0 ? qMax(AlongTrackLeastWidth, m_alongTrackMinWidth - missing) : m_alongTrackMinWidth);
    // The window is held as wide as the strip at its most compact.
    strip->setMinimumWidth(rest - m_alongTrackMinWidth + AlongTrackLeastWidth + leastLabelWidth);
}

void GRDView::fitToolPanel()
{
    if (!m_toolWidget || !m_profileView)
        return;
    // Moving the tools to other columns remakes their buttons: never while
    // one may be in the middle of a click (a tool's modal dialog, a pressed
    // button); try again shortly.
    if (QApplication::activeModalWidget() || QApplication::mouseButtons() != Qt::NoButton) {
        if (!m_toolPanelFitPending) {
            m_toolPanelFitPending = true;
            QTimer::singleShot(300, this, [this] {
                m_toolPanelFitPending = false;
                fitToolPanel();
            });
        }
        return;
    }
    const int room = m_profileView->height() - m_toolWidget->y() - 5;
    if (!m_toolWidget->fitHeight(room))
        return;
    if (!m_toolWidget->hideAction()->isChecked())
        applyToolMargins(true);
    // The bars give their new size only once their layouts have run: size
    // the panel and the views' margin again then.
    QTimer::singleShot(0, this, [this] {
        if (!m_toolWidget)
            return;
        m_toolWidget->adjustSize();
        if (!m_toolWidget->hideAction()->isChecked())
            applyToolMargins(true);
    });
}
