#pragma once
// Message texts and boxes shared by the file-tool dialogs.
#include <QCoreApplication>
#include <QString>

namespace filetoolmsg {
// "打开数据文件" + path + ending, the two parts translated apart; ending is a
// "失败！- 0nn" marked with QT_TRANSLATE_NOOP("FileTools", ...).
QString openFailed(const QString &path, const char *ending);
// "创建数据文件" + path + ending.
QString createFailed(const QString &path, const char *ending);
// Information box without parent titled "提示".
void notice(const QString &text);
} // namespace filetoolmsg
