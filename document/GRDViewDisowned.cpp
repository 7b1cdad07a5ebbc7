// Channel files whose output another run completed first.
#include "GRDView.h"

void GRDView::disownOutput(const QString &path)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    for (int c = 0; c < m_chanCount && c < m_files.size(); ++c)
        if (m_files.at(c).absoluteFilePath() == target)
            m_outputDisowned[c] = true;
}
