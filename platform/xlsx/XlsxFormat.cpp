/*
 * Builds the text key of a format, with -1 for an unset vertical alignment, as operator== ignores
 * its value.
 */
#include "platform/xlsx/XlsxFormat.h"

namespace QXlsx {

QString Format::key() const
{
    // The number format is filled in last, since a later arg would replace a "%1" inside it.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(int(m_hAlign))
        .arg(m_vAlignSet ? int(m_vAlign) : -1)
        .arg(m_wrap ? 1 : 0)
        .arg(QStringLiteral("%1.%2.%3.%4").arg(int(m_left)).arg(int(m_right)).arg(int(m_top)).arg(int(m_bottom)))
        .arg(m_numFormat);
}

} // namespace QXlsx
