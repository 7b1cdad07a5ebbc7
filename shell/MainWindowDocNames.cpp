// Telling documents apart: by the data files they show, not by their names,
// which field folders repeat (LINE001 in every folder).
#include "MainWindow.h"
#include "MdiArea.h"

#include "document/GRDView.h"

#include <QDir>
#include <QMdiSubWindow>

namespace {
// One spelling per file: the canonical path of an existing file, the cleaned
// absolute path of any other.
QStringList fileKeys(const QList<QFileInfo> &files)
{
    QStringList keys;
    for (const QFileInfo &fi : files) {
        const QString canonical = fi.canonicalFilePath();
        keys << (canonical.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonical);
    }
    return keys;
}
} // namespace

QMdiSubWindow *MainWindow::findDocumentWindow(const QList<QFileInfo> &files) const
{
    if (files.isEmpty())
        return nullptr;
    const QStringList wanted = fileKeys(files);
    for (QMdiSubWindow *w : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto *view = qobject_cast<GRDView *>(w->widget()))
            if (fileKeys(view->fileList()) == wanted)
                return w;
    return nullptr;
}

QString MainWindow::freeDocName(const QString &profileName) const
{
    QString name = profileName;
    for (int n = 2; findSubWindow(name); ++n)
        name = QStringLiteral("%1 (%2)").arg(profileName).arg(n);
    return name;
}
