// Small screens: the status strip and the tool panel fit a document window
// of a 1366 x 768 screen with the map pane shown.
#include "GRDView.h"
#include "ui_GRDView.h"

#include "interpretation/QToolWidget.h"
#include "reports/ReportFormat.h"
#include "views/QWaveView.h"
#include "views/ProfileView.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <cmath>

namespace {
// Room around a field's text, so that no letter touches its neighbour.
const int FieldPad = 4;
// Narrower than this the data folder is left out.
const int FolderLeastWidth = 80;

// The text with every digit made the font's widest: as wide as any number
// of as many digits can read.
QString widestDigits(const QString &text, const QFontMetrics &fm)
{
    QChar widest = QLatin1Char('0');
    for (char d = '1'; d <= '9'; ++d)
        if (fm.horizontalAdvance(QLatin1Char(d)) > fm.horizontalAdvance(widest))
            widest = QLatin1Char(d);
    QString out = text;
    for (QChar &ch : out)
        if (ch.isDigit())
            ch = widest;
    return out;
}

// The widest line of a text.
int linesWidth(const QFontMetrics &fm, const QString &text)
{
    int w = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        w = qMax(w, fm.horizontalAdvance(line));
    return w;
}
} // namespace

void GRDView::sizeStatusFields()
{
    m_alongTrackMinWidth = ui->widget_alongtrack->minimumWidth();
    // The strip fits itself to the window (fitStatusStrip); it holds the
    // window only as wide as its most compact form needs.
    ui->widget_status->setSizePolicy(QSizePolicy::Ignored, ui->widget_status->sizePolicy().verticalPolicy());
    ui->widget_status->installEventFilter(this);
    m_readoutRow = new QHBoxLayout;
    m_readoutRow->setSpacing(ui->horizontalLayout->spacing());
    m_readoutRow->setContentsMargins(ui->horizontalLayout->contentsMargins());
    m_readoutRow->addStretch(1); // the readouts stay on the right
    ui->verticalLayout_2->addLayout(m_readoutRow);
    fitStatusStrip();
}

QList<QLabel *> GRDView::statusReadouts() const
{
    return {ui->label_statusscanindex, ui->label_statusscanlenpos, ui->label_statustimewnd,
            ui->label_statusdeep,      ui->label_statusvalue,     ui->label_statusmark};
}

QStringList GRDView::widestStatusTexts() const
{
    const int n = m_files.isEmpty() ? 1 : m_chanCount;
    const int scans = qMax(1, maxScanCount());
    int samples = 1;
    QString time, depth;
    bool ground = false;
    for (int c = 0; c < n; ++c) {
        const QWaveView *v = waveView(c);
        samples = qMax(samples, v->scanLen());
        const QString t = QString::number(double(v->timeWnd()), 'f', 2);
        const QString d = QString::number(double(std::fabs(v->maxDepth())), 'f', 2);
        time = t.size() > time.size() ? t : time;
        depth = d.size() > depth.size() ? d : depth;
        ground = ground || (m_groundLayers[c].isVisible() && !m_groundLayers[c].curve().isEmpty());
    }

    QString position;
    switch (horRulerUnit()) {
    case 7:
        position = tr("道号:%1").arg(scans);
        break;
    case 8: {
        const float inter = m_headers[0].scanInter();
        const double spacing = inter < 1e-6f ? 0.05 : double(inter) * 0.01;
        position = tr("距离:") + QString::asprintf("%.2fm", spacing * (scans - 1));
        break;
    }
    case 9: {
        // Both ends, and as many kilometre digits as the farther with centimetres.
        QStringList ends;
        for (int c = 0; c < n; ++c) {
            const QString prefix = m_headers[c].pegType().isEmpty() ? QStringLiteral("K") : m_headers[c].pegType();
            const double b = pegAtScan(0, c), e = pegAtScan(qMax(0, m_scanCount[c] - 1), c);
            const double far = qMax(std::fabs(b), std::fabs(e));
            const double sign = b < 0 || e < 0 ? -1 : 1;
            ends << formatPeg(b, prefix) << formatPeg(e, prefix)
                 << formatPeg(sign * (std::trunc(far / 1000) * 1000 + 0.5), prefix);
        }
        position = tr("桩号:") + ends.join(QLatin1Char('\n') + tr("桩号:"));
        break;
    }
    default:
        break;
    }
    QString marks = tr("标记:") + QString::number(scans);
    for (int c = 0; c < MaxChannels; ++c)
        if (m_markScan[c]) { // the field tells how far the marks are read
            marks += QLatin1Char('\n') + tr("读取标记…%1%").arg(100);
            break;
        }
    QString deep = tr("深度:") + depth + QStringLiteral("m");
    if (ground) // above the ground the depth is negative
        deep += QLatin1Char('\n') + tr("深度(地面):") + QLatin1Char('-') + depth + QStringLiteral("m");
    return {position,
            tr("点数:%1").arg(samples),
            tr("时间:") + time + QStringLiteral("ns"),
            deep,
            tr("振幅:") + QString::number(-32768),
            marks};
}

