/*
 * Operates the dialogs for anomalies and annotations through their named child widgets, with no
 * user present. A test loads an object or a style, edits or clicks the widgets, and then reads
 * back the object, the dialog's style or its modified flag. Objects may change on confirm only,
 * while a style is read from the dialog itself. A host object supplies the anomaly types, and a
 * prompt handler answers the colour and font choosers.
 */
#include "support/TestRegistry.h"

#include "InterpTestSupport.h"
#include "core/Exception.h"
#include "interpretation/ExcInfoDialog.h"
#include "interpretation/ExceptionPropDialog.h"
#include "interpretation/ExplainPropDialog.h"
#include "platform/Prompt.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace interptest;

namespace {
// Exception is the program's anomaly class here, not a C++ exception. The parent owns the new
// object, so it lives until the test's owner goes out of scope. Severity 1 and confidence 2 are
// both non-zero, which makes choosing entry 0 a real change in the tests below.
Exception *newAnomaly(QObject *parent)
{
    auto *e = new Exception(QRectF(10, 10, 20, 20), parent);
    e->setTypeName(QStringLiteral("脱空"));
    e->setSeverity(1);
    e->setConfLevel(2);
    e->setBeginPeg(1, 950.5f);
    e->setEndPeg(2, 10.25f);
    e->setDepthRange(0.5f, 1.25f);
    return e;
}

// The name must be that of an existing child: the result of the search is used without a null
// test, here and by the callers of the next two helpers.
QString field(QDialog &d, const char *name) { return d.findChild<QLineEdit *>(QLatin1String(name))->text(); }
QComboBox *combo(QDialog &d, const char *name) { return d.findChild<QComboBox *>(QLatin1String(name)); }
QPushButton *button(QDialog &d, const char *name) { return d.findChild<QPushButton *>(QLatin1String(name)); }

// Answers every colour chooser with colour, every font chooser with font
// (cancelled when invalid / when cancelFont), and records the titles.
struct Choosers {
    QColor colour;
    QFont font;
    bool cancelFont = false;
    QStringList titles;
    // Declared last so that it is built after the members its lambda uses and destroyed before
    // them. The lambda holds this, so a Choosers object must stay where it was created.
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        titles << r.title;
        if (r.kind == prompt::Kind::Color)
            return colour.isValid() ? prompt::Reply{true, colour} : prompt::Reply{false, QVariant()};
        if (r.kind == prompt::Kind::Font)
            return cancelFont ? prompt::Reply{false, QVariant()} : prompt::Reply{true, font};
        // Other prompts are answered with OK, so they do not block a test. Their titles are
        // recorded too, and an unexpected one shows up where the titles are compared.
        return prompt::Reply{true, int(QMessageBox::Ok)};
    }};
};
} // namespace

class TestAnomalyDialogs : public QObject {
    Q_OBJECT
private slots:
    void infoShowsPositionsAndNoCoordinates()
    {
        TypesHost host;
        QObject owner;
        Exception *e = newAnomaly(&owner);
        ExcInfoDialog d;
        d.setException(e);
        // The first part of a peg counts kilometres and the second metres, shown with two
        // decimals.
        QCOMPARE(field(d, "lineEdit_beginpeg"), QStringLiteral("K1+950.50"));
        QCOMPARE(field(d, "lineEdit_endpeg"), QStringLiteral("K2+10.25"));
        // The length spans the kilometre change: 2010.25 - 1950.50 = 59.75.
        QCOMPARE(field(d, "lineEdit_length"), QStringLiteral("59.75"));
        QCOMPARE(field(d, "lineEdit_begindeep"), QStringLiteral("0.50"));
        QCOMPARE(field(d, "lineEdit_enddeep"), QStringLiteral("1.25"));
        // An anomaly without coordinates shows the word for none in a disabled field, rather than
        // zeros.
        QCOMPARE(field(d, "lineEdit_lon"), QStringLiteral("无"));
        QCOMPARE(field(d, "lineEdit_lat"), QStringLiteral("无"));
        QVERIFY(!d.findChild<QLineEdit *>(QStringLiteral("lineEdit_lon"))->isEnabled());
        QCOMPARE(d.windowTitle(), QStringLiteral("异常信息"));

        e->setLon(116.123456789);
        e->setLat(-39.5);
        d.setException(e);
        // Coordinates are shown with eight decimals, so the ninth digit of 116.123456789 is
        // rounded away.
        QCOMPARE(field(d, "lineEdit_lon"), QStringLiteral("116.12345679"));
        QCOMPARE(field(d, "lineEdit_lat"), QStringLiteral("-39.50000000"));
    }

