/*
 * Shows the header fields of a radar profile's channels and writes the user's edits back to their
 * files. Binding a view fills the widgets from channel 0; from then on the change slots collect
 * edits in pending values per channel, plus one peg type and one peg range for the whole profile,
 * so edits survive a switch of channel. The loading flag is raised while code fills the widgets,
 * which keeps the slots from taking a fill for an edit. Headers are touched only by saving, which
 * checks the input first, compares pending values with copies of the stored headers and closes the
 * dialog only if the write succeeds.
 */
#include "FileHeadDialog.h"
#include "ui_FileHeadDialog.h"

#include "FileToolMessages.h"
#include "core/Constants.h"
#include "core/Local8Bit.h"
#include "core/RadarHeader.h"
#include "document/DocumentBinding.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"
#include "shell/MainWindow.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <cstring>

using filetoolmsg::notice;

namespace {
// Sets a flag for the lifetime of the object.
struct Loading {
    bool &flag;
    bool old;
    // Restoring the former value rather than false lets guards nest: an inner one that ends leaves
    // the flag up for the outer one.
    explicit Loading(bool &f) : flag(f), old(f) { flag = true; }
    ~Loading() { flag = old; }
};

const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

void warn(const QString &text)
{
    // A free function has no tr() of its own, so the dialog's translation context is named by
    // hand.
    prompt::warning(nullptr, QCoreApplication::translate("FileHeadDialog", "提示"), text);
}

// What a box shows for a value: rounded to its decimals, then held to its
// range, as QDoubleSpinBox::setValue does.
double shown(const QDoubleSpinBox *box, double value)
{
    // Rounds through decimal text, so the result has the digits the box prints. With two decimals
    // and a range of 0.1 to 1000, 12.3456 gives 12.35, while 0.04 is lifted to 0.1.
    return qBound(box->minimum(), QString::number(value, 'f', box->decimals()).toDouble(), box->maximum());
}

int shown(const QSpinBox *box, qint32 value)
{
    // Integers need only the range: in a box from 0 to 100000 a stored -5 shows as 0.
    return qBound(box->minimum(), int(value), box->maximum());
}

// Whether value is another than the box showed for the stored one. A value
// typed back to what was shown is no edit: the stored value keeps its digits.
bool differs(const QDoubleSpinBox *box, double value, double stored)
{
    // The limit is half a unit of the last decimal, 0.005 for two decimals. With 12.3456 stored
    // the box shows 12.35, so 12.35 is no edit and 12.36 is one. The margin also absorbs the error
    // of values that were kept as float in between.
    return std::fabs(value - shown(box, stored)) >= 0.5 * std::pow(10.0, -box->decimals());
}

// A pending edit of a channel: 0 (or about 0) stands for none.
bool pending(double value)
{
    // The interval and velocity boxes start at 0.1 and 0.0333, far above this limit, so a value
    // typed there cannot be mistaken for none.
    return std::fabs(value) >= 1e-6;
}

// Field by field, bit by bit: a stored NaN equals itself.
bool samePeg(const PegRange &a, const PegRange &b)
{
    // Comparing the floats by their bits also means that 0 and -0 count as different. Going by
    // field rather than over the whole struct keeps padding bytes out of the result.
    return a.beginPeg == b.beginPeg && std::memcmp(&a.beginPegAdd, &b.beginPegAdd, sizeof(float)) == 0
        && a.endPeg == b.endPeg && std::memcmp(&a.endPegAdd, &b.endPegAdd, sizeof(float)) == 0
        && a.showInter == b.showInter;
}
} // namespace

