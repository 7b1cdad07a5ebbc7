/*
 * Hides the dock on a close request, ignores the event, then emits hideDock.
 */
#include "QMyDockWidget.h"

#include <QCloseEvent>

void QMyDockWidget::closeEvent(QCloseEvent *event)
{
    hide();
    event->ignore();
    emit hideDock();
}
