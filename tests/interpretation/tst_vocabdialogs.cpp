/*
 * Tests two list editors: one for exception type names with check marks, the other for target
 * types with name, size and colour. Buttons are clicked and table items changed or signalled
 * directly, and the outcome is read through the dialogs' getters. Text, colour and message prompts
 * are answered by scoped handlers, so no real dialog opens. For target types the serialised bytes
 * are checked too, field by field, because their layout is the stored form.
 */
#include "support/TestRegistry.h"

#include "core/Local8Bit.h"
#include "interpretation/ExceptionTypeDialog.h"
#include "interpretation/TargetTypeDialog.h"
#include "platform/Prompt.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtEndian>
#include <QtTest>

namespace {
QPushButton *button(QDialog &d, const char *name) { return d.findChild<QPushButton *>(QLatin1String(name)); }
QListWidget *typeList(QDialog &d) { return d.findChild<QListWidget *>(QStringLiteral("listWidget_exctype")); }
QTableWidget *typeTable(QDialog &d) { return d.findChild<QTableWidget *>(QStringLiteral("tableWidget_type")); }

// Answers text prompts with text (cancelled when ok is false).
struct TextAnswer {
    QString text;
    bool ok = true;
    QList<prompt::Request> asked;
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        asked << r;
        if (r.kind == prompt::Kind::Text)
            return prompt::Reply{ok, text};
        return prompt::Reply{true, int(QMessageBox::Ok)};
    }};
};

// excTypes requires a list to fill, so a local one is passed and handed on only when the caller
// wants the check marks.
QStringList names(ExceptionTypeDialog &d, QVariantList *checks = nullptr)
{
    QVariantList c;
    const QStringList n = d.excTypes(c);
    if (checks)
        *checks = c;
    return n;
}

// Five entries. The tests below rely on this count and on the order, for instance when they expect
// the second name at row 1.
const QStringList kNine = {QStringLiteral("破碎"), QStringLiteral("含水"), QStringLiteral("脱空"),
                           QStringLiteral("空洞"), QStringLiteral("不密实")};
} // namespace

class TestVocabularyDialogs : public QObject {
    Q_OBJECT
private slots:
    void typesInAndOut()
    {
        ExceptionTypeDialog d;
        QCOMPARE(d.windowTitle(), QStringLiteral("异常类型"));
        // Check marks arrive as numbers or booleans and any non-zero value counts as checked, so 2
        // becomes true.
        d.setExcTypes(kNine, {2, 0, true, QVariant(false), 2});
        QVariantList checks;
        QCOMPARE(names(d, &checks), kNine);
        QCOMPARE(checks, (QVariantList{true, false, true, false, true}));
        for (const QVariant &v : checks)
            QCOMPARE(v.type(), QVariant::Bool);
        QCOMPARE(typeList(d)->item(1)->checkState(), Qt::Unchecked);
        QCOMPARE(typeList(d)->item(4)->checkState(), Qt::Checked);
    }

    void shortCheckListCountsAsChecked()
    {
        ExceptionTypeDialog d;
        // One mark for five names: the first is unchecked and the four without a mark default to
        // checked.
        d.setExcTypes(kNine, {0});
        QVariantList checks;
        names(d, &checks);
        QCOMPARE(checks, (QVariantList{false, true, true, true, true}));
    }

    void addAfterCurrentRow()
    {
        ExceptionTypeDialog d;
        d.setExcTypes(kNine, {0, 0, 0, 0, 0});
        TextAnswer answer;
        answer.text = QStringLiteral(" 渗水 ");
        // The new name goes to row 3, directly below the current row, and the current row does not
        // follow it.
        typeList(d)->setCurrentRow(2);
        button(d, "pushButton_add")->click();
        QCOMPARE(answer.asked.size(), 1);
        QCOMPARE(answer.asked.first().title, QStringLiteral("异常类型"));
        QCOMPARE(answer.asked.first().text, QStringLiteral("请输入异常类型:"));
        QCOMPARE(typeList(d)->count(), 6);
        QCOMPARE(typeList(d)->item(3)->text(), QStringLiteral(" 渗水 ")); // untrimmed
        QCOMPARE(typeList(d)->item(3)->checkState(), Qt::Checked);
        QCOMPARE(typeList(d)->currentRow(), 2);

        // No current row: appended; a repeated name is added again.
        typeList(d)->setCurrentRow(-1);
        answer.text = QStringLiteral("破碎");
        button(d, "pushButton_add")->click();
        QCOMPARE(typeList(d)->item(6)->text(), QStringLiteral("破碎"));

        // Empty or cancelled input adds nothing.
        answer.text.clear();
        button(d, "pushButton_add")->click();
        answer.text = QStringLiteral("x");
        answer.ok = false;
        button(d, "pushButton_add")->click();
        QCOMPARE(typeList(d)->count(), 7);
    }

