/*
 * Shows one anomaly and writes the editable part back on confirm. setGrdView comes first because
 * setException takes the chainage prefix from the bound document. m_updating separates changes
 * made by the code from edits by the user, so that m_modified tells the caller whether anything
 * needs saving. The static text helpers turn positions and coordinates into display strings.
 */
#include "ExcInfoDialog.h"
#include "ui_ExcInfoDialog.h"

#include "core/Constants.h"
#include "core/Exception.h"
#include "document/DocumentBinding.h"
#include "document/GRDView.h"
#include "views/ViewHost.h"

#include <QStyledItemDelegate>
#include <cmath>

namespace {
// An index outside the three entries shows the first one.
int entryIndex(int stored) { return stored >= 0 && stored < 3 ? stored : 0; }
} // namespace

ExcInfoDialog::ExcInfoDialog(QWidget *parent) : QDialog(parent), ui(new Ui::ExcInfoDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("异常信息"));

    // Adding the first item changes the combo's current text and would otherwise count as an edit
    // by the user.
    m_updating = true;
    MIRDALE_STYLE_COMBO(ui->comboBox_exctype);
    // Editable, so that setCurrentText can show a type name that is not among the checked ones,
    // and the user can type a new one.
    ui->comboBox_exctype->setEditable(true);
    // The main window's checked types, in its order.
    if (ViewHost *host = ViewHost::instance())
        for (const auto &type : host->excTypes())
            if (type.second)
                ui->comboBox_exctype->addItem(type.first);
    MIRDALE_STYLE_COMBO(ui->comboBox_severity);
    MIRDALE_STYLE_COMBO(ui->comboBox_conflevel);
    for (int i = 0; i < 3; ++i) {
        ui->comboBox_severity->addItem(Severity[i]);
        ui->comboBox_conflevel->addItem(Confidence[i]);
    }
    for (QLineEdit *e : {ui->lineEdit_length, ui->lineEdit_begindeep, ui->lineEdit_enddeep, ui->lineEdit_beginpeg,
                         ui->lineEdit_endpeg, ui->lineEdit_lon, ui->lineEdit_lat})
        e->setEnabled(false);
    m_updating = false;
}

ExcInfoDialog::~ExcInfoDialog()
{
    delete ui;
}

QString ExcInfoDialog::coordText(double value)
{
    if (std::fabs(value) < 1e-6)
        return tr("无");
    return QString::asprintf("%.8f", value);
}

// For example, prefix K, 12 km and 5.5 m give "K12+5.50".
QString ExcInfoDialog::pegText(const QString &prefix, int km, float m)
{
    return prefix + QString::asprintf("%d+%.2f", km, double(m));
}

// Both ends are converted to metres first, so the kilometre boundary does not matter: 1 km 950 m
// to 2 km 20 m is 2020 - 1950, "70.00". The absolute value lets the end lie before the beginning.
QString ExcInfoDialog::lengthText(int beginKm, float beginM, int endKm, float endM)
{
    const double begin = beginKm * 1000.0 + double(beginM);
    const double end = endKm * 1000.0 + double(endM);
    return QString::asprintf("%.2f", std::fabs(end - begin));
}

void ExcInfoDialog::setGrdView(GRDView *view)
{
    docbinding::rebind(m_grdView, view, this, [this] {
        m_exc = nullptr; // freed with its document
        if (isVisible())
            reject();
    });
}

// Null only drops the current anomaly; the controls keep their last contents.
void ExcInfoDialog::setException(Exception *exc)
{
    m_updating = true;
    m_exc = exc;
    if (exc) {
        ui->comboBox_exctype->setCurrentText(exc->typeName());
        // A stored value outside 0 to 2 shows as entry 0. Confirming then writes 0, and as this
        // differs from, say, a stored 7, the anomaly counts as modified.
        ui->comboBox_severity->setCurrentIndex(entryIndex(exc->severity()));
        ui->comboBox_conflevel->setCurrentIndex(entryIndex(exc->confLevel()));
        float beginDepth = 0, endDepth = 0;
        exc->depthRange(&beginDepth, &endDepth);
        ui->lineEdit_begindeep->setText(QString::asprintf("%.2f", double(beginDepth)));
        ui->lineEdit_enddeep->setText(QString::asprintf("%.2f", double(endDepth)));
        ui->lineEdit_lon->setText(coordText(exc->lon()));
        ui->lineEdit_lat->setText(coordText(exc->lat()));
        int beginKm = 0, endKm = 0;
        float beginM = 0, endM = 0;
        exc->beginPeg(&beginKm, &beginM);
        exc->endPeg(&endKm, &endM);
        const QString prefix = m_grdView ? m_grdView->pegType() : QStringLiteral("K");
        ui->lineEdit_beginpeg->setText(pegText(prefix, beginKm, beginM));
        ui->lineEdit_endpeg->setText(pegText(prefix, endKm, endM));
        ui->lineEdit_length->setText(lengthText(beginKm, beginM, endKm, endM));
    }
    m_updating = false;
}

void ExcInfoDialog::on_comboBox_exctype_currentTextChanged(const QString &)
{
    if (!m_updating)
        m_modified = true;
}

// Writes type, severity and confidence to the anomaly. A changed type was already noted by the
// text slot, while the two indexes are compared here. Without an anomaly it just accepts.
void ExcInfoDialog::on_pushButton_confirm_clicked()
{
    if (m_exc) {
        m_exc->setTypeName(ui->comboBox_exctype->currentText());
        // A combo with no selection reports -1, which is stored as 0.
        const int severity = qMax(0, ui->comboBox_severity->currentIndex());
        const int confidence = qMax(0, ui->comboBox_conflevel->currentIndex());
        // A changed severity or confidence must reach the saved results too.
        if (severity != m_exc->severity() || confidence != m_exc->confLevel())
            m_modified = true;
        // The setters come after the comparison, which needs the old values.
        m_exc->setSeverity(severity);
        m_exc->setConfLevel(confidence);
        // A negative shape marks an anomaly not yet confirmed. Clearing the bit leaves the other
        // bits of the shape as they are, and the change counts as a modification even if no
        // control was touched.
        if (m_exc->shape() < 0) {
            m_exc->setShape(int(quint32(m_exc->shape()) & ~Exception::UnconfirmedBit));
            m_modified = true;
        }
    }
    accept();
}

void ExcInfoDialog::on_pushButton_cancel_clicked()
{
    reject();
}

GRDView *ExcInfoDialog::grdView() const { return m_grdView.data(); }
