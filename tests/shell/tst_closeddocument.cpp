#include "DocumentFixture.h"
#include "ShellTestSupport.h"
#include "document/DocTestSupport.h"
#include "support/TestRegistry.h"

#include "batch/FileHeadDialog.h"
#include "core/Exception.h"
#include "core/Explain.h"
#include "processing/PlusDialog.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QMenu>
#include <QAction>
#include <QtTest>
#include <functional>

using namespace doctest;

using Command = std::function<void(MainWindow &, GRDView *)>;
Q_DECLARE_METATYPE(Command)

namespace {
// The modal dialog now running, if any.
QWidget *runningModal()
{
    if (QWidget *m = QApplication::activeModalWidget())
        return m;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog *>(t) && t->isVisible() && t->isModal())
            return t;
    return nullptr;
}

// A two-channel profile "<stem>1-<stem>2" written to dir and opened in the
// window, shown once it is read.
GRDView *openTwoChannels(MainWindow &w, const QString &dir, const QString &stem, int scanLen = 256)
{
    ProfileWriter pw(scanLen, 300);
    pw.noise(300).reflector({60, 0, 8000});
    GRDView *doc = w.openGrdView(writeProfile(dir, {stem + "1", stem + "2"}, pw), stem + "1-" + stem + "2", false);
    if (doc && !QTest::qWaitFor([doc] { return doc->lastScan() > 0; }))
        return nullptr;
    return doc;
}

// Switches every channel selector of the dialog to another channel.
void switchChannels(QWidget *dialog)
{
    for (QComboBox *c : dialog->findChildren<QComboBox *>(QStringLiteral("comboBox_chan")))
        if (c->count() > 1)
            c->setCurrentIndex(c->currentIndex() == 1 ? 0 : 1);
}
} // namespace

// Every modal dialog run on a document, with the document closed while the
// dialog runs: the dialog ends with it, nothing of the document is touched
// afterwards, and the dialog survives being used in between.
class TestClosedDocument : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;