FileHeadDialog::FileHeadDialog(QWidget *parent) : QDialog(parent), ui(new Ui::FileHeadDialog)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    // Style sheet rules for the items of a combo box's popup take effect only with a styled
    // delegate.
    auto *delegate = new QStyledItemDelegate(this);
    ui->comboBox_chan->setItemDelegate(delegate);
    ui->comboBox_pegtype->setItemDelegate(delegate);
    ui->comboBox_chan->setStyleSheet(ComboStyle);
    ui->comboBox_pegtype->setStyleSheet(ComboStyle);
    {
        // setupUi has already connected the slots, and a new range can move a value: a box at 0
        // jumps to 1 under a range of 1 to 5000. Without the guard that would be recorded as an
        // edit.
        Loading l(loading);
        ui->doubleSpinBox_timewnd->setRange(1, 5000);
        ui->doubleSpinBox_timewnd->setDecimals(2);
        ui->doubleSpinBox_scaninter->setRange(0.1, 1000);
        ui->doubleSpinBox_scaninter->setDecimals(2);
        // The decimals must be set before the range, because setRange rounds its limits to the
        // current decimals: with the default two, 0.0333 would become 0.03.
        ui->doubleSpinBox_velocity->setDecimals(4);
        ui->doubleSpinBox_velocity->setRange(0.0333, 0.3);
        ui->doubleSpinBox_velocity->setSingleStep(0.0001);
        ui->spinBox_showinter->setRange(1, 5000);
        ui->spinBox_beginpeg->setRange(0, 100000);
        ui->spinBox_endpeg->setRange(0, 100000);
        ui->doubleSpinBox_beginpegadd->setDecimals(2);
        ui->doubleSpinBox_beginpegadd->setRange(0, 999.99);
        ui->doubleSpinBox_endpegadd->setDecimals(2);
        ui->doubleSpinBox_endpegadd->setRange(0, 999.99);
    }
    ui->textEdit_explain->setToolTip(tr("输入文件说明，最多可输入100个汉字！"));
    ui->doubleSpinBox_timewnd->setFocus();
    QWidget *order[] = {ui->doubleSpinBox_timewnd,     ui->doubleSpinBox_scaninter, ui->doubleSpinBox_velocity,
                        ui->comboBox_pegtype,          ui->spinBox_showinter,       ui->spinBox_beginpeg,
                        ui->doubleSpinBox_beginpegadd, ui->spinBox_endpeg,          ui->doubleSpinBox_endpegadd,
                        ui->textEdit_explain,          ui->pushButton_save,         ui->pushButton_cancel};
    for (size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The acquisition mode is read-only: make room for the longest one.
    const QFontMetrics fm(ui->lineEdit_worktype->font());
    int modeWidth = 0;
    for (const QString &mode : {tr("时间"), tr("点测"), tr("测距仪触发")})
        modeWidth = qMax(modeWidth, fm.horizontalAdvance(mode));
    ui->lineEdit_worktype->setMinimumWidth(modeWidth + 20);
    for (QLineEdit *e : {ui->lineEdit_freq, ui->lineEdit_scanspeed, ui->lineEdit_scanlen, ui->lineEdit_dielconst,
                         ui->lineEdit_scans})
        e->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("0000000")) + 12);
    // On a low screen the fields scroll up and down, never sideways.
    ui->scrollAreaWidgetContents->ensurePolished();
    // The scroll bar's width is added on top, so that when it appears it takes no room from the
    // fields. The contents are polished first because styling can change their size hint.
    ui->scrollArea->setMinimumWidth(ui->scrollAreaWidgetContents->minimumSizeHint().width()
                                    + ui->scrollArea->verticalScrollBar()->sizeHint().width());
}

FileHeadDialog::~FileHeadDialog()
{
    delete ui;
}

// Rebuilds the list as the main window's types followed by the entry for a custom one. That entry
// must stay last: the selection slot and the duplicate check both find it by position. Turning
// editing off ends any typing begun through it. Callers raise loading, since clearing and adding
// change the current index.
void FileHeadDialog::fillPegTypes()
{
    ui->comboBox_pegtype->clear();
    ui->comboBox_pegtype->setEditable(false);
    if (MainWindow *mw = findMainWindow())
        ui->comboBox_pegtype->addItems(*mw->pegTypes());
    ui->comboBox_pegtype->addItem(tr("自定义"));
}

// Besides the labels this sets the pending type, which saving writes to each channel that holds
// another one.
void FileHeadDialog::showPegType(const QString &type)
{
    ui->label_beginpeg->setText(type);
    ui->label_endpeg->setText(type);
    pegTypeText = type;
}

