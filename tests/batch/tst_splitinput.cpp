// Choosing the input of the split dialog: the progress bar stays for the
// split, and a typed path loads with Enter as a browsed one does.
#include "BatchTestSupport.h"
#include "support/TestRegistry.h"

#include "batch/SplitFileDialog.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace batchtest;

namespace {
QString text(QDialog &d, const char *name)
{
    return d.findChild<QLineEdit *>(name)->text();
}
} // namespace

class TestSplitInput : public QObject {
    Q_OBJECT
private slots:
    void markScanLeavesTheBarAtZero()
    {
        QTemporaryDir dir;
        // Enough traces for several scan blocks, marks at the far end.
        const QString in = writeFile(dir.path() + "/long.grd", numbered(32, 5000, {100, 2500, 4990}));
        Answers ans;
        SplitFileDialog d;
        ans.files << in;
        d.findChild<QPushButton *>("pushButton_browsein")->click();
        QCOMPARE(text(d, "lineEdit_marknum"), QString("3"));
        QCOMPARE(d.findChild<QProgressBar *>("progressBar")->value(), 0);
    }

    void enterLoadsTheTypedPath()
    {
        QTemporaryDir dir;
        const QString in = writeFile(dir.path() + "/typed.grd", numbered(64, 12, {3, 9}));
        Answers ans;
        ans.files << dir.path() + "/decoy.grd"; // a browse would take this
        SplitFileDialog d;
        d.show();
        auto *edit = d.findChild<QLineEdit *>("lineEdit_filename");
        edit->setFocus();
        QTest::keyClicks(edit, in);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(d.isVisible());
        QCOMPARE(ans.files.size(), 1); // no file dialog
        QCOMPARE(text(d, "lineEdit_totalscans"), QString("12"));
        QCOMPARE(text(d, "lineEdit_marknum"), QString("2"));
        QCOMPARE(text(d, "lineEdit_basename"), QString("typed"));
        QVERIFY(ans.messages.isEmpty());

        // A path that is no data file: the open message, nothing of the last file kept.
        edit->setText(dir.path() + "/none.grd");
        QTest::keyClick(edit, Qt::Key_Enter);
        QCOMPARE(ans.messages.size(), 1);
        QVERIFY(ans.said("none.grd失败！- 018"));
        QVERIFY(text(d, "lineEdit_totalscans").isEmpty());
        QCOMPARE(ans.files.size(), 1);

        // An empty field does nothing.
        edit->clear();
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(ans.messages.size(), 1);
        QVERIFY(d.isVisible());
    }
};

MIRDALE_TEST(TestSplitInput)
#include "tst_splitinput.moc"
