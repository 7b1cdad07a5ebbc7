/*
 * Offers two ways to flip a profile and turns the choice into one processing step per channel. The
 * radio button ids 0 and 1 are the very values kept in m_flipType, so buttons, stored state and
 * step type share one numbering.
 */
#include "ProfileRevDialog.h"
#include "ui_ProfileRevDialog.h"

#include "core/QProcessParam.h"
#include "document/GRDView.h"

#include <QButtonGroup>

ProfileRevDialog::ProfileRevDialog(QWidget *parent) : ProcessDialog(parent), ui(new Ui::ProfileRevDialog)
{
    ui->setupUi(this);
    setCommonWidgets(nullptr, nullptr, ui->pushButton_apply, ui->pushButton_confirm, ui->pushButton_cancel);
    m_group = new QButtonGroup(this);
    m_group->addButton(ui->radioButton_profile, 0);
    m_group->addButton(ui->radioButton_polarity, 1);
    connect(m_group, &QButtonGroup::idClicked, this, &ProfileRevDialog::onTypeChanged);
    // onTypeChanged ignores clicks while this is set; setGrdView clears it at its end.
    updating = true;
}

ProfileRevDialog::~ProfileRevDialog()
{
    delete ui;
}

void ProfileRevDialog::setGrdView(GRDView *view)
{
    if (bindGrdView(view, tr("剖面翻转 - ")) && view) {
        loadDefaultParams();
        showParams();
    }
    updating = false;
}

void ProfileRevDialog::loadDefaultParams() { m_flipType = 0; }

void ProfileRevDialog::showParams(int)
{
    // Restored rather than cleared, so that a call made while the guard is already up leaves it
    // up.
    const bool was = updating;
    updating = true;
    (m_flipType != 0 ? ui->radioButton_polarity : ui->radioButton_profile)->setChecked(true);
    updating = was;
}

void ProfileRevDialog::onTypeChanged(int id)
{
    if (updating)
        return;
    m_flipType = id;
}

void ProfileRevDialog::setProcessParam(QProcessParam *step)
{
    if (!step)
        return;
    // Any type other than ReverseTraces selects the polarity flip.
    m_flipType = step->type() == StepType::ReverseTraces ? 0 : 1;
    showParams();
}

QList<QProcessParam *> ProfileRevDialog::processParams()
{
    QList<QProcessParam *> steps;
    const qint32 type = m_flipType == 0 ? StepType::ReverseTraces : StepType::ReversePolarity;
    for (int c = 0; c < chanCount(); ++c)
        steps.append(newStep(type, c, nullptr));
    return steps;
}
