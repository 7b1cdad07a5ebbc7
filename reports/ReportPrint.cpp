/*
 * Sets the page layout and the table borders of a report sheet. Column widths are converted from
 * characters to points and summed, and the sum decides between portrait and landscape. Both steps
 * read what the sheet holds at the time of the call, so column widths and cells must be in place
 * first.
 */
#include "reports/ReportPrint.h"

#include "platform/xlsx/XlsxDocument.h"

#include <cmath>

namespace reportprint {

namespace {
constexpr double A4WidthPt = 595.28;  // 210 mm
constexpr double SideMarginsPt = 100.8; // 0.7 in left and right, the writer's default
constexpr double MaxDigitPx = 7;      // width of a digit in the default font, pixels
constexpr double PointsPerPx = 0.75;  // 96 dpi

// A column width in characters as Excel lays it out, in points.
double widthInPoints(double chars)
{
    // 10 characters make 75 px, or 56.25 pt. Below 1 the padding shrinks in proportion, 0.5 giving
    // 6 px; both formulas meet at 12 px for one character.
    const double px = chars < 1 ? std::trunc(chars * (MaxDigitPx + 5) + 0.5)
                                : std::trunc(chars * MaxDigitPx + 0.5) + 5;
    return px * PointsPerPx;
}
} // namespace

double portraitWidth()
{
    return A4WidthPt - SideMarginsPt;
}

double columnsWidth(const QXlsx::Document &x, int lastColumn)
{
    double w = 0;
    for (int c = 1; c <= lastColumn; ++c)
        w += widthInPoints(x.columnWidth(c));
    return w;
}

void setPrintLayout(QXlsx::Document &x, int lastColumn, int repeatFirst, int repeatLast)
{
    QXlsx::PageSetup page;
    page.paperSize = QXlsx::PageSetup::PaperA4;
    page.orientation = columnsWidth(x, lastColumn) > portraitWidth() ? QXlsx::PageSetup::Landscape
                                                                     : QXlsx::PageSetup::Portrait;
    page.fitToWidth = 1;
    page.fitToHeight = 0;
    page.repeatFirstRow = repeatFirst;
    page.repeatLastRow = repeatLast;
    x.setPageSetup(page);
}

void frameTable(QXlsx::Document &x, const QXlsx::CellRange &table)
{
    if (!table.isValid())
        return;
    for (int r = table.firstRow(); r <= table.lastRow(); ++r) {
        for (int c = table.firstColumn(); c <= table.lastColumn(); ++c) {
            // Starts from the cell's own format, since a fresh one would drop its number format
            // and alignment.
            QXlsx::Format f = x.cellFormat(r, c);
            f.setBorderStyle(QXlsx::Format::BorderThin);
            x.write(r, c, x.read(r, c), f);
        }
    }
}

} // namespace reportprint
