#include "ShellTestSupport.h"
#include "support/TestRegistry.h"

#include "document/GRDView.h"
#include "shell/MainWindow.h"
#include "shell/MdiArea.h"
#include "views/Theme.h"
#include "views/ViewHost.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QtTest>

// Documents as tabs: the data pages and document commands follow them, and
// the active document is known even when another window has the focus.
class TestDocumentArea : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;

    static QMdiSubWindow *addDocument(MainWindow &w, const QString &name)
    {
        auto *view = new GRDView;
        view->setWindowTitle(name);
        QMdiSubWindow *sub = w.mdiArea()->addSubWindow(view);
        QObject::connect(sub, SIGNAL(destroyed(QObject*)), &w, SLOT(subWindowClosed()));
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        w.mdiArea()->setActiveSubWindow(sub);
        return sub;
    }
    static QAction *command(MainWindow &w, const char *page, const char *group, const char *text)
    {
        return findRibbonControl(w.ribbonBar(), page, group, text).action;
    }

private slots:
    void initTestCase() { settings = new TempSettings; }
    void cleanupTestCase() { delete settings; }

    void viewsSeeTheWindow()
    {
        {
            MainWindow w;
            QVERIFY(ViewHost::instance());
            QCOMPARE(ViewHost::instance()->activeGrdView(), nullptr);
            QMdiSubWindow *a = addDocument(w, "A");
            QCOMPARE(ViewHost::instance()->activeGrdView(), qobject_cast<GRDView *>(a->widget()));
            QCOMPARE(ViewHost::instance()->exceptionStyle().frameWidth, w.exceptionStyle().frameWidth);
            const QString before = w.styleName();
            w.applyStyle("Office2016Black");
            QVERIFY(theme::isDarkTheme());
            w.applyStyle("Office2016White");
            QVERIFY(!theme::isDarkTheme());
            w.applyStyle(before);
        }
        QCOMPARE(ViewHost::instance(), nullptr);
    }

    void dataPagesFollowTheDocuments()
    {
        MainWindow w;
        QAction *fileHead = command(w, "主页", "文件信息", "文件参数");
        QAction *saveImage = command(w, "主页", "图像显示", "保存图像");
        QAction *zeroOff = command(w, "数据处理", "常用处理", "零值校正");
        QVERIFY(!w.editDataPage()->isPageVisible() && !fileHead->isEnabled() && !zeroOff->isEnabled());

        QMdiSubWindow *a = addDocument(w, "A");
        QVERIFY(w.editDataPage()->isPageVisible());
        QVERIFY(w.processDataPage()->isPageVisible());
        // Document commands come on with a document once their target is built.
        QVERIFY(zeroOff->isEnabled());
        QCOMPARE(fileHead->isEnabled(), w.isCommandBuilt(fileHead));
        QCOMPARE(saveImage->isEnabled(), w.isCommandBuilt(saveImage));
        QCOMPARE(w.currentSubWindow, a);
        QCOMPARE(w.activeGrdView(), qobject_cast<GRDView *>(a->widget()));
        QCOMPARE(w.findSubWindow("A"), a);
        QCOMPARE(w.findSubWindow("a"), nullptr);

        QMdiSubWindow *b = addDocument(w, "B");
        QCOMPARE(w.activeGrdView(), qobject_cast<GRDView *>(b->widget()));
        w.mdiArea()->setActiveSubWindow(nullptr); // another window has the focus
        QCOMPARE(w.activeGrdView(), qobject_cast<GRDView *>(b->widget()));

        QPointer<QMdiSubWindow> closing(b);
        b->close(); // the remaining document keeps the pages
        QTRY_VERIFY(closing.isNull());
        QVERIFY(w.editDataPage()->isPageVisible());
        QCOMPARE(w.activeGrdView(), qobject_cast<GRDView *>(a->widget()));

        QPointer<QMdiSubWindow> last(a);
        a->close();
        QTRY_VERIFY(last.isNull());
        QVERIFY(!w.editDataPage()->isPageVisible());
        QVERIFY(!w.processDataPage()->isPageVisible());
        QVERIFY(!fileHead->isEnabled() && !saveImage->isEnabled() && !zeroOff->isEnabled());
        QCOMPARE(w.activeGrdView(), nullptr);
        QCOMPARE(w.currentSubWindow, nullptr);
    }

    void manualMarkFollowsTheDocument()
    {
        MainWindow w;
        QAction *manual = command(w, "数据编辑", "编辑标记", "手动打标");
        w.setManualMarkChecked(true);
        QVERIFY(manual->isChecked());
        w.setManualMarkChecked(false);
        QVERIFY(!manual->isChecked());
    }
};

MIRDALE_TEST(TestDocumentArea)
#include "tst_documentarea.moc"
