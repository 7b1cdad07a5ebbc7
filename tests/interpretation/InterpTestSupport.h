#pragma once
// Helpers of the interpretation dialog tests: a main-window stand-in for the
// anomaly types, modal runs answered by a timer, and the English interface.
#include "support/EnglishInterface.h"
#include "views/ViewHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace interptest {

class TypesHost : public ViewHost {
public:
    TypesHost() { install(this); }
    ~TypesHost() override { install(nullptr); }
    GRDView *activeGrdView() const override { return nullptr; }
    AnomalyOutlineStyle exceptionStyle() const override { return {}; }
    HyperbolaTool velocityEstimation() const override { return {}; }
    HyperbolaTool kirchhoffMigration() const override { return {}; }
    QList<QPair<QString, bool>> excTypes() const override { return types; }
    QList<QPair<QString, bool>> types;
};

// Runs act on the next modal dialog once it is shown (polled, so that it
// also finds a dialog opened from inside another modal run).
inline void onNextModal(std::function<void(QDialog *)> act, QDialog *skip = nullptr)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act, skip] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d || d == skip || !d->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(d);
    });
    timer->start();
}

// Clicks the dialog's child button of that object name.
inline void clickChild(QDialog *d, const char *name)
{
    if (auto *b = d->findChild<QAbstractButton *>(QLatin1String(name)))
        b->click();
}


} // namespace interptest
