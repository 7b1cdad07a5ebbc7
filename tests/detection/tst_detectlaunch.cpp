/*
 * Drives detection through the main window: a launch opens the modal options dialog, and the job
 * then adds its finds to the document and shows a message. Since the dialog blocks the launching
 * call, the answer is queued on the event loop beforehand by answerDialog. The tests then wait for
 * messages or for the document's count to grow, and check which channel was searched, that a
 * second launch is refused, and that finds survive closing the profile.
 */
#include "DetectProfiles.h"
#include "document/DocTestSupport.h"
#include "shell/ShellTestSupport.h"
#include "support/TestRegistry.h"

#include "core/Exception.h"
#include "detection/AutoDetectDialog.h"
#include "interpretation/QToolWidget.h"
#include "shell/MainWindow.h"
#include "shell/MdiArea.h"
#include "views/ViewHost.h"

#include <QComboBox>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace detectprofiles;

// The panel's "自动识别" as the main window runs it: the options dialog on the
// active document, then the job reporting to that document.
class TestDetectLaunch : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;
    // Shared by both tests, which keep apart by the profile names L1, L2 and R1.
    QTemporaryDir dir;

    // Answers the next modal run of the detection dialog.
    static void answerDialog(MainWindow &w, bool confirm, int chanEntry = 0)
    {
        // Call this before the launch: the zero timer fires inside the dialog's own event loop,
        // while the launching call is still blocked. The choices are captured by value because
        // this function has returned by then.
        QTimer::singleShot(0, &w, [&w, confirm, chanEntry] {
            AutoDetectDialog *d = w.autoDetectDialog();
            // With no dialog on screen there is nothing to answer, so the click is left out.
            if (!d->isVisible())
                return;
            // The channel is chosen before the click, because the click ends the dialog.
            d->findChild<QComboBox *>("comboBox_chan")->setCurrentIndex(chanEntry);
            d->findChild<QPushButton *>(confirm ? "pushButton_confirm" : "pushButton_cancel")->click();
        });
    }

private slots:
    // Created before the first MainWindow and kept until the last test is over.
    void initTestCase() { settings = new TempSettings; }
    void cleanupTestCase() { delete settings; }

    void launchFromTheHost()
    {
        MainWindow w;
        QVERIFY(w.autoDetectDialog());
        QCOMPARE(w.autoDetectDialog()->parent(), &w);
        const ProfileWriter p = hyperbolaProfile(1500, {400, 1100});
        const QList<QFileInfo> files = doctest::writeProfile(dir.path(), {"L1", "L2"}, p);
        GRDView *doc = w.openGrdView(files, "L", false);
        QVERIFY(doc);
        doctest::Messages messages;

        // Cancelled: nothing starts.
        answerDialog(w, false);
        ViewHost::instance()->autoDetect(w.activeGrdView());
        QVERIFY(!doc->isDetecting());
        QCOMPARE(w.autoDetectDialog()->windowTitle(), QStringLiteral("自动识别 - L"));

        // "通道2" only, from the profile's tool panel.
        QToolWidget *panel = doc->toolWidget();
        QVERIFY(panel);
        // The action sits in one of the panel's tool bars; the button that bar made for it is
        // clicked, as a user would.
        auto *button = qobject_cast<QToolButton *>(panel->columnOf(panel->autoDetectAction())->widgetForAction(panel->autoDetectAction()));
        QVERIFY(button && button->isVisible() && button->isEnabled());
        answerDialog(w, true, 2);
        button->click();
        QVERIFY(doc->isDetecting());
        // The job runs on after the launch returns, so its closing message marks the end; the
        // counts are read only after it.
        QVERIFY(QTest::qWaitFor([&] { return !messages.texts.isEmpty(); }, 60000));
        // Combo entry 2 is the second channel, index 1 in the document. Channel 0 holds the same
        // profile, so a find there would mean the choice was ignored.
        QCOMPARE(doc->excCount(0), 0);
        QVERIFY(doc->excCount(1) >= 2);
        QCOMPARE(messages.texts,
                 QStringList{QStringLiteral("自动识别完成，共识别到%1个异常！").arg(doc->excCount(1))});
        for (int i = 0; i < doc->excCount(1); ++i)
            QVERIFY(doc->exc(i, 1)->isUnconfirmed());
    }

    void refusedWhileRunningThenClosed()
    {
        MainWindow w;
        // 20000 traces make several chunks, and both apexes lie in the first, so finds arrive
        // while the job still has work left.
        const QList<QFileInfo> files =
            doctest::writeProfile(dir.path(), {"R1"}, hyperbolaProfile(20000, {500, 2000}));
        GRDView *doc = w.openGrdView(files, "R", false);
        QVERIFY(doc);
        doctest::Messages messages;
        answerDialog(w, true);
        ViewHost::instance()->autoDetect(w.activeGrdView());
        QVERIFY(doc->isDetecting());

        // A second start does not open the dialog.
        bool opened = false;
        // If the dialog did open, this timer would run in its event loop and reject it, so the
        // test fails instead of hanging.
        QTimer::singleShot(0, &w, [&] {
            opened = w.autoDetectDialog()->isVisible();
            if (opened)
                w.autoDetectDialog()->reject();
        });
        ViewHost::instance()->autoDetect(w.activeGrdView());
        QCOMPARE(messages.texts, QStringList{QStringLiteral("自动识别正在进行，请稍候！")});
        // Gives the queued check its turn; without a dialog nothing has run it yet, and opened
        // would be false untested.
        QCoreApplication::processEvents();
        QVERIFY(!opened);

        // Closing the profile ends the job; what it found is saved.
        QVERIFY(QTest::qWaitFor([&] { return doc->excCount(0) > 0; }, 60000));
        QMdiSubWindow *sub = w.findSubWindow("R");
        QVERIFY(sub);
        sub->close();
        QTRY_VERIFY(!w.findSubWindow("R"));
        // Still just the refusal: a job ended by closing shows no completion message.
        QCOMPARE(messages.texts.size(), 1);
        // Read afresh from the files, since the closed view can no longer tell what was saved.
        auto back = doctest::openDoc(files, "R");
        QVERIFY(back->excCount(0) > 0);
        for (int i = 0; i < back->excCount(0); ++i)
            QVERIFY(back->exc(i, 0)->isUnconfirmed());
    }
};
MIRDALE_TEST(TestDetectLaunch)

#include "tst_detectlaunch.moc"