    void infoSpeaksEnglish()
    {
        TypesHost host;
        // Created before the dialog, so that texts set while the dialog is built are already
        // translated.
        English en;
        QVERIFY(en.loaded);
        QObject owner;
        ExcInfoDialog d;
        d.setException(newAnomaly(&owner));
        QCOMPARE(field(d, "lineEdit_lon"), QStringLiteral("None"));
        QCOMPARE(combo(d, "comboBox_severity")->itemText(2), QStringLiteral("Severe"));
        QCOMPARE(combo(d, "comboBox_conflevel")->itemText(0), QStringLiteral("Suspected"));
    }

    void infoOffersCheckedTypesOnly()
    {
        TypesHost host;
        host.types = {{QStringLiteral("破碎"), true}, {QStringLiteral("含水"), false}, {QStringLiteral("脱空"), true}};
        QObject owner;
        Exception *e = newAnomaly(&owner);
        // A type that the host lists but has not checked: it is missing from the drop-down, yet it
        // is this anomaly's type.
        e->setTypeName(QStringLiteral("含水"));
        ExcInfoDialog d;
        d.setException(e);
        QComboBox *types = combo(d, "comboBox_exctype");
        QCOMPARE(types->count(), 2);
        QCOMPARE(types->itemText(1), QStringLiteral("脱空"));
        QCOMPARE(types->currentText(), QStringLiteral("含水")); // still shown
        // Only an editable box can show a current text that is not among its entries.
        QVERIFY(types->isEditable());
    }

    void infoModifiedFlag()
    {
        TypesHost host;
        QObject owner;
        // Opening and confirming an unchanged confirmed anomaly: not modified.
        {
            Exception *e = newAnomaly(&owner);
            ExcInfoDialog d;
            d.setException(e);
            QVERIFY(!d.isModified());
            button(d, "pushButton_confirm")->click();
            QCOMPARE(d.result(), int(QDialog::Accepted));
            // Confirming writes the same values back, which must not count as a change.
            QVERIFY(!d.isModified());
            QCOMPARE(e->severity(), 1);
        }
        // A typed type name is taken as typed.
        {
            Exception *e = newAnomaly(&owner);
            ExcInfoDialog d;
            d.setException(e);
            combo(d, "comboBox_exctype")->setCurrentText(QStringLiteral(" 新类型"));
            // Typing a name sets the flag at once, before the button is clicked.
            QVERIFY(d.isModified());
            button(d, "pushButton_confirm")->click();
            // The leading space is kept, so the name is not trimmed.
            QCOMPARE(e->typeName(), QStringLiteral(" 新类型"));
        }
        // Severity or confidence alone is a modification (else never saved).
        for (const char *name : {"comboBox_severity", "comboBox_conflevel"}) {
            Exception *e = newAnomaly(&owner);
            ExcInfoDialog d;
            d.setException(e);
            // Entry 0 differs from both stored values, severity 1 and confidence 2.
            combo(d, name)->setCurrentIndex(0);
            button(d, "pushButton_confirm")->click();
            QVERIFY2(d.isModified(), name);
        }
        // The owner still holds the anomalies of the earlier blocks. The last one belongs to the
        // second loop pass, where confidence went from 2 to 0.
        QCOMPARE(owner.findChildren<Exception *>().last()->confLevel(), 0);
        // Confirming a new anomaly clears bit 31 and counts as a modification.
        {
            Exception *e = newAnomaly(&owner);
            e->setShape(int(Exception::UnconfirmedBit | 2u));
            ExcInfoDialog d;
            d.setException(e);
            // Opening an unconfirmed anomaly is not a change yet; the click on confirm is.
            QVERIFY(!d.isModified());
            button(d, "pushButton_confirm")->click();
            QVERIFY(d.isModified());
            // Only the top bit goes; the shape number 2 below it is kept.
            QCOMPARE(e->shape(), 2);
        }
        // Cancel leaves the anomaly alone.
        {
            Exception *e = newAnomaly(&owner);
            e->setShape(int(Exception::UnconfirmedBit | 1u));
            ExcInfoDialog d;
            d.setException(e);
            combo(d, "comboBox_severity")->setCurrentIndex(2);
            button(d, "pushButton_cancel")->click();
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QCOMPARE(e->severity(), 1);
            // The edited severity is dropped, and the anomaly also stays unconfirmed, as if the
            // dialog had not been opened.
            QVERIFY(e->isUnconfirmed());
        }
    }

