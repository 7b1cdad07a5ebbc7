/*
 * Edits up to three reference lines of the current channel, each shown both as a depth and as a
 * time. setGrdView loads the lines from the document, the paired boxes then update each other in
 * proportion, and confirm turns the times back into sample positions. m_updating marks changes
 * made by the code, so that they do not set off another conversion. Nothing is written to the
 * document before confirm.
 */
#include "RefLineDialog.h"
#include "ui_RefLineDialog.h"

#include "document/DocumentBinding.h"
#include "document/GRDView.h"

#include <cmath>

RefLineDialog::RefLineDialog(QWidget *parent) : QDialog(parent), ui(new Ui::RefLineDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    m_depthBoxes[0] = ui->doubleSpinBox_deep1;
    m_depthBoxes[1] = ui->doubleSpinBox_deep2;
    m_depthBoxes[2] = ui->doubleSpinBox_deep3;
    m_timeBoxes[0] = ui->doubleSpinBox_timewnd1;
    m_timeBoxes[1] = ui->doubleSpinBox_timewnd2;
    m_timeBoxes[2] = ui->doubleSpinBox_timewnd3;
    m_lineChecks[0] = ui->checkBox_1;
    m_lineChecks[1] = ui->checkBox_2;
    m_lineChecks[2] = ui->checkBox_3;
}

RefLineDialog::~RefLineDialog() { delete ui; }

double RefLineDialog::maxDepthCm() const
{
    // Metres to centimetres; 0 without a document, which the converters treat as nothing to scale
    // by.
    return m_grdView ? double(m_grdView->maxDepth(m_grdView->curChan())) * 100 : 0;
}

double RefLineDialog::timeWnd() const { return m_grdView ? double(m_grdView->timeWnd(m_grdView->curChan())) : 0; }

int RefLineDialog::scanLen() const { return m_grdView ? m_grdView->scanLen(m_grdView->curChan()) : 0; }

void RefLineDialog::setGrdView(GRDView *view)
{
    m_updating = true;
    docbinding::rebind(m_grdView, view, this, [this] {
        if (isVisible())
            reject();
    });
    if (!view) {
        m_updating = false;
        return;
    }
    QList<int> lines;
    const int used = view->refLines(&lines, view->curChan());
    const float depth = float(maxDepthCm()), tw = float(timeWnd());
    const int n = qMax(1, scanLen());
    for (int k = 0; k < 3; ++k) {
        // Missing lines start at sample 0.
        const int pos = lines.value(k, 0);
        m_depthBoxes[k]->setRange(0, depth);
        m_timeBoxes[k]->setRange(0, tw);
        // Samples count from 0 but are shown as pos + 1: with 512 samples and a 100 ns window,
        // sample 255 shows as 50 ns.
        m_depthBoxes[k]->setValue(double(float(pos + 1) * depth / float(n)));
        m_timeBoxes[k]->setValue(double(float(pos + 1) * tw / float(n)));
        m_shownLines[k] = pos;
        // Read back after the box has rounded it, so that the exact comparison on confirm works.
        m_shownTimes[k] = m_timeBoxes[k]->value();
        // The first line is ticked even when the channel has none.
        m_lineChecks[k]->setChecked(k < qMax(1, used));
    }
    m_updating = false;
    setWindowTitle(tr("参考标线 - ") + view->profileName());
}

void RefLineDialog::depthChanged(int line, double cm)
{
    const double depth = maxDepthCm();
    if (m_updating || depth <= 0)
        return;
    // Without the guard the time box would answer with its rounded value and alter the depth being
    // typed. At 500 cm and 100 ns, 250 cm gives 50 ns.
    m_updating = true;
    m_timeBoxes[line]->setValue(cm / depth * timeWnd());
    m_updating = false;
}

void RefLineDialog::timeChanged(int line, double ns)
{
    const double tw = timeWnd();
    if (m_updating || tw <= 0)
        return;
    m_updating = true;
    m_depthBoxes[line]->setValue(ns / tw * maxDepthCm());
    m_updating = false;
}

void RefLineDialog::on_doubleSpinBox_deep1_valueChanged(double value) { depthChanged(0, value); }
void RefLineDialog::on_doubleSpinBox_timewnd1_valueChanged(double value) { timeChanged(0, value); }
void RefLineDialog::on_doubleSpinBox_deep2_valueChanged(double value) { depthChanged(1, value); }
void RefLineDialog::on_doubleSpinBox_timewnd2_valueChanged(double value) { timeChanged(1, value); }
void RefLineDialog::on_doubleSpinBox_deep3_valueChanged(double value) { depthChanged(2, value); }
void RefLineDialog::on_doubleSpinBox_timewnd3_valueChanged(double value) { timeChanged(2, value); }

void RefLineDialog::on_pushButton_confirm_clicked()
{
    if (!m_grdView) {
        reject();
        return;
    }
    const double tw = timeWnd();
    const int n = scanLen();
    QList<int> lines;
    for (int k = 0; k < 3; ++k) {
        if (!m_lineChecks[k]->isChecked())
            continue;
        const double t = m_timeBoxes[k]->value();
        int pos;
        // Converting an untouched time could shift the line: with 512 samples and 100 ns, sample
        // 99 shows as 19.53, which converts to 98.99 and is cut to 98.
        if (t == m_shownTimes[k])
            pos = m_shownLines[k]; // left as shown: the line stays where it is
        else
            pos = tw > 0 ? qMax(0, int(t / tw * n - 1)) : 0;
        lines << pos;
    }
    m_grdView->setRefLines(lines, m_grdView->curChan());
    accept();
}

void RefLineDialog::on_pushButton_cancel_clicked() { reject(); }

GRDView *RefLineDialog::grdView() const { return m_grdView.data(); }
