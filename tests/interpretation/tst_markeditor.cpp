/*
 * Drives the mark editor through its own widgets and compares its table with the mark bits found
 * in the channel files. TwoChannels writes a pair of files with equal marks, a document opens them
 * and the editor is bound to it; an edit must then reach both files. The editor counts traces from
 * 1 and the files from 0, so row 101 matches stored trace 100. Where a message box is expected, an
 * Answers object has to exist before the click, since it supplies the reply.
 */
#include "support/TestRegistry.h"

#include "core/Mark.h"
#include "document/DocTestSupport.h"
#include "MarkEditorForm.h"
#include "interpretation/MarkEditDialog.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

using namespace doctest;

namespace {
// Used both for writing the files and for finding a trace's words in them again, so the two must
// agree.
constexpr int ScanLen = 64;

// Answers every message box (Yes for questions) and records the texts.
struct Answers {
    QStringList texts;
    // Read at the moment a question arrives, so a test can change the reply between two clicks.
    QMessageBox::StandardButton question = QMessageBox::Yes;
    // The lambda holds this, so the object must stay where it was built; a copy would still record
    // into the original.
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        texts << r.text;
        return prompt::Reply{true, int(r.kind == prompt::Kind::Question ? question : QMessageBox::Ok)};
    }};
};

// A two-channel profile (2 cm trace spacing) in a temporary folder.
struct TwoChannels {
    // The files vanish with this folder, so the object has to outlive a document opened from them.
    QTemporaryDir dir;
    QList<QFileInfo> files;
    explicit TwoChannels(int traces = 1000, const QList<int> &marks = {})
    {
        ProfileWriter w(ScanLen, traces);
        w.header().setScanInter(2.0f);
        // Takes 0-based traces; one writer makes both files, so both start with the same marks.
        w.marks(marks);
        files = writeProfile(dir.path(), {QStringLiteral("LINE1"), QStringLiteral("LINE2")}, w);
    }
    // The marked traces (0-based) of one file, read from disk.
    QList<int> marked(int chan, int traces = 1000) const
    {
        QList<int> out;
        // A trace counts as marked when bit 0x4000 of its word 1 is set. The caller passes the
        // trace count the files were written with, or later marks would be missed.
        for (int s = 0; s < traces; ++s)
            if (quint16(storedWord(files.at(chan).absoluteFilePath(), ScanLen, s, 1)) & 0x4000)
                out << s;
        return out;
    }
};

using Editor = MarkEditorForm;
} // namespace

class TestMarkEditor : public QObject {
    Q_OBJECT
private slots:
    void bindingSetsRangesOnlyForAnotherDocument()
    {
        TwoChannels p;
        auto doc = openDoc(p.files, QStringLiteral("P1"));
        Editor e;
        e.d.setGrdView(doc.get());
        QCOMPARE(e.d.windowTitle(), QStringLiteral("标记信息 - P1"));
        QCOMPARE(e.spin("spinBox_endscanindex")->value(), 1000);
        QCOMPARE(e.spin("spinBox_scansinterval")->maximum(), 999);
        QCOMPARE(e.spin("spinBox_scansinterval")->value(), 500);
        QCOMPARE(e.table()->columnCount(), 2);
        // Values other than those set by binding, so that a reset by the second bind to the same
        // document would show.
        e.spin("spinBox_scansinterval")->setValue(77);
        e.d.findChild<QRadioButton *>(QStringLiteral("radioButton_distance"))->setChecked(true);
        e.d.setGrdView(doc.get());
        QCOMPARE(e.spin("spinBox_scansinterval")->value(), 77);
        QVERIFY(e.d.findChild<QRadioButton *>(QStringLiteral("radioButton_distance"))->isChecked());

        TwoChannels one(1);
        auto other = openDoc(one.files, QStringLiteral("P2"));
        e.d.setGrdView(other.get());
        // For 1000 traces the largest interval is 999, one less than the count; a single trace
        // would give 0, and the range stays at 1 instead.
        QCOMPARE(e.spin("spinBox_scansinterval")->maximum(), 1);
        QCOMPARE(e.spin("spinBox_scansinterval")->value(), 1);
        QVERIFY(e.d.findChild<QRadioButton *>(QStringLiteral("radioButton_scanindex"))->isChecked());
    }

