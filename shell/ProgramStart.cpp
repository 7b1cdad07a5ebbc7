/*
 * Starts a program detached, without arguments and without waiting for it.
 */
#include "ProgramSettings.h"

#include <QProcess>

namespace programs {

bool start(const QString &program)
{
    return QProcess::startDetached(program, QStringList());
}

} // namespace programs
