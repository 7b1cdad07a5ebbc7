#include "core/SafeSave.h"

#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace safesave {

bool commit(QSaveFile &f)
{
    if (!f.isOpen())
        return false;
    bool ok = f.error() == QFileDevice::NoError && f.flush() && f.error() == QFileDevice::NoError;
#ifdef Q_OS_UNIX
    // The data must be on disk before the rename makes it the file: a write error the
    // kernel reports only now (delayed allocation, quota) counts as a failed save.
    if (ok && f.handle() >= 0 && ::fsync(f.handle()) != 0)
        ok = false;
#endif
    if (!ok) {
        f.cancelWriting();
        f.commit(); // closes and removes the temporary file
        return false;
    }
    return f.commit();
}

bool writeFile(const QString &path, const std::function<bool(QIODevice *)> &write, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (!write(&f)) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        f.commit();
        return false;
    }
    const bool ok = commit(f);
    if (!ok && error)
        *error = f.errorString();
    return ok;
}

} // namespace safesave