    void moveAndDelete()
    {
        ExceptionTypeDialog d;
        // No marks at all is allowed, too.
        d.setExcTypes(kNine, {});
        QListWidget *list = typeList(d);
        // Moving up from the first row or down from the last must change neither the order nor the
        // current row.
        list->setCurrentRow(0);
        button(d, "pushButton_up")->click();
        QCOMPARE(names(d), kNine);
        QCOMPARE(list->currentRow(), 0);
        list->setCurrentRow(4);
        button(d, "pushButton_down")->click();
        QCOMPARE(names(d), kNine);
        QCOMPARE(list->currentRow(), 4);

        // The current row follows the moved name: from row 1 down to 2, then two steps up to 0.
        // That lets repeated clicks carry the same name along.
        list->setCurrentRow(1);
        button(d, "pushButton_down")->click();
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(names(d).at(2), QStringLiteral("含水"));
        button(d, "pushButton_up")->click();
        button(d, "pushButton_up")->click();
        QCOMPARE(names(d).first(), QStringLiteral("含水"));
        QCOMPARE(list->currentRow(), 0);

        // Without a current row, both buttons must leave the list alone.
        list->setCurrentRow(-1);
        button(d, "pushButton_down")->click();
        button(d, "pushButton_delete")->click();
        QCOMPARE(list->count(), 5);
        for (int i = 0; i < 5; ++i) {
            // Selected anew on every pass, so the loop does not depend on which row is current
            // after a deletion.
            list->setCurrentRow(0);
            button(d, "pushButton_delete")->click();
        }
        // Starts with an entry to show that excTypes empties the list it is given and does not
        // append to it.
        QVariantList checks{1};
        QVERIFY(d.excTypes(checks).isEmpty());
        QVERIFY(checks.isEmpty());
    }

    void targetRowsRoundTripTheStoredForm()
    {
        TargetType rebar;
        rebar.name = QStringLiteral("钢筋");
        rebar.color = 0xFFFF0000;
        rebar.radius = 5;
        rebar.word1 = 1;
        rebar.word2 = 18;
        rebar.word3 = 9;
        TargetType pipe = rebar;
        pipe.name = QStringLiteral("PVC管线");
        // Half-transparent, so a lost alpha byte would show up in the bytes below.
        pipe.color = 0x8000FF00;
        // Larger than one byte can hold, which proves that the size is stored in two.
        pipe.radius = 300;
        TargetTypeDialog d;
        QCOMPARE(d.windowTitle(), QStringLiteral("目标类型"));
        d.setTargetTypes({rebar, pipe});
        QTableWidget *t = typeTable(d);
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(t->item(1, 1)->text(), QStringLiteral("300"));
        // 129 is Qt::AlignLeft (1) plus Qt::AlignVCenter (128).
        QCOMPARE(t->item(0, 0)->data(Qt::TextAlignmentRole).toInt(), 129);
        QCOMPARE(t->item(0, 2)->data(Qt::UserRole).toInt(), 2);
        // The colour cell takes no typed text and cannot be selected. Its colour is changed by a
        // double click, as colourCellAndDelete shows.
        QVERIFY(!(t->item(0, 2)->flags() & Qt::ItemIsEditable));
        QVERIFY(!(t->item(0, 2)->flags() & Qt::ItemIsSelectable));

        button(d, "pushButton_add")->click();
        QCOMPARE(t->rowCount(), 3);
        QCOMPARE(t->item(2, 0)->text(), QStringLiteral("自定义"));
        QCOMPARE(t->currentRow(), 2);

        const QByteArray bytes = TargetType::listToBytes(d.targetTypes());
        // A record has 268 bytes: 256 for the name, 4 for the colour, 2 for the size and three
        // style words of 2 bytes each. The offsets below follow from that, all little-endian.
        QCOMPARE(bytes.size(), 3 * 268);
        const char *row0 = bytes.constData();
        // The two characters take four bytes in the local 8-bit encoding, and a zero byte ends the
        // name.
        QCOMPARE(QByteArray(row0, 4), local8::encode(QStringLiteral("钢筋")));
        QCOMPARE(row0[4], '\0');
        QCOMPARE(qFromLittleEndian<quint32>(row0 + 256), 0xFFFF0000u);
        QCOMPARE(qFromLittleEndian<qint16>(row0 + 260), qint16(5));
        // Loaded rows keep their style words; the new row has 0, 0, 0.
        QCOMPARE(qFromLittleEndian<qint16>(row0 + 262), qint16(1));
        QCOMPARE(qFromLittleEndian<qint16>(row0 + 264), qint16(18));
        QCOMPARE(qFromLittleEndian<qint16>(row0 + 266), qint16(9));
        const char *row1 = row0 + 268;
        QCOMPARE(qFromLittleEndian<quint32>(row1 + 256), 0x8000FF00u);
        QCOMPARE(qFromLittleEndian<qint16>(row1 + 260), qint16(300));
        const char *row2 = row1 + 268;
        // A row made by the add button starts as opaque red with size 10.
        QCOMPARE(qFromLittleEndian<quint32>(row2 + 256), 0xFFFF0000u);
        QCOMPARE(qFromLittleEndian<qint16>(row2 + 260), qint16(10));
        for (int k = 262; k < 268; ++k)
            QCOMPARE(row2[k], '\0');
        const QList<TargetType> back = TargetType::listFromBytes(bytes);
        QCOMPARE(back.at(1).name, QStringLiteral("PVC管线"));
        QCOMPARE(back.at(2).name, QStringLiteral("自定义"));
    }

