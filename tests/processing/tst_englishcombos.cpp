// Processing dialogs in English: every item of every choice box shows
// whole beside the box's arrow, at the usual font and a larger one, under
// the platform style and the program's own.
#include "support/EnglishInterface.h"
#include "support/TestRegistry.h"

#include "document/GRDView.h"
#include "processing/ScansStdDialog.h"
#include "processing/SegStdDialog.h"


#include "platform/ribbon/RibbonStyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QtTest>
#include <functional>
#include <memory>

class TestEnglishCombos : public QObject {
    Q_OBJECT

    // Items whose text, as the style draws it in the box, loses pixels: each
    // choice is drawn in the box as it is and again 200 pixels wider, and
    // the stretch the text takes (with two pixels on either side) must be
    // the same in both. The style may draw the text a pixel or two in from
    // its field and clip it there, which a comparison of widths misses.
    static QStringList clipped(QWidget *dialog)
    {
        QStringList cut;
        for (QComboBox *combo : dialog->findChildren<QComboBox *>()) {
            if (!combo->isVisible() || combo->isEditable())
                continue;
            QStyleOptionComboBox opt;
            opt.initFrom(combo);
            opt.frame = combo->hasFrame();
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
            const int was = combo->currentIndex();
            const QSize size = combo->size(), least = combo->minimumSize(), most = combo->maximumSize();
            for (int i = 0; i < combo->count(); ++i) {
                combo->setCurrentIndex(i);
                combo->setFixedSize(size);
                const QImage here = combo->grab().toImage();
                combo->setFixedSize(size + QSize(200, 0));
                const QImage wide = combo->grab().toImage();
                const int need = combo->fontMetrics().horizontalAdvance(combo->itemText(i));
                const QRect text(field.left(), field.top(), need + 4, field.height());
                if (here.copy(text) != wide.copy(text))
                    cut << QStringLiteral("%1 \"%2\": text %3, field %4 of %5")
                               .arg(combo->objectName(), combo->itemText(i))
                               .arg(need)
                               .arg(field.width())
                               .arg(size.width());
            }
            combo->setMinimumSize(least);
            combo->setMaximumSize(most);
            combo->resize(size);
            combo->setCurrentIndex(was);
        }
        return cut;
    }

private slots:
    void itemsShowWhole_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QString>("style"); // empty: the platform style
        for (const char *d : {"ScansStdDialog", "SegStdDialog"})
            for (const char *style : {"", "Office2016Colorful", "Office2016Black"}) {
                QTest::addRow("%s, usual font, %s", d, *style ? style : "platform") << QString(d) << 1.0 << QString(style);
                QTest::addRow("%s, larger font, %s", d, *style ? style : "platform") << QString(d) << 1.25 << QString(style);
            }
    }
    void itemsShowWhole()
    {
        QFETCH(QString, dialog);
        QFETCH(qreal, scale);
        QFETCH(QString, style);
        // The program's own styles, as the settings choose them at its start.
        QStyle *platform = QStyleFactory::create(QStringLiteral("fusion"));
        if (!style.isEmpty()) {
            auto *office = new Qtitan::Office2016Style;
            office->setTheme(style == "Office2016Black" ? 3 : 0);
            QApplication::setStyle(office);
        }
        const auto restoreStyle = qScopeGuard([&] {
            QApplication::setStyle(platform);
        });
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
