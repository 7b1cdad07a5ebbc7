// A damaged results file is moved aside, never written over.
#include "GRDView.h"

#include "core/ResultFile.h"
#include "writeio/WriteIO.h"

#include <QFileInfo>

bool GRDView::keepDamagedResult(int c, QString *reason)
{
    if (c < 0 || c >= m_files.size() || !m_resultDamaged[c])
        return true;
    const QString path = sideFilePath(m_files.at(c), QStringLiteral(".rst"));
    const QFileInfo at(path);
    if (!at.exists() && !at.isSymLink()) {
        m_resultDamaged[c] = false; // gone meanwhile: nothing to keep
        return true;
    }
    // The name the user was given, unless another file took it since; the
    // move never replaces a file, so an earlier kept copy stays.
    QString kept = m_resultKeptPath[c];
    for (int attempt = 0; attempt < resultfile::MaxKept; ++attempt) {
        if (kept.isEmpty())
            return false;
        switch (writeio::moveNew(path, kept, reason)) {
        case writeio::MoveResult::Moved:
            m_resultKeptPath[c] = kept;
            m_resultDamaged[c] = false;
            return true;
        case writeio::MoveResult::Exists:
            kept = resultfile::freeKeptPath(path);
            break;
        case writeio::MoveResult::Failed:
            return false;
        }
    }
    return false;
}
