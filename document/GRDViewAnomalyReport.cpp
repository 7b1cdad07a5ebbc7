// The anomaly report of a profile: output paths, fresh anomaly positions,
// then the report worker under a modal progress window, then the reports
// it wrote are shown.
#include "GRDView.h"

#include "document/ChannelFileKeys.h"
#include "engine/ProgressDialog.h"
#include "platform/Desktop.h"
#include "reports/WordHandler.h"

#include <QFileInfo>
#include <QPointer>

void GRDView::exportExcReport(const QStringList &fileBaseNames)
{
    QString folder;
    const QStringList paths = chooseOutputFiles(fileBaseNames, tr("-异常报告"), QStringLiteral(".docx"),
                                                tr("Word 文档(*%1)").arg(QStringLiteral(".docx")), &folder);
    if (paths.isEmpty())
        return;
    // The report prints current chainages, depths and coordinates.
    for (const QString &name : fileBaseNames)
        refreshExcPositions(channelOfFileKey(m_files, name));

    // A progress window that is a child of this document goes with it.
    QPointer<ProgressDialog> dialog(new ProgressDialog(m_mainWindow ? m_mainWindow : this));
    auto *worker = new WordHandler;
    connect(worker, SIGNAL(excIndexChanged(int, int, int, QVariant)), dialog,
            SLOT(onProcessStepChanged(int, int, int, QVariant)));
    connect(worker, SIGNAL(finished()), dialog, SLOT(onFinished()));
    connect(worker, SIGNAL(showAlarm(QString)), this, SLOT(onShowAlarm(QString)));
    dialog->setThread(worker);
    dialog->setProgressKind(5);
    dialog->setPath(paths.size() == 1 ? QFileInfo(paths.first()).absolutePath() : folder);
    worker->startReport(this, fileBaseNames, paths);
    dialog->exec();
    worker->wait();
    const QStringList written = worker->reportsToShow();
    delete worker;
    delete dialog.data();
    // Shown once the run is over; where no program can show them, the
    // user learns where they are.
    desktop::showWrittenFiles(written);
}
