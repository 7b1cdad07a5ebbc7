#pragma once
// A checkable menu entry drawn as an on/off switch.
#include <QWidgetAction>

namespace Qtitan {

class ToggleSwitchAction : public QWidgetAction {
    Q_OBJECT
public:
    ToggleSwitchAction(const QString &text, QObject *parent);

protected:
    QWidget *createWidget(QWidget *parent) override;
};

} // namespace Qtitan
