#include "platform/xlsx/XlsxFormat.h"

namespace QXlsx {

QString Format::key() const
{
    return QStringLiteral("%1|%2|%3|%4")
        .arg(int(m_hAlign))
        .arg(m_vAlignSet ? int(m_vAlign) : -1)
        .arg(m_wrap ? 1 : 0)
        .arg(m_numFormat);
}

} // namespace QXlsx
