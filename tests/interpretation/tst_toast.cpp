/*
 * Checks where a toast is placed, how it is styled and how long it lives. The lifetime tests
 * create toasts through showTip, which returns no pointer here, so they are looked up among the
 * top-level widgets or the parent's children and then watched with QPointer. A message filter is
 * active from initTestCase to cleanupTestCase to keep the offscreen platform's notices out of the
 * log.
 */
#include "support/TestRegistry.h"

#include "interpretation/QToast.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QtTest>

namespace {
// Set by initTestCase. quietHandler forwards to it, so it has to be valid for as long as the
// filter is installed.
QtMessageHandler previousHandler = nullptr;

// The offscreen platform cannot fade windows and says so at every step.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("does not support setting window opacity"))
        || message.contains(QLatin1String("does not support raise()")))
        return;
    previousHandler(type, context, message);
}

// Returns every toast alive in the application, whoever created it. A toast left over from an
// earlier test would upset the count in lifecycle.
QList<QToast *> toasts()
{
    QList<QToast *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<QToast *>(w))
            out.append(t);
    return out;
}
} // namespace

class TestToast : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(quietHandler); }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    void placement()
    {
        QWidget parent;
        parent.setGeometry(100, 50, 800, 600);
        // Centred across the parent, with the top edge at 7/10 of its height, in screen
        // coordinates: x = 100 + (800 - 300) / 2 = 350 and y = 50 + 600 * 7 / 10 = 470.
        QCOMPARE(QToast::tipPosition(QSize(300, 70), &parent), QPoint(350, 470));

        const QSize screen = QGuiApplication::primaryScreen()->size();
        QCOMPARE(QToast::tipPosition(QSize(300, 70), nullptr),
                 QPoint((screen.width() - 300) / 2, screen.height() * 7 / 10));
        // 1920 x 1080 gives (810, 756) for the same toast.
        QCOMPARE(QPoint((1920 - 300) / 2, 1080 * 7 / 10), QPoint(810, 756));
    }

    void look()
    {
        QToast toast;
        QVERIFY(toast.windowFlags() & Qt::Tool);
        QVERIFY(toast.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(toast.testAttribute(Qt::WA_TranslucentBackground));
        auto *label = toast.findChild<QLabel *>();
        QVERIFY(label);
        QCOMPARE(label->minimumHeight(), 50);
        // The radius is half the minimum height of 50, which makes the ends of the box round.
        QVERIFY(label->styleSheet().contains(QStringLiteral("border-radius: 25px;")));
        QVERIFY(!label->styleSheet().contains(QStringLiteral("yahei"), Qt::CaseInsensitive));
        toast.adjustSize();
        QVERIFY(toast.height() >= 50); // empty text still shows the box
    }

    // Each toast fades in, stays, fades out and deletes itself on its own schedule.
    void lifecycle()
    {
        QToast::showTip(QStringLiteral("已经移动到剖面起始位置！"), 100, nullptr);
        QToast::showTip(QStringLiteral("second"), 600, nullptr);
        QList<QToast *> shown = toasts();
        QCOMPARE(shown.size(), 2);
        QPointer<QToast> first, second;
        // The order of topLevelWidgets is not defined, so the two toasts are told apart by their
        // text.
        for (QToast *t : shown)
            (t->text() == QStringLiteral("second") ? second : first) = t;
        QVERIFY(first && second);
        QVERIFY(first->isVisible());
        QVERIFY(first->windowFlags() & Qt::WindowStaysOnTopHint);
        // The position depends on the toast's size, so this holds only if showTip settles the size
        // before it moves the window.
        QCOMPARE(first->pos(), QToast::tipPosition(first->size(), nullptr));
        QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 3000);
        // The gap between 100 and 600 leaves room for this check: the second toast must outlive
        // the first one's whole fade-out.
        QVERIFY(!second.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), 3000);
    }

    // A toast deleted with its parent never runs its fade-out.
    void diesWithParent()
    {
        auto *parent = new QWidget;
        parent->setGeometry(100, 50, 800, 600);
        QToast::showTip(QStringLiteral("x"), 50, parent);
        // showTip makes the toast a child of the given widget, which is why deleting that widget
        // also deletes the toast.
        QPointer<QToast> toast = parent->findChild<QToast *>();
        QVERIFY(toast);
        delete parent;
        QVERIFY(toast.isNull());
        QTest::qWait(400); // would crash if the timer still fired
    }
};

MIRDALE_TEST(TestToast)
#include "tst_toast.moc"
