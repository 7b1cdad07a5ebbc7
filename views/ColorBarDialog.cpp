/*
 * Saves, loads and previews the palette held by the colour bar widget. Saving and previewing share
 * writeTable, which asks the widget for its finished table and reports a failed write, while
 * loading hands a table back to the widget. A preview goes through the palette folder: a file is
 * written under a name that sorts last, and the host is told to show the last palette. Pressing
 * the button again or rejecting the dialog removes that file and has the host apply its palette,
 * whereas accepting leaves the file in place.
 */
#include "ColorBarDialog.h"
#include "ColorBarWidget.h"
#include "FileUtils.h"
#include "QColorPalette.h"
#include "ViewHost.h"
#include "core/HeaderCheck.h"
#include "writeio/WriteIO.h"
#include "platform/Prompt.h"
#include "ui_ColorBarDialog.h"
#include "core/ReadFile.h"

#include <QDir>
#include <QFile>

namespace {
const QString RgbSuffix = QStringLiteral(".rgb");

// Pads to two digits so that numbers below 100 sort in numeric order: 3 ends in "_03.rgb", 12 in
// "_12.rgb".
QString numbered(const QString &stem, int number)
{
    return stem + QString::asprintf("_%.2d", number) + RgbSuffix;
}

// The palette listing sorts names ignoring case.
bool sortsAfterAll(const QString &name, const QList<QFileInfo> &files)
{
    const QString key = name.toLower();
    for (const QFileInfo &fi : files)
        if (fi.fileName().toLower().compare(key) >= 0)
            return false;
    return true;
}
} // namespace

ColorBarDialog::ColorBarDialog(QWidget *parent) : QDialog(parent), ui(new Ui::ColorBarDialog), m_mainWindow(parent)
{
    // setupUi also connects the on_..._clicked slots by name, so renaming a slot or its button
    // drops the connection without a compile error.
    ui->setupUi(this);
    setWindowTitle(tr("自定义颜色"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    QList<QFileInfo> files;
    listFilesBySuffix(QColorPalette::paletteDir(), files, {RgbSuffix});
    // Counted once, when the dialog opens; previewFilePath lists the folder again and checks the
    // resulting name against it.
    m_previewNumber = files.size() + 1;
    ViewHost *host = ViewHost::instance();
    if (!host || !host->activeGrdView())
        ui->pushButton_apply->setEnabled(false);
}

ColorBarDialog::~ColorBarDialog() { delete ui; }

ColorBarWidget *ColorBarDialog::colorBar() const { return ui->widget_colorbar; }

QString ColorBarDialog::previewFilePath() const
{
    const QString dir = QColorPalette::paletteDir();
    QList<QFileInfo> files;
    listFilesBySuffix(dir, files, {RgbSuffix});
    const auto freeName = [&](const QString &name) {
        return sortsAfterAll(name, files) && !QFileInfo::exists(dir + QLatin1Char('/') + name);
    };

    // Palettes named prefix_01, prefix_02, ...: the next number follows them.
    QString prefix = QStringLiteral("palette");
    if (!files.isEmpty()) {
        const QString base = files.first().fileName().section(QLatin1Char('.'), 0, 0);
        const int u = base.lastIndexOf(QLatin1Char('_'));
        prefix = u >= 0 ? base.left(u) : base;
    }
    // With palette_01 to palette_03 present at opening, the prefix is "palette" and the number 4,
    // giving palette_04.rgb.
    const QString usual = numbered(prefix, m_previewNumber);
    if (freeName(usual))
        return dir + QLatin1Char('/') + usual;

    // Other names: the last palette's own name with a number after it sorts
    // right behind it ('_' comes after '.').
    QString stem = prefix;
    // With a.rgb and zebra.rgb, the usual name a_03.rgb would sort before zebra.rgb, so the stem
    // becomes "zebra" and zebra_01.rgb is taken.
    if (!files.isEmpty()) {
        const QString last = files.last().fileName();
        stem = last.left(last.size() - RgbSuffix.size());
    }
    for (int n = 1;; ++n) {
        const QString name = numbered(stem, n);
        if (freeName(name))
            return dir + QLatin1Char('/') + name;
    }
}

bool ColorBarDialog::writeTable(const QString &path)
{
    uchar table[ColorBarWidget::TableBytes] = {};
    ui->widget_colorbar->buildColorTable(table);
    QString why;
    const QByteArray bytes(reinterpret_cast<const char *>(table), int(sizeof table));
    const bool ok = writeio::writeFile(path, bytes, &why) == writeio::CopyResult::Copied;
    if (!ok)
        prompt::information(nullptr, tr("提示"),
                            headercheck::withReason(tr("创建颜色值文件") + path + tr("失败!"), why));
    return ok;
}

void ColorBarDialog::on_pushButton_save_clicked()
{
    const QString filter = tr("颜色值文件 (*") + RgbSuffix + QLatin1Char(')');
    const QString path = prompt::getSaveFileName(this, tr("保存颜色值"), tr("自定义"), filter);
    if (path.isEmpty())
        return;
    writeTable(path);
}

void ColorBarDialog::on_pushButton_load_clicked()
{
    const QString filter = tr("颜色值文件 (*") + RgbSuffix + QLatin1Char(')');
    // The title and the failure's first words share a source text.
    const QString path = prompt::getOpenFileName(this, tr("打开颜色值文件", "dialog title"), QString(), filter);
    if (path.isEmpty())
        return;
    readfile::File f(path);
    if (!readfile::open(f)) {
        prompt::information(nullptr, tr("提示"), tr("打开颜色值文件") + path + tr("失败!"));
        return;
    }
    // Zeroed first, so entries that a short file does not reach stay black.
    uchar table[ColorBarWidget::TableBytes] = {};
    f.read(reinterpret_cast<char *>(table), sizeof table);
    ui->widget_colorbar->setColorTable(table);
}

void ColorBarDialog::on_pushButton_apply_clicked()
{
    if (m_previewing) {
        endPreview();
        return;
    }
    // The folder has to exist before the free name is looked up and the file written into it.
    writeio::makeFolder(QColorPalette::paletteDir());
    const QString path = previewFilePath();
    if (!writeTable(path))
        return;
    // Recorded only after a successful write, because endPreview deletes whatever path is stored
    // here.
    m_previewPath = path;
    m_previewing = true;
    ui->pushButton_apply->setText(tr("取消"));
    if (ViewHost *host = ViewHost::instance())
        host->previewLastColorPalette();
}

void ColorBarDialog::endPreview()
{
    // reject() calls this whether or not a preview runs, so without one it must leave the files
    // and the host alone.
    if (!m_previewing)
        return;
    writeio::removeFile(m_previewPath); // only the file this preview wrote
    m_previewPath.clear();
    m_previewing = false;
    if (ViewHost *host = ViewHost::instance())
        host->applyColorPalette();
    ui->pushButton_apply->setText(tr("预览"));
}

// accept() does not pass through reject(), so the file of a running preview stays in the folder as
// a new palette.
void ColorBarDialog::on_pushButton_ok_clicked() { accept(); }

// Escape and the window's close button also arrive here through QDialog.
void ColorBarDialog::reject()
{
    endPreview();
    QDialog::reject();
}
