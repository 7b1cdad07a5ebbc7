// The one-click dialog in English: the step names and the texts of the
// shown page are not cut.
#include "document/DocTestSupport.h"
#include "interpretation/InterpTestSupport.h"
#include "support/ProcessGuards.h"
#include "support/TestRegistry.h"

#include "batch/BatchMethodDialog.h"
#include "batch/EasyProcessDialog.h"
#include "processing/ProcessDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QtTest>

using namespace doctest;

// Shows the one-click dialog and its step picker with English texts and measures them: a text
// counts as whole when its width in the widget's own font fits the viewport, or when the widget is
// at least as wide as its size hint. textsWhole runs once per data row and looks at the list of
// channel 0 and the page that the row selects; pickerWhole looks at the picker's title and list.
// Both load English before they build a dialog, and both wait until the window is exposed, because
// list geometry is settled by then.
class TestEasyEnglish : public QObject {
    Q_OBJECT
private slots:
    void textsWhole_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("comboIndex");
        // Kind 4 is the page with comboBox_plustype. The second number is the index set there
        // before measuring, and -1 leaves the page as it opens.
        QTest::newRow("gain, automatic") << 4 << 4;
        QTest::newRow("gain, compensation") << 4 << 3;
        QTest::newRow("filter") << 9 << -1;
        QTest::newRow("background removal") << 11 << -1;
    }
    void textsWhole()
    {
        QFETCH(int, kind);
        QFETCH(int, comboIndex);
        English en;
        QVERIFY(en.loaded);
        {
            Messages quiet;
            QTemporaryDir dir;
            ProfileWriter w(128, 120);
            w.noise(200);
            w.header().setTimeWnd(20.f);
            std::unique_ptr<GRDView> doc = openDoc(writeProfile(dir.path(), {"En-1"}, w), "En");
            EasyProcessDialog dialog;
            {
                const ScopedCurrentDir here(dir.path()); // the built-in flow
                dialog.loadDefaultMethods();
            }
            dialog.setGrdView(doc.get());
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QListWidget *list = dialog.processList(0);
            // The row is found by its kind, not by its position. Making it current brings up its
            // page, and the check below stops the test if another page would be measured.
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->data(EasyProcessDialog::RoleKind).toInt() == kind)
                    list->setCurrentRow(i);
            QVERIFY(dialog.currentPage() == static_cast<QWidget *>(dialog.page(kind)));
            if (comboIndex >= 0)
                dialog.currentPage()->findChild<QComboBox *>("comboBox_plustype")->setCurrentIndex(comboIndex);
            QApplication::processEvents();

            // Every step name whole, without a sideways scroll bar.
            QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
            for (int i = 0; i < list->count(); ++i) {
                const QRect r = list->visualItemRect(list->item(i));
                const int text = list->fontMetrics().horizontalAdvance(list->item(i)->text());
                // Icon and text must end inside the viewport: with r.left() at 0, a 16 pixel icon
                // and a 100 pixel text, 116 pixels are needed.
                QVERIFY2(r.left() >= 0 && r.left() + list->iconSize().width() + text <= list->viewport()->width(),
                         qPrintable(list->item(i)->text()));
            }
            // Labels, buttons and boxes of the dialog and its page at least as wide as their texts need.
            QStringList cut;
            for (QWidget *w : dialog.findChildren<QWidget *>()) {
                // A child of a hidden page is not visible either, so pages other than the shown
                // one add nothing to the result.
                if (!w->isVisible() || w->sizeHint().width() <= 0)
                    continue;
                const bool texted = qobject_cast<QComboBox *>(w)
                                    || (qobject_cast<QLabel *>(w) && !qobject_cast<QLabel *>(w)->text().isEmpty()
                                        && !qobject_cast<QLabel *>(w)->wordWrap())
                                    || (qobject_cast<QAbstractButton *>(w) && !qobject_cast<QAbstractButton *>(w)->text().isEmpty());
                // The size hint also counts frames and margins, so a narrower widget has too
                // little room for its text.
                if (texted && w->width() < w->sizeHint().width())
                    cut << QStringLiteral("%1 %2 < %3").arg(w->objectName()).arg(w->width()).arg(w->sizeHint().width());
            }
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
        }
    }

    // The add-step window in English: its title fits a title bar beside the
    // window's icon and buttons, and every step name shows whole.
    void pickerWhole()
    {
        English en;
        QVERIFY(en.loaded);
        EasyProcessDialog host;
        BatchMethodDialog picker(&host);
        picker.setMethods({}); // all ten kinds offered
        QCOMPARE(picker.windowTitle(), QString("Processing Methods"));
        QFont titleFont = QApplication::font();
        titleFont.setBold(true);
        const int titleBar = picker.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &picker);
        // Three title bar heights stand for the icon and the buttons: with a height of 24, 72
        // pixels are added to the width of the bold title.
        QVERIFY2(picker.width() >= QFontMetrics(titleFont).horizontalAdvance(picker.windowTitle()) + 3 * titleBar,
                 qPrintable(QString::number(picker.width())));
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        const QListWidget *list = picker.findChild<QListWidget *>("listWidget_method");
        QCOMPARE(list->count(), 10);
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
        for (int i = 0; i < list->count(); ++i)
            QVERIFY2(list->fontMetrics().horizontalAdvance(list->item(i)->text()) <= list->viewport()->width(),
                     qPrintable(list->item(i)->text()));
    }
};

MIRDALE_TEST(TestEasyEnglish)
#include "tst_easyenglish.moc"
