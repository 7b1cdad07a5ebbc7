/*
 * Drives the option widgets a subclass hands over as pointers and keeps a guarded link to the
 * profile view they describe. The subclass builds its form and calls setupShared first, because
 * bindView, the getters and the slots all go through m_w. bindView loads values only for a
 * different view, so choices survive a second call with the same one. Confirm is the one step that
 * writes to the view.
 */
#include "reports/TargetOptDialog.h"

#include "core/Constants.h"
#include "document/GRDView.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <cmath>

TargetOptDialog::TargetOptDialog(QWidget *parent) : QDialog(parent) {}

void TargetOptDialog::setupShared(const Widgets &w)
{
    m_w = w;
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    auto *delegate = new QStyledItemDelegate(this);
    for (QComboBox *combo : {w.unit, w.decimal}) {
        combo->setItemDelegate(delegate);
        combo->setStyleSheet(ComboStyle);
    }
    w.unit->addItems({tr("毫米"), tr("厘米"), tr("米")});
    w.decimal->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    m_typeGroup = new QButtonGroup(this);
    m_typeGroup->setExclusive(true);
    // The ids 0 and 1 arrive as the slot's type argument and must agree with the test in
    // onTypeChanged.
    m_typeGroup->addButton(w.dis, 0);
    m_typeGroup->addButton(w.peg, 1);
    connect(m_typeGroup, SIGNAL(buttonClicked(int)), this, SLOT(onTypeChanged(int)));
    w.scanInter->setRange(0.1, 1000);
    w.scanInter->setDecimals(2);
    // QSpinBox stops at 99 by default and would clamp larger chainages when bindView sets them.
    for (QSpinBox *s : {w.beginPeg, w.endPeg})
        s->setRange(0, 100000);
    for (QDoubleSpinBox *s : {w.beginPegAdd, w.endPegAdd}) {
        s->setRange(0, 999.99);
        s->setDecimals(2);
    }
}

bool TargetOptDialog::bindView(GRDView *view, const QString &titlePrefix)
{
    // Must be tested before m_view is overwritten. A view closed since the last call leaves m_view
    // null, so a new view counts as changed even at the same address.
    const bool changed = view != m_view.data() || m_view.isNull();
    m_view = view;
    if (!view)
        return false;
    setWindowTitle(titlePrefix + view->profileName());
    if (!changed)
        return false;
    m_w.unit->setCurrentIndex(0);
    m_w.decimal->setCurrentIndex(0);
    m_w.dis->setChecked(true);
    // setChecked does not emit buttonClicked, so the enabled states have to be set here.
    onTypeChanged(0);
    m_w.scanInter->setValue(view->scanInter(0));
    m_w.beginPegLabel->setText(view->pegType());
    m_w.endPegLabel->setText(view->pegType());
    const PegRange r = view->pegRange();
    m_w.beginPeg->setValue(r.beginPeg);
    m_w.beginPegAdd->setValue(r.beginPegAdd);
    m_w.endPeg->setValue(r.endPeg);
    m_w.endPegAdd->setValue(r.endPegAdd);
    return true;
}

quint8 TargetOptDialog::unitIndex() const
{
    return quint8(qMax(0, m_w.unit->currentIndex()));
}

quint8 TargetOptDialog::decimalIndex() const
{
    return quint8(qMax(0, m_w.decimal->currentIndex()));
}

quint8 TargetOptDialog::byPeg() const
{
    return m_w.dis->isChecked() ? 0 : 1;
}

void TargetOptDialog::onTypeChanged(int type)
{
    const bool byDistance = type == 0;
    m_w.scanInter->setEnabled(byDistance);
    for (QWidget *w : {static_cast<QWidget *>(m_w.beginPeg), static_cast<QWidget *>(m_w.beginPegAdd),
                       static_cast<QWidget *>(m_w.endPeg), static_cast<QWidget *>(m_w.endPegAdd)})
        w->setEnabled(!byDistance);
}

void TargetOptDialog::on_pushButton_confirm_clicked()
{
    // The chainage range (and with it the trace interval) is written only
    // when positions are given by chainage and the user changed the range.
    if (m_view && byPeg()) {
        const PegRange r = m_view->pegRange();
        const int beginPeg = m_w.beginPeg->value(), endPeg = m_w.endPeg->value();
        const float beginAdd = float(m_w.beginPegAdd->value()), endAdd = float(m_w.endPegAdd->value());
        // The metre fields show two decimals of the stored floats.
        const auto differs = [](double shown, float stored) {
            // A stored 12.346 shows as 12.35 and counts as unchanged, while one step up to 12.36
            // differs by 0.01 and counts.
            return std::fabs(shown - std::round(double(stored) * 100) / 100) > 0.005;
        };
        const bool changed = beginPeg != r.beginPeg || endPeg != r.endPeg
            || differs(m_w.beginPegAdd->value(), r.beginPegAdd) || differs(m_w.endPegAdd->value(), r.endPegAdd);
        // All four fields are written together, so an untouched metre value is then stored as
        // shown, with two decimals; showInter passes through unchanged.
        if (changed)
            m_view->setPegRange(beginPeg, beginAdd, endPeg, endAdd, r.showInter);
    }
    accept();
}

void TargetOptDialog::on_pushButton_cancel_clicked()
{
    reject();
}

GRDView *TargetOptDialog::grdView() const
{
    return m_view.data();
}
