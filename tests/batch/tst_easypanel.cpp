// The one-click dialog's page area shows the page of the current row of the
// shown channel's list, whatever moved that row.
#include "document/DocTestSupport.h"
#include "support/ProcessGuards.h"
#include "support/TestRegistry.h"

#include "batch/EasyProcessDialog.h"
#include "core/QProcessParam.h"
#include "processing/ProcessDialog.h"

#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace doctest;

namespace {

// A profile of n channels bound to a dialog that starts from the built-in
// flow: 零值校正, 数字滤波, 零时校正, 增益调节, 背景消除, 滑动平均.
struct Panel {
    Messages quiet;
    QTemporaryDir dir;
    std::unique_ptr<GRDView> doc;
    EasyProcessDialog dialog;
    explicit Panel(int chans)
    {
        ProfileWriter w(128, 120);
        w.noise(200);
        w.header().setTimeWnd(20.f);
        QStringList names;
        for (int c = 1; c <= chans; ++c)
            names << QStringLiteral("Pane-%1").arg(c);
        doc = openDoc(writeProfile(dir.path(), names, w), QStringLiteral("Pane"));
        {
            const ScopedCurrentDir here(dir.path()); // no "Default.bpm" here
            dialog.loadDefaultMethods();
        }
        dialog.setGrdView(doc.get());
        dialog.show();
    }
    QListWidget *list(int chan) { return dialog.processList(chan); }
    // The kind whose page is shown; -1 for the empty placeholder.
    int shownKind() const
    {
        for (int k : dialog.pageKinds())
            if (dialog.currentPage() == dialog.page(k))
                return k;
        return -1;
    }
};

} // namespace

class TestEasyPanelPage : public QObject {
    Q_OBJECT
private slots:
    void deleteShowsTheNewCurrentRow()
    {
        Panel p(1);
        QCOMPARE(p.shownKind(), 2);
        p.list(0)->setCurrentRow(5);
        QCOMPARE(p.shownKind(), 13);
        p.dialog.on_toolButton_delete_clicked();
        QCOMPARE(p.list(0)->currentItem()->text(), QString("背景消除"));
        QCOMPARE(p.shownKind(), 11);
        // A row in the middle: the row below it becomes current.
        p.list(0)->setCurrentRow(1);
        p.dialog.on_toolButton_delete_clicked();
        QCOMPARE(p.list(0)->currentItem()->data(EasyProcessDialog::RoleKind).toInt(), p.shownKind());
        while (p.list(0)->count() > 0)
            p.dialog.on_toolButton_delete_clicked();
        QCOMPARE(p.shownKind(), -1);
        QVERIFY(p.dialog.currentPage());
    }

    void loadSelectsTheFirstStep()
    {
        Panel p(2);
        const QString path = p.dir.filePath("flow.bpm");
        p.list(0)->setCurrentRow(1);
        p.dialog.on_toolButton_delete_clicked(); // 零值校正, 零时校正, 增益调节, 背景消除, 滑动平均
        p.list(0)->setCurrentRow(0);
        p.dialog.on_toolButton_delete_clicked(); // 零时校正 first
        QVERIFY(p.dialog.saveProcessFlow(path));

        p.list(0)->setCurrentRow(p.list(0)->count() - 1);
        QCOMPARE(p.shownKind(), 13);
        QVERIFY(p.dialog.loadProcessFlow(path));
        for (int c : {0, 1}) {
            QCOMPARE(p.list(c)->currentRow(), 0);
            QCOMPARE(p.list(c)->currentItem()->data(EasyProcessDialog::RoleKind).toInt(), 3);
        }
        QCOMPARE(p.shownKind(), 3);

        // A failed load changes nothing.
        p.list(0)->setCurrentRow(2);
        QVERIFY(!p.dialog.loadProcessFlow(p.dir.filePath("none.bpm")));
        QCOMPARE(p.list(0)->currentRow(), 2);
        QCOMPARE(p.shownKind(), p.list(0)->item(2)->data(EasyProcessDialog::RoleKind).toInt());
    }

    void keysAndChannelsMoveThePage()
    {
        Panel p(2);
        QListWidget *l = p.list(0);
        l->setFocus();
        QTest::keyClick(l, Qt::Key_Down);
        QCOMPARE(l->currentRow(), 1);
        QCOMPARE(p.shownKind(), 9);
        QTest::keyClick(l, Qt::Key_End);
        QCOMPARE(p.shownKind(), 13);
        QTest::keyClick(l, Qt::Key_Up);
        QCOMPARE(p.shownKind(), 11);
        // Moving a step keeps its page.
        p.dialog.on_toolButton_up_clicked();
        QCOMPARE(l->currentRow(), 3);
        QCOMPARE(p.shownKind(), 11);

        // The other channel's list shows its own current row; a row moved in
        // a hidden list does not change the page.
        p.list(1)->setCurrentRow(2);
        QCOMPARE(p.shownKind(), 11);
        QComboBox *combo = nullptr; // the dialog's own, not an embedded page's
        for (QComboBox *c : p.dialog.findChildren<QComboBox *>("comboBox_chan")) {
            QWidget *w = c->parentWidget();
            while (w && w != &p.dialog && !qobject_cast<QDialog *>(w))
                w = w->parentWidget();
            if (w == &p.dialog)
                combo = c;
        }
        QVERIFY(combo);
        combo->setCurrentIndex(1);
        QCOMPARE(p.shownKind(), 3);
        combo->setCurrentIndex(0);
        QCOMPARE(p.shownKind(), 11);
    }

    void pressingAnItemShowsItsPage()
    {
        Panel p(1);
        QListWidget *l = p.list(0);
        const QRect r = l->visualItemRect(l->item(4));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(l->currentRow(), 4);
        QCOMPARE(p.shownKind(), 11);
    }
};

MIRDALE_TEST(TestEasyPanelPage)
#include "tst_easypanel.moc"
