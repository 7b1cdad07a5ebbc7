/*
 * Keeps one worksheet in memory and writes it out as an xlsx package with libxlsxwriter. The
 * setters check their input and store it in DocumentPrivate's maps; the library is not involved
 * until saveAs(). There writeSheet() replays the stored state into a workbook in a scratch file,
 * the finished package is checked, and its bytes are then written to the target. Rows and columns
 * count from 1 here and from 0 in the library, so the conversion is made in writeSheet().
 */
#include "platform/xlsx/XlsxDocument.h"
#include "platform/xlsx/XlsxPackage.h"
#include "writeio/WriteIO.h"
#include "core/HeaderCheck.h"
#include "core/ReadFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

namespace QXlsx {

namespace {
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
// Counted in QChar units, as QString::size() returns them.
constexpr int MaxTextLength = 32767;
// The default height and width are only reported for rows and columns without an entry; they are
// not written to the sheet.
constexpr double DefaultRowHeight = 15.0;
constexpr double DefaultColumnWidth = 8.43;
constexpr double MaxRowHeight = 409.0;
constexpr double MaxColumnWidth = 255.0;

bool inSheet(int row, int column)
{
    return row >= 1 && row <= MaxRows && column >= 1 && column <= MaxColumns;
}

// Packs row and column into one number, the row above the low 16 bits: row 2, column 3 gives 2 *
// 65536 + 3 = 131075. Sorted keys therefore run row by row, then by column. The column must fit
// into 16 bits, which inSheet() ensures for stored cells.
quint64 cellKey(int row, int column)
{
    return (quint64(row) << 16) | quint64(column);
}

// General alignment has no constant of its own and ends as LXW_ALIGN_NONE; writeSheet() does not
// set an alignment in that case.
uint8_t lxwHAlign(Format::HorizontalAlignment a)
{
    switch (a) {
    case Format::AlignLeft: return LXW_ALIGN_LEFT;
    case Format::AlignHCenter: return LXW_ALIGN_CENTER;
    case Format::AlignRight: return LXW_ALIGN_RIGHT;
    case Format::AlignHFill: return LXW_ALIGN_FILL;
    case Format::AlignHJustify: return LXW_ALIGN_JUSTIFY;
    case Format::AlignHMerge: return LXW_ALIGN_CENTER_ACROSS;
    case Format::AlignHDistributed: return LXW_ALIGN_DISTRIBUTED;
    case Format::AlignHGeneral: break;
    }
    return LXW_ALIGN_NONE;
}

uint8_t lxwVAlign(Format::VerticalAlignment a)
{
    switch (a) {
    case Format::AlignTop: return LXW_ALIGN_VERTICAL_TOP;
    case Format::AlignVCenter: return LXW_ALIGN_VERTICAL_CENTER;
    case Format::AlignBottom: return LXW_ALIGN_VERTICAL_BOTTOM;
    case Format::AlignVJustify: return LXW_ALIGN_VERTICAL_JUSTIFY;
    case Format::AlignVDistributed: return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    }
    return LXW_ALIGN_NONE;
}

// A value the sheet can hold, or an invalid QVariant with ok = false.
QVariant normalised(const QVariant &value, bool *ok)
{
    *ok = true;
    // The cast to int lets QVariant::Type and QMetaType::Type constants stand in one switch.
    switch (int(value.type())) {
    case QVariant::Invalid:
        return QVariant();
    case QVariant::String: {
        // Text beyond the limit is refused as a whole, not shortened.
        const QString s = value.toString();
        *ok = s.size() <= MaxTextLength;
        return s;
    }
    case QVariant::Bool:
        return value.toBool();
    // All number types are stored as double, so writeSheet() has one numeric case. Whole numbers
    // beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::LongLong:
    case QVariant::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Float:
    case QVariant::Double: {
        // NaN and the infinities are refused, as a sheet's number cell cannot hold them.
        const double d = value.toDouble();
        *ok = std::isfinite(d);
        return d;
    }
    // Other types, dates among them, are refused; the caller has to convert them first.
    default:
        *ok = false;
        return QVariant();
    }
}
} // namespace

// The value is as normalised() leaves it: invalid, string, bool or double. An invalid value with a
// format stands for an empty but styled cell.
struct Cell {
    QVariant value;
    Format format;
};

class DocumentPrivate {
public:
    QMap<quint64, Cell> cells;
    QList<CellRange> merges;
    QMap<int, double> rowHeights;
    QMap<int, double> columnWidths;
    PageSetup page;
    // Mutable so that the const writing path can record why it failed.
    mutable QString error;

