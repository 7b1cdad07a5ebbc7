/*
 * Types into the two spin boxes key by key and checks what they show during typing and what value
 * they hold after Enter. The rows and tests cover clamping at the maximum while typing, repair at
 * the minimum on Enter, number bases, suffixes, trailing zeros and the decimal comma.
 */
#include "support/TestRegistry.h"

#include "processing/AltDoubleSpinBox.h"
#include "processing/AltSpinBox.h"

#include <QLineEdit>
#include <QtTest>

namespace {
// Replaces the box's text by typing, then finishes the edit with Enter.
template <typename Box> QString typeInto(Box &box, const QString &keys, bool finish)
{
    // The line edit is the spin box's own child. The word template is needed because Box is a
    // template parameter.
    QLineEdit *edit = box.template findChild<QLineEdit *>();
    // With everything selected the first key replaces the old text. Empty keys type nothing and
    // leave the text alone, which lets a caller send Enter by itself.
    edit->selectAll();
    QTest::keyClicks(edit, keys);
    if (finish)
        QTest::keyClick(edit, Qt::Key_Return);
    return edit->text();
}
} // namespace

class TestSpinBoxes : public QObject {
    Q_OBJECT
private slots:
    void integerBoxClamps_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shownWhileTyping");
        QTest::addColumn<int>("value");
        // Too large a number becomes 200 at once, while 0 may stand until Enter makes it 1.
        // Refused letters leave the old 3 even though it was selected.
        QTest::newRow("above the range") << "500" << "200" << 200;
        QTest::newRow("below the range, fixed at the end") << "0" << "0" << 1;
        QTest::newRow("inside") << "42" << "42" << 42;
        QTest::newRow("letters refused") << "abc" << "3" << 3;
    }
    void integerBoxClamps()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shownWhileTyping);
        QFETCH(int, value);
        AltSpinBox box;
        box.setRange(1, 200);
        box.setValue(3);
        QCOMPARE(typeInto(box, keys, false), shownWhileTyping);
        typeInto(box, QString(), true);
        QCOMPARE(box.value(), value);
    }

    void integerBoxInDisplayBase()
    {
        AltSpinBox box;
        box.setDisplayIntegerBase(16);
        box.setRange(0, 255);
        // Hexadecimal fff is 4095, above 255, so the box shows ff.
        QCOMPARE(typeInto(box, "fff", true), QString("ff"));
        QCOMPARE(box.value(), 255);
    }

    void integerBoxWithSuffixKeepsBaseRules()
    {
        AltSpinBox box;
        box.setRange(1, 200);
        box.setSuffix(" ms");
        box.setValue(5);
        QString text = "500 ms";
        int pos = 0;
        // The call goes through the base class, where validate is public. With a suffix the text
        // is refused and left as typed, not rewritten to 200.
        QCOMPARE(static_cast<QAbstractSpinBox &>(box).validate(text, pos), QValidator::Invalid);
        QCOMPARE(text, QString("500 ms"));
    }

    void decimalBoxText_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("half") << 2 << 1.0 << 0.5 << "0.5";
        QTest::newRow("one") << 2 << 1.0 << 1.0 << "1";
        QTest::newRow("zero") << 2 << 1.0 << 0.0 << "0";
        QTest::newRow("hundred keeps integer zeros") << 2 << 1000.0 << 100.0 << "100";
        QTest::newRow("four decimals") << 4 << 1.0 << 0.1000 << "0.1";
        QTest::newRow("thousands without separator") << 1 << 10000.0 << 2500.0 << "2500";
    }
    void decimalBoxText()
    {
        QFETCH(int, decimals);
        QFETCH(double, maximum);
        QFETCH(double, value);
        QFETCH(QString, text);
        AltDoubleSpinBox box;
        // Fixes the decimal point, so the result does not depend on the machine's language.
        box.setLocale(QLocale::c());
        box.setDecimals(decimals);
        box.setRange(0, maximum);
        box.setValue(value);
        QCOMPARE(box.text(), text);
    }

    void decimalBoxClamps()
    {
        AltDoubleSpinBox box;
        box.setLocale(QLocale::c());
        box.setDecimals(2);
        box.setRange(0, 1);
        box.setValue(0.5);
        QCOMPARE(typeInto(box, "3", true), QString("1"));
        QCOMPARE(box.value(), 1.0);
        typeInto(box, "abc", true);
        // Refused letters keep the clamped value from before.
        QCOMPARE(box.value(), 1.0);
    }

    void decimalComma()
    {
        AltDoubleSpinBox box;
        box.setLocale(QLocale(QLocale::German, QLocale::Germany));
        box.setDecimals(2);
        box.setRange(0, 10);
        box.setValue(2.5);
        QCOMPARE(box.text(), QString("2,5"));
        typeInto(box, "0,25", true);
        QCOMPARE(box.value(), 0.25);
        QCOMPARE(box.text(), QString("0,25"));
        // The limit acts during typing here too, before any Enter.
        QCOMPARE(typeInto(box, "12,5", false), QString("10"));
    }
};

MIRDALE_TEST(TestSpinBoxes)
#include "tst_spinboxes.moc"