    // Qt Test calls this before the test of the same name and runs that test once per row. A
    // radius of 7 is the row's original size and so means that the input was refused.
    void sizeMustBeAWholeNumberInRange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("radius");
        QTest::newRow("valid") << QStringLiteral("12") << 12;
        // The upper limit is the largest qint16, the type in which the size is stored.
        QTest::newRow("largest") << QStringLiteral("32767") << 32767;
        QTest::newRow("text") << QStringLiteral("abc") << 7;
        QTest::newRow("fraction") << QStringLiteral("3.5") << 7;
        QTest::newRow("zero") << QStringLiteral("0") << 7;
        QTest::newRow("negative") << QStringLiteral("-4") << 7;
        QTest::newRow("too large") << QStringLiteral("40000") << 7;
    }
    void sizeMustBeAWholeNumberInRange()
    {
        QFETCH(QString, typed);
        QFETCH(int, radius);
        TextAnswer messages;
        TargetTypeDialog d;
        d.addTypeRow(QStringLiteral("拱架"), 7, 0xFFFF00FF);
        // Changing the item's text makes the table report the change just as finished typing
        // would.
        typeTable(d)->item(0, 1)->setText(typed);
        QCOMPARE(d.targetTypes().first().radius, qint16(radius));
        QCOMPARE(typeTable(d)->item(0, 1)->text(), QString::number(radius));
        // Only a refusal shows a message. Since 7 doubles as the mark for that, a valid case typed
        // as 7 would be judged wrongly here. Restoring the old text must not raise a second
        // message.
        QCOMPARE(messages.asked.size(), radius == 7 ? 1 : 0);
        // A refused entry does not stick: the next valid one is kept.
        typeTable(d)->item(0, 1)->setText(QStringLiteral("9"));
        QCOMPARE(d.targetTypes().first().radius, qint16(9));
    }

    void colourCellAndDelete()
    {
        TargetTypeDialog d;
        d.addTypeRow(QStringLiteral("a"), 5, 0xFF0000FF);
        d.addTypeRow(QStringLiteral("b"), 6, 0xFF00FF00);
        QTableWidget *t = typeTable(d);
        // Still invalid at first, which the handler turns into a cancelled reply. It is captured
        // by reference, so assigning a colour later makes the next prompt succeed.
        QColor answer;
        QList<prompt::Request> asked;
        prompt::ScopedHandler handler([&](const prompt::Request &r) {
            asked << r;
            return answer.isValid() ? prompt::Reply{true, answer} : prompt::Reply{false, QVariant()};
        });
        // The name cell does not open the chooser; a cancelled chooser keeps the colour.
        emit t->itemDoubleClicked(t->item(0, 0));
        emit t->itemDoubleClicked(t->item(0, 2));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().title, QStringLiteral("选择目标颜色"));
        // The chooser opens with the colour the row has now.
        QCOMPARE(asked.first().initial.value<QColor>().rgba(), 0xFF0000FFu);
        QCOMPARE(d.targetTypes().first().color, 0xFF0000FFu);
        answer = QColor(10, 20, 30);
        emit t->itemDoubleClicked(t->item(0, 2));
        QCOMPARE(d.targetTypes().first().color, answer.rgba());

        // With no current cell the delete button does nothing.
        t->setCurrentCell(-1, -1);
        button(d, "pushButton_delete")->click();
        QCOMPARE(t->rowCount(), 2);
        // A click removes a single row, even though the whole table was selected beforehand.
        t->selectAll();
        t->setCurrentCell(1, 0);
        button(d, "pushButton_delete")->click();
        QCOMPARE(t->rowCount(), 1);
        t->setCurrentCell(0, 0);
        button(d, "pushButton_delete")->click();
        QVERIFY(d.targetTypes().isEmpty());
    }
};

MIRDALE_TEST(TestVocabularyDialogs)
#include "tst_vocabdialogs.moc"
