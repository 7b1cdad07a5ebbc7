/*
 * Builds the dialog from its form and gathers the form's numbered widgets into arrays, so that the
 * rest of the program reaches a channel's splitter and views by slot index.
 */
#include "ProfileView.h"
#include "OutputView.h"
#include "QWaveView.h"
#include "ui_ProfileView.h"

ProfileView::ProfileView(QWidget *parent) : QDialog(parent), ui(new Ui::ProfileView)
{
    ui->setupUi(this);
    // setWindowFlags() replaces the whole set, so Qt::Dialog has to be named again beside the
    // buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    m_splitter = ui->splitter;
    // Position decides the slot: the widgets numbered 1 are slot 0. The three lists must keep the
    // same order, or a slot would mix widgets of different channels.
    QSplitter *const splitters[SlotCount] = {ui->splitter_1, ui->splitter_2, ui->splitter_3,
                                             ui->splitter_4, ui->splitter_5, ui->splitter_6};
    QWaveView *const waves[SlotCount] = {ui->widget_waveview1, ui->widget_waveview2, ui->widget_waveview3,
                                         ui->widget_waveview4, ui->widget_waveview5, ui->widget_waveview6};
    OutputView *const outputs[SlotCount] = {ui->widget_outputview1, ui->widget_outputview2,
                                            ui->widget_outputview3, ui->widget_outputview4,
                                            ui->widget_outputview5, ui->widget_outputview6};
    for (int i = 0; i < SlotCount; ++i) {
        m_channelSplitters[i] = splitters[i];
        m_waveViews[i] = waves[i];
        m_outputViews[i] = outputs[i];
    }
}

// Frees only the form object; the widgets are children of the dialog and go with it.
ProfileView::~ProfileView() { delete ui; }

QSplitter *ProfileView::channelSplitter(int slot) const
{
    return slot >= 0 && slot < SlotCount ? m_channelSplitters[slot] : nullptr;
}

QWaveView *ProfileView::waveView(int slot) const
{
    return slot >= 0 && slot < SlotCount ? m_waveViews[slot] : nullptr;
}

OutputView *ProfileView::outputView(int slot) const
{
    return slot >= 0 && slot < SlotCount ? m_outputViews[slot] : nullptr;
}