void GRDView::fitStatusStrip()
{
    QWidget *strip = ui->widget_status;
    QHBoxLayout *row = ui->horizontalLayout;
    if (!m_readoutRow)
        return; // still being built
    const QFontMetrics fm = ui->label_statusscanindex->fontMetrics();
    const int spacing = row->spacing();
    const int margins = row->contentsMargins().left() + row->contentsMargins().right();

    // The readouts: each as wide as its widest text (a text of two lines
    // stands for two texts the field may show).
    const QList<QLabel *> readouts = statusReadouts();
    const QStringList widest = widestStatusTexts();
    int readoutWidth = -spacing;
    for (int i = 0; i < readouts.size(); ++i) {
        const int w = linesWidth(fm, widestDigits(widest.at(i), fm)) + FieldPad;
        readouts.at(i)->setFixedWidth(w);
        readoutWidth += w + spacing;
    }

    // The geographic position, on one line or latitude under longitude.
    QLabel *lonLat = ui->label_statuslonlat;
    const bool lonLatShown = !lonLat->isHidden();
    const QString lon = tr("经度:"), lat = tr("    纬度:");
    const QString anyLon = QStringLiteral("-888.88888888"), anyLat = QStringLiteral("-88.88888888");
    const int oneLine = linesWidth(fm, widestDigits(lon + anyLon + lat + anyLat, fm)) + FieldPad;
    const int twoLines = linesWidth(fm, widestDigits(lon + anyLon + QLatin1Char('\n') + lat.trimmed() + anyLat, fm)) + FieldPad;

    const int gain = ui->horizontalLayout_showplus->minimumSize().width();
    // Width a row needs without the data folder.
    auto need = [&](int lonLatWidth, int barWidth, bool withReadouts) {
        return margins + (lonLatShown ? lonLatWidth + spacing : 0) + gain + spacing + barWidth
            + (withReadouts ? spacing + readoutWidth : 0);
    };
    const int room = strip->width();
    const int bar = m_alongTrackMinWidth, leastBar = qMin(AlongTrackLeastWidth, bar);
    bool below = false, folded = false;
    int barWidth = bar;
    if (need(oneLine, bar, true) > room) {
        folded = lonLatShown;
        if (need(twoLines, leastBar, true) <= room) {
            barWidth = qBound(leastBar, room - need(twoLines, 0, true), bar);
        } else {
            below = true;
            folded = lonLatShown && need(oneLine, bar, false) > room;
            barWidth = qBound(leastBar, room - need(folded ? twoLines : oneLine, 0, false), bar);
        }
    }
    const int lonLatWidth = folded ? twoLines : oneLine;
    lonLat->setFixedWidth(lonLatWidth);
    if (!m_statusLon.isEmpty())
        lonLat->setText(lon + m_statusLon + (folded ? QLatin1Char('\n') + lat.trimmed() : lat) + m_statusLat);
    ui->widget_alongtrack->setMinimumWidth(barWidth);

    if (below != m_readoutsBelow) {
        m_readoutsBelow = below;
        QHBoxLayout *to = below ? m_readoutRow : row;
        for (QLabel *l : readouts) {
            (below ? row : m_readoutRow)->removeWidget(l);
            to->addWidget(l);
        }
    }

    // The data folder takes the room left, cut in the middle.
    QLabel *folder = ui->label_statusleft;
    const int folderRoom = qMin(room - need(lonLatWidth, barWidth, !below) - spacing, folder->maximumWidth());
    const int folderWant = fm.horizontalAdvance(m_dataDir) + FieldPad;
    const int folderWidth = qMin(folderRoom, folderWant);
    folder->setVisible(!m_dataDir.isEmpty() && folderWidth >= qMin(FolderLeastWidth, folderWant));
    folder->setMinimumWidth(qMax(0, folderWidth)); // at most as wide as the form has it
    folder->setText(folderWant <= folderWidth ? m_dataDir
                                              : fm.elidedText(m_dataDir, Qt::ElideMiddle, folderWidth - FieldPad));
    folder->setToolTip(m_dataDir);

    // The window is held as wide as the strip at its most compact: the
    // readouts on a row of their own.
    strip->setMinimumWidth(qMax(margins + readoutWidth, need(twoLines, leastBar, false)));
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
