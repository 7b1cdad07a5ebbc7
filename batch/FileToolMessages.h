#pragma once
// Message texts and boxes shared by the file-tool dialogs.
#include <QString>

namespace filetoolmsg {
// "打开数据文件" + path + "失败！- " + code, the two parts translated apart.
QString openFailed(const QString &path, const char *code);
// "创建数据文件" + path + "失败！- " + code.
QString createFailed(const QString &path, const char *code);
// Information box without parent titled "提示".
void notice(const QString &text);
} // namespace filetoolmsg