// Binds the dialog to a profile and refills it. Pending edits are dropped only when rebind returns
// true; otherwise they stay and are shown again. A null view leaves the widgets as they were.
void FileHeadDialog::setGrdView(GRDView *v)
{
    const bool other = docbinding::rebind(view, v, this, [this] {
        if (isVisible())
            reject();
    });
    curChan = 0; // the selector starts at the first channel again
    if (other) { // edits belong to the document they were made on
        for (int i = 0; i < MaxChannels; ++i) {
            timeWnd[i] = 0.f;
            velocity[i] = 0.0;
            scanInter[i] = 0.f;
            explain[i].clear();
        }
        pegTypeText.clear();
        pegChanged = false;
    }
    if (!view)
        return;
    const int n = qMin(view->chanCount(), int(MaxChannels));
    if (n < 2) {
        ui->label_chan->hide();
        ui->comboBox_chan->hide();
        ui->label_spacechan->hide();
    } else {
        // Clearing and refilling moves the current index, which would otherwise run showChannel on
        // a half-built list.
        Loading l(loading);
        ui->label_chan->show();
        ui->comboBox_chan->show();
        ui->comboBox_chan->clear();
        for (int i = 1; i <= n; ++i)
            ui->comboBox_chan->addItem(tr("通道%1").arg(i));
        ui->comboBox_chan->setCurrentIndex(0);
    }
    {
        // A stored window outside what may be typed (1 to 5000 ns) shows as
        // it is, never clamped.
        Loading l(loading);
        // One box serves all channels, so its range must span all their stored windows: with 0.5
        // and 8000 stored it becomes 0.5 to 8000. It also keeps shown() from clamping a stored
        // window, on which the edit test in saving relies.
        double low = 1.0, high = 5000.0;
        for (int i = 0; i < n; ++i) {
            low = std::min(low, double(view->header(i)->timeWnd()));
            high = std::max(high, double(view->header(i)->timeWnd()));
        }
        ui->doubleSpinBox_timewnd->setRange(low, high);
    }
    if (findMainWindow()) {
        Loading l(loading);
        fillPegTypes();
        // The filter catches Enter while a custom type is typed. Installing it again on a later
        // binding does no harm, as Qt keeps one entry per filter object.
        ui->comboBox_pegtype->installEventFilter(this);
    }
    showChannel(0);
    // Fewer than three entries means at most one real type beside the custom entry, and the last
    // type may not be deleted.
    if (ui->comboBox_pegtype->count() < 3)
        ui->pushButton_delpeg->setEnabled(false);
    setWindowTitle(tr("文件参数 - ") + view->profileName());
}

