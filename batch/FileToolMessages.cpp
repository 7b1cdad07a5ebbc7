/*
 * Puts together the file tools' failure texts from a translated opening, the path as given and a
 * translated ending, both looked up in the "FileTools" context.
 */
#include "FileToolMessages.h"

#include "platform/Prompt.h"

#include <QCoreApplication>

namespace filetoolmsg {

static QString tr(const char *text)
{
    return QCoreApplication::translate("FileTools", text);
}

QString openFailed(const QString &path, const char *ending)
{
    return tr("打开数据文件") + path + tr(ending);
}

QString createFailed(const QString &path, const char *ending)
{
    return tr("创建数据文件") + path + tr(ending);
}

void notice(const QString &text)
{
    prompt::information(nullptr, tr("提示"), text);
}

} // namespace filetoolmsg
