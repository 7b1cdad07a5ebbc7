// Processing dialogs in English: every item of every choice box shows
// whole beside the box's arrow, at the usual font and a larger one.
#include "support/EnglishInterface.h"
#include "support/TestRegistry.h"

#include "document/GRDView.h"
#include "processing/ScansStdDialog.h"
#include "processing/SegStdDialog.h"


#include <QApplication>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QtTest>
#include <functional>
#include <memory>

class TestEnglishCombos : public QObject {
    Q_OBJECT

    // Items whose text is wider than the box's field left of its arrow.
    static QStringList clipped(QWidget *dialog)
    {
        QStringList cut;
        for (QComboBox *combo : dialog->findChildren<QComboBox *>()) {
            if (!combo->isVisible())
                continue;
            QStyleOptionComboBox opt;
            opt.initFrom(combo);
            opt.editable = combo->isEditable();
            opt.frame = combo->hasFrame();
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
            for (int i = 0; i < combo->count(); ++i) {
                const int need = combo->fontMetrics().horizontalAdvance(combo->itemText(i));
                if (need > field.width())
                    cut << QStringLiteral("%1 \"%2\": %3 > %4").arg(combo->objectName(), combo->itemText(i)).arg(need).arg(field.width());
            }
        }
        return cut;
    }

private slots:
    void itemsShowWhole_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<qreal>("scale");
        for (const char *d : {"ScansStdDialog", "SegStdDialog"}) {
            QTest::addRow("%s, usual font", d) << QString(d) << 1.0;
            QTest::addRow("%s, larger font", d) << QString(d) << 1.25;
        }
    }
    void itemsShowWhole()
    {
        QFETCH(QString, dialog);
        QFETCH(qreal, scale);
        English en;
        QVERIFY(en.loaded);
        const QFont usual = QApplication::font();
        QFont font = usual;
        font.setPointSizeF(usual.pointSizeF() * scale);
        QApplication::setFont(font);
        const auto restore = qScopeGuard([&] { QApplication::setFont(usual); });
        std::unique_ptr<QWidget> w;
        if (dialog == "ScansStdDialog")
            w.reset(new ScansStdDialog);
        else
            w.reset(new SegStdDialog);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QStringList cut = clipped(w.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
    }
};

MIRDALE_TEST(TestEnglishCombos)
#include "tst_englishcombos.moc"