// Fills the widgets for one channel, preferring pending edits to stored values. Does nothing when
// the view is gone or the index is out of range.
void FileHeadDialog::showChannel(int c)
{
    // The profile may have closed while the dialog is still up.
    const RadarHeader *h = view && c >= 0 && c < view->chanCount() ? view->header(c) : nullptr;
    if (!h)
        return;
    Loading l(loading);
    ui->label_path->setText(view->fileDir());
    ui->label_filename->setText(QFileInfo(view->filePath(c)).fileName());
    const QString created = h->createTime().toString(TimeFormat);
    ui->label_createtime->setText(created);
    const QDateTime modified = h->modifyTime();
    // A header without a valid modification time shows its creation time instead.
    ui->label_modifytime->setText(modified.isValid() ? modified.toString(TimeFormat) : created);

    ui->lineEdit_freq->setText(QString::number(h->freq()));
    switch (h->workMode()) {
    case 0:
        ui->lineEdit_worktype->setText(tr("时间"));
        break;
    case 1:
        ui->lineEdit_worktype->setText(tr("点测"));
        break;
    case 2:
        ui->lineEdit_worktype->setText(tr("测距仪触发"));
        break;
    default:
        ui->lineEdit_worktype->setText(tr("未知(%1)").arg(h->workMode()));
        break;
    }
    ui->lineEdit_worktype->setCursorPosition(0); // show the start of a text too long for the field
    ui->lineEdit_scanspeed->setText(QString::number(h->scanSpeed()));
    ui->lineEdit_scanlen->setText(QString::number(h->scanLen()));
    ui->lineEdit_scans->setText(QString::number(view->scanCount(c)));
    ui->lineEdit->setText(QString::number(RadarHeader::SampleBits));

    // The channel's values as stored, or as the user edited them before
    // going to another channel: those are the ones Save writes.
    ui->doubleSpinBox_timewnd->setValue(pending(timeWnd[c]) ? timeWnd[c] : h->timeWnd());
    ui->doubleSpinBox_scaninter->setValue(pending(scanInter[c]) ? scanInter[c] : h->scanInter());
    // For an edited velocity the permittivity is computed from it, with one decimal; an untouched
    // one shows the header's own permittivity with two.
    if (pending(velocity[c])) {
        ui->doubleSpinBox_velocity->setValue(velocity[c]);
        showTypedPermittivity(velocity[c]);
    } else {
        ui->doubleSpinBox_velocity->setValue(h->velocity());
        ui->lineEdit_dielconst->setText(QString::asprintf("%.2f", double(h->dielConst())));
    }
    ui->textEdit_explain->setPlainText(explain[c].isEmpty() ? h->explain() : explain[c]);

    // Peg type and range belong to the whole profile and are read from channel 0 alone. Going to
    // another channel leaves those widgets as they are.
    if (c != 0)
        return;
    const QString t = pegTypeText.isEmpty() ? h->pegType() : pegTypeText;
    const int idx = ui->comboBox_pegtype->findText(t);
    // A type missing from the list leaves the selection alone; the labels below still show it.
    if (idx >= 0)
        ui->comboBox_pegtype->setCurrentIndex(idx);
    ui->label_beginpeg->setText(t);
    ui->label_endpeg->setText(t);
    // After a range edit the boxes already hold what the user typed, and refilling them on a
    // return to channel 0 would lose it.
    if (!pegChanged) {
        const PegRange r = h->pegRange();
        ui->spinBox_beginpeg->setValue(r.beginPeg);
        ui->spinBox_endpeg->setValue(r.endPeg);
        ui->doubleSpinBox_beginpegadd->setValue(r.beginPegAdd);
        ui->doubleSpinBox_endpegadd->setValue(r.endPegAdd);
        ui->spinBox_showinter->setValue(r.showInter);
    }
}

void FileHeadDialog::on_comboBox_chan_currentIndexChanged(int index)
{
    if (loading || index < 0 || index >= MaxChannels)
        return;
    // curChan must change along with the display, because the edit slots file each value under it.
    curChan = index;
    showChannel(index);
}

void FileHeadDialog::on_doubleSpinBox_timewnd_valueChanged(double value)
{
    if (!loading)
        timeWnd[curChan] = float(value);
}

void FileHeadDialog::on_doubleSpinBox_scaninter_valueChanged(double value)
{
    if (!loading)
        scanInter[curChan] = float(value);
}

// The permittivity follows each change at once, so both fields describe the same medium.
void FileHeadDialog::on_doubleSpinBox_velocity_valueChanged(double value)
{
    if (loading)
        return;
    velocity[curChan] = value;
    showTypedPermittivity(value);
}

void FileHeadDialog::showTypedPermittivity(double v)
{
    // Relative permittivity is (c / v) squared, with c = 0.3 m/ns: a velocity of 0.1 gives 9.0.
    // The result is held to 1 to 81; the lowest velocity, 0.0333, gives about 81.2 and shows as
    // 81.0. Callers pass nonzero values, either from the box or from a pending edit.
    float e = float((0.3 / v) * (0.3 / v));
    if (e - 1.f < -1e-6f)
        e = 1.f;
    else if (e - 81.f > 1e-6f)
        e = 81.f;
    ui->lineEdit_dielconst->setText(QString::asprintf("%.1f", double(e)));
}

// One flag covers all five range fields. It only says that something was touched; typedPegRange
// later finds out which fields really differ.
void FileHeadDialog::on_spinBox_beginpeg_valueChanged(int)
{
    if (!loading)
        pegChanged = true;
}

void FileHeadDialog::on_doubleSpinBox_beginpegadd_valueChanged(double)
{
    if (!loading)
        pegChanged = true;
}

