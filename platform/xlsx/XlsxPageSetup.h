#pragma once
// How a sheet prints: orientation, paper, fitting and the rows repeated at
// the top of every page. A default-constructed setup leaves the printer's
// defaults.

namespace QXlsx {

struct PageSetup {
    enum Orientation { Portrait, Landscape };
    enum PaperSize { PaperDefault = 0, PaperLetter = 1, PaperA4 = 9 }; // Excel's paper codes

    Orientation orientation = Portrait;
    int paperSize = PaperDefault;
    // Scale to at most this many pages across and down; 0 leaves that
    // direction free. Both 0: print at 100 %.
    int fitToWidth = 0;
    int fitToHeight = 0;
    // Rows (from 1) repeated at the top of every page; 0 for none.
    int repeatFirstRow = 0;
    int repeatLastRow = 0;

    bool fitsToPages() const { return fitToWidth > 0 || fitToHeight > 0; }
    bool repeatsRows() const { return repeatFirstRow >= 1 && repeatLastRow >= repeatFirstRow; }
    bool operator==(const PageSetup &o) const
    {
        return orientation == o.orientation && paperSize == o.paperSize && fitToWidth == o.fitToWidth
            && fitToHeight == o.fitToHeight && repeatFirstRow == o.repeatFirstRow && repeatLastRow == o.repeatLastRow;
    }
    bool operator!=(const PageSetup &o) const { return !(*this == o); }
};

} // namespace QXlsx