    void insertAndDeleteWriteEveryChannel()
    {
        TwoChannels p;
        auto doc = openDoc(p.files);
        Editor e;
        e.d.setGrdView(doc.get());
        // The order 101, 301, 201 shows that rows are sorted by trace and that the current row
        // follows the new mark, not the end of the table.
        e.insert(101);
        e.insert(301); // after all
        QCOMPARE(e.table()->currentRow(), 1);
        e.insert(201); // between
        QCOMPARE(e.rows(), (QList<int>{101, 201, 301}));
        QCOMPARE(e.table()->currentRow(), 1);
        // The first column is a running number from 1, so the row pushed down by the insertion is
        // renumbered.
        QCOMPARE(e.table()->item(2, 0)->text(), QStringLiteral("3"));
        e.insert(201); // already marked: nothing
        QCOMPARE(e.rows().size(), 3);
        for (int c = 0; c < 2; ++c)
            QCOMPARE(p.marked(c), (QList<int>{100, 200, 300}));

        e.table()->setCurrentCell(2, 0); // the last row
        e.click("pushButton_delete");
        QCOMPARE(e.rows(), (QList<int>{101, 201}));
        // The deleted row was the last one, so the selection falls back to the new last row.
        QCOMPARE(e.table()->currentRow(), 1);
        for (int c = 0; c < 2; ++c)
            QCOMPARE(p.marked(c), (QList<int>{100, 200}));

        Answers answers;
        const QString deleteAll = QStringLiteral("确认删除所有标记?");
        // A refusal must leave both marks in place; the same click with Yes then clears both
        // files.
        answers.question = QMessageBox::No;
        e.click("pushButton_deleteall");
        QCOMPARE(answers.texts, QStringList{deleteAll});
        QCOMPARE(e.rows().size(), 2);
        answers.question = QMessageBox::Yes;
        e.click("pushButton_deleteall");
        QCOMPARE(e.table()->rowCount(), 0);
        e.click("pushButton_delete"); // nothing left to delete
        for (int c = 0; c < 2; ++c)
            QVERIFY(p.marked(c).isEmpty());
        QCOMPARE(answers.texts, (QStringList{deleteAll, deleteAll}));

        e.insert(5);
        e.table()->setCurrentCell(0, 0);
        e.click("pushButton_delete"); // the only mark
        QCOMPARE(e.table()->rowCount(), 0);
        QVERIFY(p.marked(1).isEmpty());
        QCOMPARE(answers.texts, (QStringList{deleteAll, deleteAll})); // a single mark goes unasked
    }

    void generateByTracesAndDistance()
    {
        TwoChannels p;
        {
            // Document and editor end with this block, so the reopening below has to get its marks
            // from the files.
            auto doc = openDoc(p.files);
            Editor e;
            e.d.setGrdView(doc.get());
            e.spin("spinBox_begscanindex")->setValue(11);
            e.spin("spinBox_endscanindex")->setValue(800);
            e.spin("spinBox_scansinterval")->setValue(250);
            e.click("pushButton_createmark");
            // The start trace is included and 250 is added while the end is not passed: 761 + 250
            // = 1011 lies beyond 800.
            QCOMPARE(e.rows(), (QList<int>{11, 261, 511, 761}));
            for (int c = 0; c < 2; ++c)
                QCOMPARE(p.marked(c), (QList<int>{10, 260, 510, 760}));

            // 3 m at 2 cm per trace: every 150 traces.
            e.d.findChild<QRadioButton *>(QStringLiteral("radioButton_distance"))->setChecked(true);
            e.d.findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBox_disinterval"))->setValue(3.0);
            e.spin("spinBox_begscanindex")->setValue(901);
            e.spin("spinBox_endscanindex")->setValue(1000);
            e.click("pushButton_createmark");
            // From 901 the next step would be 1051, past 1000, so one mark is added; marks outside
            // the range are kept.
            QCOMPARE(e.rows(), (QList<int>{11, 261, 511, 761, 901}));
            for (int c = 0; c < 2; ++c)
                QCOMPARE(p.marked(c), (QList<int>{10, 260, 510, 760, 900}));

            Answers answers;
            // Equal start and end are refused too, with the same message, and nothing is written.
            e.spin("spinBox_begscanindex")->setValue(400);
            e.spin("spinBox_endscanindex")->setValue(400);
            e.click("pushButton_createmark");
            QCOMPARE(answers.texts, QStringList{QStringLiteral("起始道号不能大于终止道号")});
            QCOMPARE(p.marked(0).size(), 5);
        }
        // A reopened profile lists the same marks.
        auto again = openDoc(p.files);
        Editor e;
        e.d.setGrdView(again.get());
        QCOMPARE(e.rows(), (QList<int>{11, 261, 511, 761, 901}));
    }