void FileHeadDialog::on_spinBox_endpeg_valueChanged(int)
{
    if (!loading)
        pegChanged = true;
}

void FileHeadDialog::on_doubleSpinBox_endpegadd_valueChanged(double)
{
    if (!loading)
        pegChanged = true;
}

void FileHeadDialog::on_spinBox_showinter_valueChanged(int)
{
    if (!loading)
        pegChanged = true;
}

void FileHeadDialog::on_textEdit_explain_textChanged()
{
    if (!loading)
        explain[curChan] = ui->textEdit_explain->toPlainText();
}

// Picking the last entry opens the box for typing and leaves the pending type alone until Enter is
// pressed; picking a real type makes it pending at once.
void FileHeadDialog::on_comboBox_pegtype_currentIndexChanged(int index)
{
    if (loading || index < 0)
        return;
    QComboBox *combo = ui->comboBox_pegtype;
    if (index == combo->count() - 1) {
        combo->setEditable(true);
        combo->lineEdit()->setReadOnly(false);
        // A box made editable starts with the text of its current item, here the custom entry's
        // label, which must not end up as a type.
        combo->lineEdit()->clear();
        combo->setFocus();
        return;
    }
    // Editing must end before the text is read, so that currentText gives the chosen item and not
    // leftover typing.
    combo->setEditable(false);
    showPegType(combo->currentText());
}

// Takes Enter from the peg type box while it is editable and adds the typed text as a new type.
// The box itself gets the keys, since its line edit uses it as focus proxy.
bool FileHeadDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ui->comboBox_pegtype)
        return QDialog::eventFilter(watched, event);
    if (event->type() != QEvent::KeyPress || !ui->comboBox_pegtype->isEditable())
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    const QString t = ui->comboBox_pegtype->currentText();
    if (t.isEmpty())
        notice(tr("桩号类型不能为空！"));
    else
        addPegType(t);
    // Swallowing the key, even after a refused entry, keeps it from the dialog, where Enter would
    // press the default button.
    return true;
}

// Adds a type to the main window's list and selects it. A refused type leaves list, labels and
// pending type unchanged, and the box stays open for another try.
void FileHeadDialog::addPegType(const QString &type)
{
    QComboBox *combo = ui->comboBox_pegtype;
    // The bound leaves out the custom entry at the end. Case is ignored, so "KM" is refused when
    // "km" exists.
    for (int i = 0; i < combo->count() - 1; ++i) {
        if (combo->itemText(i).compare(type, Qt::CaseInsensitive) == 0) {
            warn(tr("该桩号类型已存在!"));
            return;
        }
    }
    // The header keeps the type in a few bytes of 8-bit text: refuse what would not fit.
    if (local8::encode(type).size() > RadarHeader::MaxPegTypeBytes) {
        warn(tr("桩号类型不能超过%1个字节!").arg(RadarHeader::MaxPegTypeBytes));
        return;
    }
    MainWindow *mw = findMainWindow();
    if (!mw)
        return;
    // The append comes first because fillPegTypes rebuilds the box from this list.
    mw->pegTypes()->append(type);
    {
        Loading l(loading);
        fillPegTypes();
        combo->setCurrentIndex(combo->findText(type));
    }
    showPegType(type);
    if (combo->count() > 2)
        ui->pushButton_delpeg->setEnabled(true);
}

void FileHeadDialog::on_pushButton_delpeg_clicked()
{
    deletePegType(ui->comboBox_pegtype->currentText());
    if (ui->comboBox_pegtype->count() <= 2)
        ui->pushButton_delpeg->setEnabled(false);
}

// Removes a type from the main window's list. The first remaining one is then selected and becomes
// the pending type, so a later save writes it to the channels.
void FileHeadDialog::deletePegType(const QString &type)
{
    if (type.isEmpty()) {
        warn(tr("请选择一个要删除的桩号类型!"));
        return;
    }
    MainWindow *mw = findMainWindow();
    if (!mw)
        return;
    QStringList *types = mw->pegTypes();
    // Never empty the list: the button is off at one type, and so is this.
    if (types->size() < 2)
        return;
    types->removeOne(type);
    {
        Loading l(loading);
        fillPegTypes();
        ui->comboBox_pegtype->setCurrentIndex(0);
    }
    showPegType(ui->comboBox_pegtype->currentText());
}

