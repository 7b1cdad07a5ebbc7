/*
 * Creates the scratch workbook with libxlsxwriter's workbook_new and passes its result on.
 */
#include "platform/xlsx/XlsxPackage.h"

#include <xlsxwriter.h>

namespace QXlsx::package {

lxw_workbook *newScratchWorkbook(const QByteArray &path)
{
    return workbook_new(path.constData());
}

} // namespace QXlsx::package