private slots:
    void initTestCase() { settings = new TempSettings; }
    void cleanupTestCase() { delete settings; }

    void modalDialogOutlivesItsDocument_data()
    {
        QTest::addColumn<Command>("command");
        QTest::newRow("一键处理") << Command([](MainWindow &w, GRDView *d) { w.runOneClickProcessing(d); });
        QTest::newRow("文件参数") << Command([](MainWindow &w, GRDView *d) { w.execFileHeadDialog(d); });
        QTest::newRow("处理信息") << Command([](MainWindow &w, GRDView *d) { w.execProcessMethodDialog(d); });
        QTest::newRow("导出图像") << Command([](MainWindow &w, GRDView *) { w.exportImages(); });
        QTest::newRow("导出振幅") << Command([](MainWindow &w, GRDView *) { w.exportAmplitudes(); });
        QTest::newRow("目标报表") << Command([](MainWindow &w, GRDView *d) { w.exportTargetListReport(d, {}); });
        QTest::newRow("RPL报表") << Command([](MainWindow &w, GRDView *d) { w.exportRPLReport(d, {}); });
        QTest::newRow("异常列表") << Command([](MainWindow &w, GRDView *d) { w.execExceptioListDialog(d, {}); });
        QTest::newRow("设计厚度") << Command([](MainWindow &w, GRDView *d) { w.execDesignThickDialog(d); });
        QTest::newRow("参考线") << Command([](MainWindow &w, GRDView *d) { w.execRefLineDialog(d); });
        QTest::newRow("自动识别") << Command([](MainWindow &w, GRDView *) { w.autoDetect(); });
        // The document's own dialogs, on an anomaly or a note it selects.
        QTest::newRow("异常信息") << Command([](MainWindow &, GRDView *d) {
            auto *exc = new Exception(QRectF(40, 40, 30, 30), d);
            d->addExc(exc, 0);
            d->gotoExc(exc);
            d->showExcInfo();
        });
        QTest::newRow("异常样式") << Command([](MainWindow &, GRDView *d) {
            auto *exc = new Exception(QRectF(40, 40, 30, 30), d);
            d->addExc(exc, 0);
            d->gotoExc(exc);
            d->editExcStyle();
        });
        QTest::newRow("标注属性") << Command([](MainWindow &, GRDView *d) {
            auto *note = new Explain(d);
            d->appendExplain(note, 0);
            d->setSelectedObj(note, 0);
            d->editExplainProp();
        });
        QTest::newRow("标尺属性") << Command([](MainWindow &, GRDView *d) {
            d->menuAction(GRDView::MenuAction::LeftProps)->trigger();
        });
    }
    void modalDialogOutlivesItsDocument()
    {
        QFETCH(Command, command);
        MainWindow w;
        w.show();
        PromptLog prompts;
        QTemporaryDir dir;
        QPointer<GRDView> doc = openTwoChannels(w, dir.path(), "D");
        QVERIFY(doc);

        // Inside the dialog's loop: the document closes, then the dialog is
        // used and finally closed by the user.
        QPointer<QWidget> seen;
        bool ran = false;
        QTimer poll;
        poll.setInterval(5);
        int stage = 0;
        connect(&poll, &QTimer::timeout, &w, [&] {
            QWidget *m = runningModal();
            if (!m)
                return;
            if (stage++ == 0) {
                seen = m;
                ran = true;
                if (QMdiSubWindow *sub = w.findSubWindow("D1-D2"))
                    sub->close();
                return;
            }
            switchChannels(m);
            if (auto *d = qobject_cast<QDialog *>(m))
                d->reject();
        });
        poll.start();
        command(w, doc);
        QVERIFY2(ran, "no modal dialog ran");
        QTRY_VERIFY(!doc);
        QVERIFY(!runningModal());
        QVERIFY(!seen || !seen->isVisible());
    }

    // The one-click dialog's file picker, run from the dialog, with the
    // profile closed while the picker runs and the picker then accepted.
    void oneClickFilePickerOutlivesTheDocument()
    {
        MainWindow w;
        w.show();
        PromptLog prompts;
        QTemporaryDir dir;
        QPointer<GRDView> doc = openTwoChannels(w, dir.path(), "F");
        QVERIFY(doc);
        QTimer poll;
        poll.setInterval(5);
        int stage = 0;
        QStringList seen;
        connect(&poll, &QTimer::timeout, &w, [&] {
            QWidget *m = runningModal();
            if (!m || (stage > 0 && seen.last() == QLatin1String(m->metaObject()->className())))
                return;
            seen << QLatin1String(m->metaObject()->className());
            switch (stage++) {
            case 0: // the flow: confirm for other files too (outside this slot, which
                    // the picker's loop would hold)
                QTimer::singleShot(0, m, [m] {
                    QAction *batch =
                        m->findChild<QToolButton *>(QStringLiteral("toolButton_confirm"))->menu()->actions().at(1);
                    QMetaObject::invokeMethod(m, "on_toolButton_confirm_triggered", Q_ARG(QAction *, batch));
                });
                break;
            case 1: // the file picker: the profile goes, the picker is accepted
                w.findSubWindow("F1-F2")->close();
                QTimer::singleShot(20, m, [m] { static_cast<QDialog *>(m)->accept(); });
                break;
            default:
                if (auto *d = qobject_cast<QDialog *>(m))
                    d->reject();
            }
        });
        poll.start();
        w.runOneClickProcessing(doc);
        QCOMPARE(seen, (QStringList{"EasyProcessDialog", "BatchFileDialog"}));
        QTRY_VERIFY(!doc);
        QVERIFY(!runningModal());
    }

    // A dialog whose document closed keeps working: changing its channel
    // reads nothing of the closed document.
    void dialogsWithoutDocumentChangeChannel()
    {
        MainWindow w;
        QTemporaryDir dir;
        QPointer<GRDView> doc = openTwoChannels(w, dir.path(), "E", 512);
        QVERIFY(doc);
        PlusDialog *plus = w.plusDialog();
        plus->setGrdView(doc);
        plus->show();
        FileHeadDialog head;
        head.setGrdView(doc);
        head.show();
        w.findSubWindow("E1-E2")->close();
        QTRY_VERIFY(!doc);
        for (QWidget *d : std::initializer_list<QWidget *>{plus, &head}) {
            switchChannels(d);
            switchChannels(d);
        }
        plus->showParams(1);
        QVERIFY(!plus->grdView());
    }
};

MIRDALE_TEST(TestClosedDocument)
#include "tst_closeddocument.moc"