// Starts from the stored range and replaces only the fields whose box shows something else. If
// metres of 12.3456 are stored and only the end peg is changed, the metres stay 12.3456 instead of
// the displayed 12.35.
PegRange FileHeadDialog::typedPegRange(const PegRange &stored) const
{
    PegRange r = stored;
    if (ui->spinBox_beginpeg->value() != shown(ui->spinBox_beginpeg, stored.beginPeg))
        r.beginPeg = ui->spinBox_beginpeg->value();
    if (differs(ui->doubleSpinBox_beginpegadd, ui->doubleSpinBox_beginpegadd->value(), stored.beginPegAdd))
        r.beginPegAdd = float(ui->doubleSpinBox_beginpegadd->value());
    if (ui->spinBox_endpeg->value() != shown(ui->spinBox_endpeg, stored.endPeg))
        r.endPeg = ui->spinBox_endpeg->value();
    if (differs(ui->doubleSpinBox_endpegadd, ui->doubleSpinBox_endpegadd->value(), stored.endPegAdd))
        r.endPegAdd = float(ui->doubleSpinBox_endpegadd->value());
    if (ui->spinBox_showinter->value() != shown(ui->spinBox_showinter, stored.showInter))
        r.showInter = ui->spinBox_showinter->value();
    return r;
}

bool FileHeadDialog::pegLengthEdited(const PegRange &stored) const
{
    const auto length = [](double beginKm, double beginM, double endKm, double endM) {
        return std::fabs((endKm * 1000 + endM) - (beginKm * 1000 + beginM));
    };
    const double typed = length(ui->spinBox_beginpeg->value(), ui->doubleSpinBox_beginpegadd->value(),
                                ui->spinBox_endpeg->value(), ui->doubleSpinBox_endpegadd->value());
    const double filled = length(shown(ui->spinBox_beginpeg, stored.beginPeg),
                                 shown(ui->doubleSpinBox_beginpegadd, stored.beginPegAdd),
                                 shown(ui->spinBox_endpeg, stored.endPeg),
                                 shown(ui->doubleSpinBox_endpegadd, stored.endPegAdd));
    // The metres show two decimals: a changed length differs by a centimetre at least.
    return !(std::fabs(typed - filled) < 0.005);
}