    bool writeSheet(lxw_workbook *wb) const;
};

Document::Document(QObject *parent) : QObject(parent), d(new DocumentPrivate) {}

Document::~Document() = default;

// Replaces value and format together; on false the cell keeps what it had.
bool Document::write(int row, int column, const QVariant &value, const Format &format)
{
    if (!inSheet(row, column))
        return false;
    bool ok = false;
    const QVariant v = normalised(value, &ok);
    if (!ok)
        return false;
    d->cells[cellKey(row, column)] = Cell{v, format};
    return true;
}

// Numbers come back as double whatever type was written, and a cell without an entry gives an
// invalid QVariant.
QVariant Document::read(int row, int column) const
{
    auto it = d->cells.constFind(cellKey(row, column));
    return it == d->cells.constEnd() ? QVariant() : it->value;
}

Format Document::cellFormat(int row, int column) const
{
    auto it = d->cells.constFind(cellKey(row, column));
    return it == d->cells.constEnd() ? Format() : it->format;
}

// Records the merge and, if a format is given, applies it to each cell of the block. Values
// already there stay, and cells without an entry get one: B2:C3 touches four cells.
bool Document::mergeCells(const CellRange &range, const Format &format)
{
    // A valid range starts at 1 or later and ends no earlier than it starts, so testing the last
    // corner covers the whole block.
    if (!range.isValid() || !inSheet(range.lastRow(), range.lastColumn()))
        return false;
    if (range.rowCount() == 1 && range.columnCount() == 1)
        return false;
    // Merged ranges may not overlap, so sharing a single cell with an earlier merge is enough to
    // refuse.
    for (const CellRange &m : d->merges)
        if (m.intersects(range))
            return false;
    d->merges.append(range);
    if (!format.isEmpty()) {
        for (int r = range.firstRow(); r <= range.lastRow(); ++r)
            for (int c = range.firstColumn(); c <= range.lastColumn(); ++c)
                d->cells[cellKey(r, c)].format = format;
    }
    return true;
}

QList<CellRange> Document::mergedCells() const
{
    return d->merges;
}

double Document::rowHeight(int row) const
{
    return d->rowHeights.value(row, DefaultRowHeight);
}

bool Document::setRowHeight(int row, double height)
{
    return setRowHeight(row, row, height);
}

bool Document::setRowHeight(int rowFirst, int rowLast, double height)
{
    // The height test is written as a negated condition so that NaN, which fails every comparison,
    // is refused too.
    if (rowFirst < 1 || rowLast > MaxRows || rowLast < rowFirst || !(height >= 0 && height <= MaxRowHeight))
        return false;
    for (int r = rowFirst; r <= rowLast; ++r)
        d->rowHeights[r] = height;
    return true;
}

double Document::columnWidth(int column) const
{
    return d->columnWidths.value(column, DefaultColumnWidth);
}

bool Document::setColumnWidth(int column, double width)
{
    return setColumnWidth(column, column, width);
}

// Follows the same rules as setRowHeight(): the whole span is checked before the first entry is
// stored, so a refused call changes nothing.
bool Document::setColumnWidth(int colFirst, int colLast, double width)
{
    if (colFirst < 1 || colLast > MaxColumns || colLast < colFirst || !(width >= 0 && width <= MaxColumnWidth))
        return false;
    for (int c = colFirst; c <= colLast; ++c)
        d->columnWidths[c] = width;
    return true;
}

PageSetup Document::pageSetup() const
{
    return d->page;
}

bool Document::setPageSetup(const PageSetup &setup)
{
    // These bounds, and the one on the paper code, keep the narrowing casts to uint16_t and
    // uint8_t in writeSheet() free of loss.
    if (setup.fitToWidth < 0 || setup.fitToHeight < 0 || setup.fitToWidth > 32767 || setup.fitToHeight > 32767)
        return false;
    if (setup.paperSize < 0 || setup.paperSize > 118) // Excel's paper codes
        return false;
    // Two zeros mean that no rows repeat. Any other pair must pass repeatsRows() and end within
    // the sheet.
    const bool noRows = setup.repeatFirstRow == 0 && setup.repeatLastRow == 0;
    if (!noRows && (!setup.repeatsRows() || setup.repeatLastRow > MaxRows))
        return false;
    d->page = setup;
    return true;
}

QString Document::errorString() const
{
    return d->error;
}

// Writes page setup, column widths, row heights, merges and then cells. A failed call does not
// stop the run; it only turns the result to false.
bool DocumentPrivate::writeSheet(lxw_workbook *wb) const
{
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    if (!ws)
        return false;

    // One library format is made per distinct key and shared by the cells that use it. The
    // workbook owns these formats and frees them on closing.
    QHash<QString, lxw_format *> styles;
    auto style = [&](const Format &f) -> lxw_format * {
        // A null format makes the library use the default cell style.
        if (f.isEmpty())
            return nullptr;
        const QString key = f.key();
        auto it = styles.constFind(key);
        if (it != styles.constEnd())
            return *it;
        lxw_format *x = workbook_add_format(wb);
        if (f.horizontalAlignment() != Format::AlignHGeneral)
            format_set_align(x, lxwHAlign(f.horizontalAlignment()));
        if (f.hasVerticalAlignment())
            format_set_align(x, lxwVAlign(f.verticalAlignment()));
        if (f.textWrap())
            format_set_text_wrap(x);
        if (!f.numberFormat().isEmpty())
            format_set_num_format(x, f.numberFormat().toUtf8().constData());
        // Border styles are passed on as plain numbers, so the values of the Format enum must
        // match the library's border constants.
        if (f.leftBorderStyle() != Format::BorderNone)
            format_set_left(x, uint8_t(f.leftBorderStyle()));
        if (f.rightBorderStyle() != Format::BorderNone)
            format_set_right(x, uint8_t(f.rightBorderStyle()));
        if (f.topBorderStyle() != Format::BorderNone)
            format_set_top(x, uint8_t(f.topBorderStyle()));
        if (f.bottomBorderStyle() != Format::BorderNone)
            format_set_bottom(x, uint8_t(f.bottomBorderStyle()));
        styles.insert(key, x);
        return x;
    };

    bool ok = true;
    if (page.orientation == PageSetup::Landscape)
        worksheet_set_landscape(ws);
    if (page.paperSize != PageSetup::PaperDefault)
        worksheet_set_paper(ws, uint8_t(page.paperSize));
    if (page.fitsToPages())
        worksheet_fit_to_pages(ws, uint16_t(page.fitToWidth), uint16_t(page.fitToHeight));
    // Repeating rows 1 to 2 is passed as 0 to 1.
    if (page.repeatsRows())
        ok &= worksheet_repeat_rows(ws, lxw_row_t(page.repeatFirstRow - 1), lxw_row_t(page.repeatLastRow - 1))
            == LXW_NO_ERROR;
    for (auto it = columnWidths.constBegin(); it != columnWidths.constEnd(); ++it)
        ok &= worksheet_set_column(ws, lxw_col_t(it.key() - 1), lxw_col_t(it.key() - 1), it.value(), nullptr)
            == LXW_NO_ERROR;
    for (auto it = rowHeights.constBegin(); it != rowHeights.constEnd(); ++it)
        ok &= worksheet_set_row(ws, lxw_row_t(it.key() - 1), it.value(), nullptr) == LXW_NO_ERROR;
    // Merges must come before the cells: worksheet_merge_range() writes an empty text into the
    // first cell and blanks into the others, and the cell loop then puts the real contents over
    // them.
    for (const CellRange &m : merges) {
        const Format f = cells.value(cellKey(m.firstRow(), m.firstColumn())).format;
        ok &= worksheet_merge_range(ws, lxw_row_t(m.firstRow() - 1), lxw_col_t(m.firstColumn() - 1),
                                    lxw_row_t(m.lastRow() - 1), lxw_col_t(m.lastColumn() - 1), "", style(f))
            == LXW_NO_ERROR;
    }
    for (auto it = cells.constBegin(); it != cells.constEnd(); ++it) {
        // Undoes cellKey() and shifts to counting from 0: 131075 gives row 2 and column 3, passed
        // on as 1 and 2.
        const lxw_row_t r = lxw_row_t((it.key() >> 16) - 1);
        const lxw_col_t c = lxw_col_t((it.key() & 0xffff) - 1);
        lxw_format *f = style(it->format);
        const QVariant &v = it->value;
        lxw_error e = LXW_NO_ERROR;
        switch (int(v.type())) {
        case QVariant::String:
            e = worksheet_write_string(ws, r, c, v.toString().toUtf8().constData(), f);
            break;
        case QVariant::Bool:
            e = worksheet_write_boolean(ws, r, c, v.toBool() ? 1 : 0, f);
            break;
        case QVariant::Double:
            e = worksheet_write_number(ws, r, c, v.toDouble(), f);
            break;
        default:
            // Only the format of an empty cell is worth writing; without one the cell is left out.
            if (f)
                e = worksheet_write_blank(ws, r, c, f);
            break;
        }
        ok &= e == LXW_NO_ERROR;
    }
    return ok;
}

// Each early return leaves its reason in errorString(); after a success that string is empty.
bool Document::saveAs(const QString &fileName) const
{
    d->error.clear();
    if (fileName.isEmpty()) {
        d->error = headercheck::writeProblem(ENOENT);
        return false;
    }
    const QFileInfo target(fileName);
    if (target.isDir()) {
        d->error = headercheck::writeProblem(EISDIR);
        return false;
    }
    const QString dir = target.absolutePath();
    if (!QFileInfo(dir).isDir()) {
        d->error = headercheck::writeProblem(ENOENT);
        return false;
    }
    // The library writes the package by name into a working file of its
    // own, which is never placed: once it is checked whole, its bytes are
    // written through the one writer into the target's working file, synced
    // and put in place.
    writeio::WorkingFile scratch(target.absoluteFilePath());
    QString why;
    if (!scratch.open(&why)) {
        d->error = why;
        return false;
    }
    // The library opens the file by name itself, so only the path is needed from here on.
    scratch.file().close();
    const QString tmp = scratch.path();
    const QByteArray tmpName = QFile::encodeName(tmp);

    lxw_workbook *wb = package::newScratchWorkbook(tmpName);
    if (!wb) {
        d->error = headercheck::writeProblem(errno ? errno : ENOMEM);
        return false;
    }
    // The result is held back until after workbook_close(), which must run even when filling
    // failed because it frees the workbook.
    const bool filled = d->writeSheet(wb);
    // The writer prints the system's error of a failed file operation and
    // leaves it in errno: it is kept for the reason.
    errno = 0;
    const lxw_error closed = workbook_close(wb); // writes the file and frees wb
    const int closeErrno = errno;
    if (!filled || closed != LXW_NO_ERROR) {
        // The system's error is preferred as the most exact reason, then the library's own
        // message, and the general text is used when only the filling failed.
        d->error = closeErrno ? headercheck::writeProblem(closeErrno)
                   : closed != LXW_NO_ERROR ? headercheck::systemWriteProblem(QString::fromUtf8(lxw_strerror(closed)))
                                            : headercheck::systemWriteProblem(QStringLiteral("cannot write the cells"));
        return false;
    }
    // The writer may not see every failed write (a full disk): only a whole
    // package goes on.
    QString incomplete;
    // The archive is checked before its parts. If no text was left in incomplete, the failure is
    // reported as a short write.
    if (!writeio::zipComplete(tmp, &incomplete) || !package::partsWellFormed(tmpName)) {
        d->error = closeErrno            ? headercheck::writeProblem(closeErrno)
                   : incomplete.isEmpty() ? headercheck::shortWriteProblem(tmp)
                                          : incomplete;
        return false;
    }
    readfile::File package(tmp);
    if (!readfile::open(package)) {
        d->error = headercheck::readProblem(package);
        return false;
    }
    // The package is read into memory before the scratch file is discarded, as writeFile() works
    // from these bytes.
    const QByteArray bytes = package.readAll();
    package.close();
    scratch.discard();
    // Any result other than Copied counts as failure, with the reason taken from why.
    if (writeio::writeFile(target.absoluteFilePath(), bytes, &why) != writeio::CopyResult::Copied) {
        d->error = why;
        return false;
    }
    return true;
}

} // namespace QXlsx