    void generatingPastTheLimitWritesNothing()
    {
        // 3000 traces: a channel keeps at most 2000 marks.
        TwoChannels p(3000, {7});
        auto doc = openDoc(p.files);
        Editor e;
        e.d.setGrdView(doc.get());
        // Binding has already set the end to the last trace, so an interval of 1 asks for more
        // marks than a channel may hold.
        e.spin("spinBox_scansinterval")->setValue(1);
        Answers answers;
        e.click("pushButton_createmark");
        QCOMPARE(answers.texts.size(), 1);
        QVERIFY(answers.texts.first().endsWith(QStringLiteral("- 057")));
        // The old mark, stored as trace 7 and shown as 8, survives the refusal in the table and on
        // disk.
        QCOMPARE(e.rows(), QList<int>{8});
        QCOMPARE(p.marked(1, 3000), QList<int>{7});

        // Exactly at the limit is allowed (the old mark falls on the grid).
        e.spin("spinBox_begscanindex")->setValue(2);
        e.spin("spinBox_endscanindex")->setValue(3000);
        e.spin("spinBox_scansinterval")->setValue(2);
        e.click("pushButton_createmark");
        QCOMPARE(answers.texts.size(), 1);
        // Traces 2, 4 .. 3000 are 1500 marks, and the old one at 8 is among them, so it is not
        // counted twice.
        QCOMPARE(e.rows().size(), 1500);
        QCOMPARE(p.marked(0, 3000).size(), 1500);
    }

    void clickingARowShowsTheMark()
    {
        TwoChannels p;
        auto doc = openDoc(p.files);
        Editor e;
        e.d.setGrdView(doc.get());
        e.insert(900);
        QTableWidgetItem *item = e.table()->item(0, 0);
        // Moves the box away from 900, so that the value checked next can only come from the
        // click.
        e.spin("spinBox_scanindex")->setValue(1);
        emit e.table()->itemClicked(item);
        QCOMPARE(e.spin("spinBox_scanindex")->value(), 900);
        const int v = doc->viewScans();
        // Trace 900 has index 899, and half a view is taken off to centre it: a view of 200 traces
        // would start at 799. Near the beginning the start is held at 0.
        QCOMPARE(doc->firstScan(), qMax(0, 900 - v / 2 - 1));
    }

    void closingTheDocumentUnbindsAndHides()
    {
        TwoChannels p;
        auto doc = openDoc(p.files);
        Editor e;
        e.d.setGrdView(doc.get());
        e.insert(3);
        e.d.show();
        doc->close();
        QVERIFY(!e.d.isVisible());
        QCOMPARE(e.d.grdView(), nullptr);
        // Shown again to check that destroying the already closed document does not bind the
        // editor anew.
        e.d.show();
        doc.reset();
        QCOMPARE(e.d.grdView(), nullptr);
        e.click("pushButton_insert"); // unbound: does nothing
        e.d.updateMarkTable();
        QCOMPARE(e.table()->rowCount(), 0);

        // Closing a document the editor was bound to before leaves it alone.
        TwoChannels q;
        auto first = openDoc(p.files, QStringLiteral("first"));
        auto second = openDoc(q.files, QStringLiteral("second"));
        e.d.setGrdView(first.get());
        // Rebinding must drop the tie to the first document, or closing that one would hide an
        // editor now working on the second.
        e.d.setGrdView(second.get());
        e.d.show();
        first->close();
        first.reset();
        QVERIFY(e.d.isVisible());
        QCOMPARE(e.d.grdView(), second.get());
    }
};

MIRDALE_TEST(TestMarkEditor)
#include "tst_markeditor.moc"