// Runs in a fixed order: check all input, copy the headers, change the live ones, write them in
// one call, then update the views. An input error returns before any header is touched.
void FileHeadDialog::on_pushButton_save_clicked()
{
    if (!view)
        return;
    const int beginPeg = ui->spinBox_beginpeg->value();
    const double beginPegAdd = ui->doubleSpinBox_beginpegadd->value();
    const int endPeg = ui->spinBox_endpeg->value();
    const double endPegAdd = ui->doubleSpinBox_endpegadd->value();
    const int n0 = view->scanCount(0);
    const double length = std::fabs((double(endPeg) * 1000 + endPegAdd) - (double(beginPeg) * 1000 + beginPegAdd));
    // Allows ten metres per trace on average: 500 traces accept up to 5000 m. A zero length
    // passes.
    if (length > 0.00001 && length > 10.0 * n0) {
        notice(tr("桩号输入不合理，请重新输入！"));
        return;
    }
    const int n = qMin(view->chanCount(), int(MaxChannels));
    for (int i = 0; i < n; ++i) {
        // The limit counts bytes of the local encoding, not characters, and a Chinese character
        // takes more than one.
        if (local8::encode(explain[i]).size() > RadarHeader::MaxExplainBytes) {
            notice(tr("文件说明不能超过%1个字节！").arg(RadarHeader::MaxExplainBytes));
            return;
        }
    }

    // Edits are judged against the headers as the dialog showed them.
    RadarHeader stored[MaxChannels];
    // These must be copies: the setters below change the live headers, and later tests would
    // otherwise compare an edit with itself.
    for (int i = 0; i < n; ++i)
        stored[i] = *view->header(i);
    // The range belongs to the profile: stored once in every channel. The
    // traces follow it only when its length changed; moved as a whole, the
    // range keeps the trace interval.
    const PegRange storedPeg = stored[0].pegRange();
    const PegRange peg = pegChanged ? typedPegRange(storedPeg) : storedPeg;
    // A touched range that was typed back to what was shown comes out equal here and is not
    // written.
    const bool newPeg = !samePeg(peg, storedPeg);
    const bool newLength = newPeg && pegLengthEdited(storedPeg);
    const double pegLength = std::fabs(peg.endMetres() - peg.beginMetres());
    // The range, the fields and the chainage ruler go to every channel file
    // in one edit, or to none; after a failed one (told by the document) the
    // dialog stays with what was typed.
    QVector<RadarHeader> before;
    for (int i = 0; i < int(MaxChannels); ++i)
        before << *view->header(i);
    const QList<int> pegChans = newPeg ? view->stagePegRange(peg, newLength) : QList<int>();
    // Starts with the channels staged for the range; the contains test below keeps each channel
    // from being listed twice.
    QList<int> changedChans = pegChans;
    for (int i = 0; i < n; ++i) {
        RadarHeader *h = view->header(i);
        bool changed = newPeg; // the horizontal ruler turns to the chainage
        if (newPeg)
            h->setHorRulerUnit(9);
        // Both tests are needed: the first skips channels without an edit, the second an edit that
        // was typed back to the displayed value.
        if (pending(timeWnd[i]) && differs(ui->doubleSpinBox_timewnd, timeWnd[i], stored[i].timeWnd())) {
            h->setTimeWnd(timeWnd[i]);
            changed = true;
        }
        if (pending(scanInter[i]) && differs(ui->doubleSpinBox_scaninter, scanInter[i], stored[i].scanInter())) {
            h->setScanInter(scanInter[i]);
            changed = true;
        }
        if (pending(velocity[i]) && differs(ui->doubleSpinBox_velocity, velocity[i], stored[i].velocity())) {
            h->setVelocity(float(velocity[i]));
            changed = true;
        }
        if (!explain[i].isEmpty() && explain[i] != stored[i].explain()) {
            h->setExplain(explain[i]);
            changed = true;
        }
        // The pending type is compared per channel, so channels that already hold it are not
        // rewritten for it.
        if (!pegTypeText.isEmpty() && pegTypeText != stored[i].pegType()) {
            h->setPegType(pegTypeText);
            changed = true;
        }
        // A new length spreads each channel over its own traces, replacing
        // an interval typed in the same run; one trace keeps its interval.
        const int traces = view->scanCount(i);
        if (newLength && pegLength >= 1e-6 && traces > 1) {
            // Metres times 100 gives centimetres, shared among the gaps between traces, one fewer
            // than the traces: 100 m over 1001 traces gives 10. This has to follow the typed
            // interval above in order to override it.
            h->setScanInter(float(pegLength * 100 / (traces - 1)));
            changed = true;
        }
        if (changed && !changedChans.contains(i))
            changedChans << i;
    }
    // With nothing changed the write is skipped and the dialog still closes as accepted. A failed
    // write returns before the view and the main window are told of new values.
    if (!changedChans.isEmpty() && !view->saveFileHeads(changedChans, before, newPeg))
        return;
    if (newPeg)
        view->pegRangeWritten(pegChans);
    // Only the channel on display passes its velocity on to the main window, and only if it was
    // really edited; velocities typed for other channels just go to their headers.
    if (pending(velocity[curChan])
        && differs(ui->doubleSpinBox_velocity, velocity[curChan], stored[qMin(curChan, n - 1)].velocity()))
        if (MainWindow *mw = findMainWindow())
            mw->setWaveVelocity(velocity[curChan]);
    if (newPeg)
        view->showOutputHorRuler(true);
    accept();
}

void FileHeadDialog::on_pushButton_cancel_clicked()
{
    reject();
}

// Can be null, as the profile may close while the dialog still exists.
GRDView *FileHeadDialog::grdView() const { return view.data(); }
