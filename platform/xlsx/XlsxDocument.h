#pragma once
// A one-sheet workbook built in memory and written as ".xlsx" by saveAs.
// Rows and columns count from 1. Texts are always stored as texts (never as
// formulas); numbers must be finite.
#include "platform/xlsx/XlsxCellRange.h"
#include "platform/xlsx/XlsxFormat.h"
#include "platform/xlsx/XlsxPageSetup.h"

#include <QObject>
#include <QVariant>
#include <memory>

namespace QXlsx {

class DocumentPrivate;

class Document : public QObject {
    Q_OBJECT
public:
    explicit Document(QObject *parent = nullptr);
    ~Document() override;

    // Writes a text, an integer, a double or a bool; an invalid QVariant
    // makes a blank cell that carries the format. Returns false (and leaves
    // the cell unchanged) for a position outside the sheet, a non-finite
    // number, a text longer than Excel allows or an unsupported type.
    bool write(int row, int column, const QVariant &value, const Format &format = Format());
    // The stored value (invalid for an empty or blank cell) and format.
    QVariant read(int row, int column) const;
    Format cellFormat(int row, int column) const;

    // Merges the range; a non-empty format is given to every cell of it,
    // keeping the cells' values. A single cell, a range outside the sheet or
    // one that overlaps an earlier merge is refused.
    bool mergeCells(const CellRange &range, const Format &format = Format());
    QList<CellRange> mergedCells() const;

    // Row height in points; 15 unless set.
    double rowHeight(int row) const;
    bool setRowHeight(int row, double height);
    bool setRowHeight(int rowFirst, int rowLast, double height);
    // Column width in characters; Excel's default unless set.
    double columnWidth(int column) const;
    bool setColumnWidth(int column, double width);
    bool setColumnWidth(int colFirst, int colLast, double width);

    // Printing of the sheet. Refuses (returns false) negative page counts,
    // an unknown paper code or repeated rows outside the sheet.
    PageSetup pageSetup() const;
    bool setPageSetup(const PageSetup &setup);

    // Writes the workbook. The file is first written under a working file
    // in the target folder and then renamed, so that a failed save leaves an
    // existing file untouched and no partial file behind. Returns whether
    // the file was written.
    bool saveAs(const QString &fileName) const;
    // Why the last saveAs failed, as a message's reason line.
    QString errorString() const;

private:
    std::unique_ptr<DocumentPrivate> d;
};

} // namespace QXlsx
