// Chainage ranges typed by the user against the document's own.
#include "GRDView.h"

#include <QString>
#include <cmath>

namespace {
// The metres as a box with two decimals shows them.
double shownMetres(float metres)
{
    return QString::number(double(metres), 'f', 2).toDouble();
}
} // namespace

bool GRDView::pegRangeDiffers(int beginPeg, double beginPegAdd, int endPeg, double endPegAdd) const
{
    const PegRange r = pegRange();
    // Half of the last shown decimal: an edit moves the metres by at least 0.01.
    constexpr double Tolerance = 0.005;
    return beginPeg != r.beginPeg || endPeg != r.endPeg
        || !(std::fabs(beginPegAdd - shownMetres(r.beginPegAdd)) < Tolerance)
        || !(std::fabs(endPegAdd - shownMetres(r.endPegAdd)) < Tolerance);
}
