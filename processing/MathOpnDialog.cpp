/*
 * Holds an operation and a normalise flag per channel and turns them into one step per channel.
 * The widgets show a single channel: showParams loads them under the updating guard, the slots
 * write edits to the arrays at editedChan(), and processParams reads the arrays rather than the
 * widgets.
 */
#include "MathOpnDialog.h"
#include "ui_MathOpnDialog.h"

#include "core/QProcessParam.h"
#include "document/GRDView.h"

MathOpnDialog::MathOpnDialog(QWidget *parent) : ProcessDialog(parent), ui(new Ui::MathOpnDialog)
{
    ui->setupUi(this);
    updating = true;
    setCommonWidgets(ui->label_chan, ui->comboBox_chan, ui->pushButton_apply, ui->pushButton_confirm,
                     ui->pushButton_cancel);
    styleCombo(ui->comboBox_mathtype);
    // The row order defines the operation codes, because the index is stored and sent unchanged: 0
    // difference, 1 integral, 2 square, 3 square root, 4 logarithm, 5 exponent. Reordering the
    // list would change what a stored code means.
    for (const char *text : {QT_TR_NOOP("差分"), QT_TR_NOOP("积分"), QT_TR_NOOP("平方"), QT_TR_NOOP("开方"),
                             QT_TR_NOOP("对数"), QT_TR_NOOP("指数")})
        ui->comboBox_mathtype->addItem(tr(text));
    loadDefaultParams();
    updating = false;
}

MathOpnDialog::~MathOpnDialog()
{
    delete ui;
}

void MathOpnDialog::setGrdView(GRDView *view)
{
    if (bindGrdView(view, tr("数学运算 - ")) && view) {
        loadDefaultParams();
        showParams(0);
    }
    updating = false;
}

void MathOpnDialog::loadDefaultParams()
{
    for (int c = 0; c < MaxChannels; ++c) {
        m_op[c] = 0;
        m_normalise[c] = true;
    }
}

void MathOpnDialog::showParams(int chan)
{
    chan = qBound(0, chan, MaxChannels - 1);
    const bool was = updating;
    updating = true;
    ui->comboBox_mathtype->setCurrentIndex(m_op[chan]);
    ui->checkBox_norm->setChecked(m_normalise[chan]);
    updating = was;
}

void MathOpnDialog::on_comboBox_mathtype_currentIndexChanged(int index)
{
    if (updating || index < 0)
        return;
    m_op[editedChan()] = index;
}

// Qt emits clicked for user action and not for setChecked, so showParams does not trigger this
// slot even without the guard.
void MathOpnDialog::on_checkBox_norm_clicked(bool checked)
{
    if (updating)
        return;
    m_normalise[editedChan()] = checked;
}

QList<QProcessParam *> MathOpnDialog::processParams()
{
    QList<QProcessParam *> steps;
    if (!grdView())
        return steps;
    for (int c = 0; c < chanCount(); ++c) {
        auto *block = new MathOpnParam;
        block->operation = m_op[c];
        // The step carries the flag as 1 or 0.
        block->normalise = m_normalise[c] ? 1 : 0;
        steps.append(newStep(StepType::MathOpn, c, block));
    }
    return steps;
}