    void infoStoredIndexOutOfRange()
    {
        TypesHost host;
        QObject owner;
        Exception *e = newAnomaly(&owner);
        // One value beyond the end of the list and one before its start: both show entry 0.
        // Confirming then writes 0 over them, which counts as a modification although nothing was
        // chosen by hand.
        e->setSeverity(7);
        e->setConfLevel(-1);
        ExcInfoDialog d;
        d.setException(e);
        QCOMPARE(combo(d, "comboBox_severity")->currentIndex(), 0);
        QCOMPARE(combo(d, "comboBox_conflevel")->currentIndex(), 0);
        button(d, "pushButton_confirm")->click();
        QCOMPARE(e->severity(), 0);
        QCOMPARE(e->confLevel(), 0);
        QVERIFY(d.isModified());
    }

    void exceptionStyleRoundTrip()
    {
        ExceptionStyle in;
        in.shape = 2;
        in.frameWidth = 4;
        in.titleColor = 0xFF112233;
        // The alpha of 0x80 is part of the test: it must survive on the button and in the returned
        // style.
        in.frameColor = 0x80445566;
        in.font = QFont(QStringLiteral("Liberation Serif"), 20);
        ExceptionPropDialog d;
        d.setExceptionStyle(in);
        QCOMPARE(d.windowTitle(), QStringLiteral("异常样式"));
        QCOMPARE(combo(d, "comboBox_framewidth")->count(), 5);
        // Entry i stands for i + 1 pixels, so the last of the five entries is 5 pixels.
        QCOMPARE(combo(d, "comboBox_framewidth")->itemText(4), QStringLiteral("5像素"));
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("lineEdit_sample"))->text(), QStringLiteral("异常类型"));
        QCOMPARE(button(d, "pushButton_framecolor")->palette().color(QPalette::Button).rgba(), 0x80445566u);
        button(d, "pushButton_confirm")->click();
        const ExceptionStyle out = d.exceptionStyle();
        // The shape is the one field that does not come back as given: 2 goes in and 1 comes out.
        QCOMPARE(out.shape, 1);
        QCOMPARE(out.frameWidth, 4);
        QCOMPARE(out.titleColor, in.titleColor);
        QCOMPARE(out.frameColor, in.frameColor);
        QCOMPARE(out.font, in.font);
    }

    void exceptionStyleChoosers()
    {
        ExceptionPropDialog d;
        ExceptionStyle in;
        d.setExceptionStyle(in);
        Choosers choose;
        // Cancelled choosers change nothing.
        button(d, "pushButton_framecolor")->click();
        button(d, "pushButton_titlecolor")->click();
        choose.cancelFont = true;
        button(d, "pushButton_titlefont")->click();
        // The titles prove that all three choosers did open, so the unchanged values result from
        // cancelling and not from buttons that do nothing.
        QCOMPARE(choose.titles, (QStringList{QStringLiteral("选择边框颜色"), QStringLiteral("选择标题颜色"),
                                             QStringLiteral("选择标题字体")}));
        QCOMPARE(d.exceptionStyle().frameColor, in.frameColor);
        QCOMPARE(d.exceptionStyle().font, in.font);
        // Chosen values reach the buttons, the preview and the style.
        choose.colour = QColor(0, 128, 255);
        choose.cancelFont = false;
        choose.font = QFont(QStringLiteral("Liberation Sans"), 9);
        button(d, "pushButton_titlecolor")->click();
        button(d, "pushButton_titlefont")->click();
        auto *sample = d.findChild<QLineEdit *>(QStringLiteral("lineEdit_sample"));
        // The preview line takes the title colour and font; the frame colour shows on its button.
        QCOMPARE(sample->palette().color(QPalette::Text), choose.colour);
        QCOMPARE(sample->font().family(), choose.font.family());
        QCOMPARE(sample->font().pointSize(), 9);
        QCOMPARE(d.exceptionStyle().font, choose.font);
        QCOMPARE(d.exceptionStyle().titleColor, choose.colour.rgba());
        // Choosing a title colour must leave the frame colour alone.
        QCOMPARE(d.exceptionStyle().frameColor, in.frameColor);
    }

    void frameWidthOutsideRangeIsClamped_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("written");
        // Widths are limited to the five entries, 1 to 5: 0 and -3 become 1, 9 becomes 5, and 3
        // passes unchanged.
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("-3") << -3 << 1;
        QTest::newRow("9") << 9 << 5;
        QTest::newRow("3") << 3 << 3;
    }
    void frameWidthOutsideRangeIsClamped()
    {
        QFETCH(int, stored);
        QFETCH(int, written);
        ExceptionStyle in;
        in.frameWidth = stored;
        ExceptionPropDialog style;
        style.setExceptionStyle(in);
        // Read without a click on confirm: in style mode the limited width is available at once.
        QCOMPARE(style.exceptionStyle().frameWidth, written);

        Exception e(QRectF(0, 0, 5, 5));
        // The negative row reaches the anomaly as 0, so it too ends as 1 pixel.
        e.setPenWidth(stored < 0 ? 0 : stored);
        ExceptionPropDialog one;
        one.setException(&e);
        button(one, "pushButton_confirm")->click();
        // For an anomaly the limited width is written by the confirm click, even though no entry
        // was changed by hand.
        QCOMPARE(e.penWidth(), stored < 0 ? 1 : written);
    }

    void anomalyModeWritesOnConfirmOnly()
    {
        Exception e(QRectF(0, 0, 5, 5));
        e.setPenColor(0xFF00FF00);
        e.setPenWidth(2);
        e.setColor(0xFF0000FF);
        // Kept as a copy to compare with after the cancelled run.
        const QFont font = e.font();
        Choosers choose;
        choose.colour = QColor(Qt::yellow);
        choose.font = QFont(QStringLiteral("Liberation Mono"), 30);
        {
            // The dialog lives in its own block, so it is destroyed before the checks: neither
            // cancelling nor destroying it may write to the anomaly.
            ExceptionPropDialog d;
            d.setException(&e);
            button(d, "pushButton_framecolor")->click();
            button(d, "pushButton_titlefont")->click();
            combo(d, "comboBox_framewidth")->setCurrentIndex(4);
            button(d, "pushButton_cancel")->click();
        }
        QCOMPARE(e.penColor(), 0xFF00FF00u);
        QCOMPARE(e.penWidth(), 2);
        QCOMPARE(e.font(), font);
        {
            // The same edits as before, so the button at the end is the only difference between
            // the two runs.
            ExceptionPropDialog d;
            d.setException(&e);
            button(d, "pushButton_framecolor")->click();
            button(d, "pushButton_titlefont")->click();
            combo(d, "comboBox_framewidth")->setCurrentIndex(4);
            button(d, "pushButton_confirm")->click();
        }
        QCOMPARE(e.penColor(), QColor(Qt::yellow).rgb());
        // Entry 4 is written as a width of 5 pixels.
        QCOMPARE(e.penWidth(), 5);
        QCOMPARE(e.font(), choose.font);
        // The title colour was not edited, so confirming must write it back unchanged.
        QCOMPARE(e.color(), 0xFF0000FFu);
    }

    void explainStyleMode()
    {
        ExplainStyle in;
        in.titleColor = 0xFF336699;
        in.font = QFont(QStringLiteral("Liberation Serif"), 14);
        ExplainPropDialog d;
        d.setExplainStyle(in);
        QCOMPARE(d.windowTitle(), QStringLiteral("说明样式"));
        // Tests isHidden rather than isVisible, because the dialog is never shown and isVisible
        // would be false for all its children.
        QVERIFY(d.findChild<QLineEdit *>(QStringLiteral("lineEdit_explain"))->isHidden());
        QVERIFY(d.findChild<QLabel *>(QStringLiteral("label_explain"))->isHidden());
        auto *sample = d.findChild<QLineEdit *>(QStringLiteral("lineEdit_sample"));
        QCOMPARE(sample->text(), QStringLiteral("说明实例"));
        // The sample is a preview only and must not take the keyboard focus.
        QCOMPARE(sample->focusPolicy(), Qt::NoFocus);
        QCOMPARE(sample->palette().color(QPalette::Text).rgba(), in.titleColor);
        button(d, "pushButton_confirm")->click();
        QCOMPARE(d.explainStyle().titleColor, in.titleColor);
        QCOMPARE(d.explainStyle().font, in.font);

        Choosers choose; // colour cancelled
        choose.font = QFont(QStringLiteral("Liberation Sans"), 11);
        // The dialog object is used further after confirm: a later choice still reaches the style
        // it returns.
        button(d, "pushButton_color")->click();
        button(d, "pushButton_font")->click();
        QCOMPARE(choose.titles, (QStringList{QStringLiteral("选择说明颜色"), QStringLiteral("选择说明字体")}));
        // The cancelled colour chooser keeps the old colour, while the font accepted after it is
        // taken.
        QCOMPARE(d.explainStyle().titleColor, in.titleColor);
        QCOMPARE(d.explainStyle().font, choose.font);
    }

    void explainAnnotationMode()
    {
        Explain ex;
        ex.setText(QStringLiteral("旧说明"));
        ex.setColor(0xFF000000);
        Choosers choose;
        choose.colour = QColor(Qt::red);
        {
            ExplainPropDialog d;
            d.setExplain(&ex);
            QCOMPARE(d.windowTitle(), QStringLiteral("说明属性"));
            QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("lineEdit_explain"))->text(), QStringLiteral("旧说明"));
            // Text and colour are both edited before cancel, so the checks below show that neither
            // reaches the annotation.
            d.findChild<QLineEdit *>(QStringLiteral("lineEdit_explain"))->setText(QStringLiteral("改过"));
            button(d, "pushButton_color")->click();
            button(d, "pushButton_cancel")->click();
        }
        QCOMPARE(ex.text(), QStringLiteral("旧说明"));
        QCOMPARE(ex.color(), 0xFF000000u);
        {
            ExplainPropDialog d;
            d.setExplain(&ex);
            // An empty text is a valid entry: confirm must store it and not fall back to the old
            // one.
            d.findChild<QLineEdit *>(QStringLiteral("lineEdit_explain"))->clear();
            button(d, "pushButton_color")->click();
            button(d, "pushButton_confirm")->click();
        }
        // A null and an empty QString compare equal, so either passes here.
        QCOMPARE(ex.text(), QString());
        QCOMPARE(ex.color(), QColor(Qt::red).rgba());
    }
};

MIRDALE_TEST(TestAnomalyDialogs)
#include "tst_anomalydialogs.moc"
