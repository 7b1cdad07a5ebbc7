#pragma once
// Print layout of the report sheets: A4, one page wide, the header rows on
// every page, thin borders on the tables.
namespace QXlsx {
class Document;
class CellRange;
} // namespace QXlsx

namespace reportprint {

// Printable width of a portrait A4 page with the sheet's margins, in points.
double portraitWidth();
// Printed width of columns 1..lastColumn, in points.
double columnsWidth(const QXlsx::Document &x, int lastColumn);
// A4, fit to one page wide (as many pages down as needed), landscape when
// columns 1..lastColumn are wider than a portrait page; rows
// repeatFirst..repeatLast (0: none) repeat at the top of every page.
void setPrintLayout(QXlsx::Document &x, int lastColumn, int repeatFirst, int repeatLast);
// Thin borders on every cell of the range, values and other properties
// kept; empty cells become blanks that carry the border.
void frameTable(QXlsx::Document &x, const QXlsx::CellRange &table);

} // namespace reportprint
