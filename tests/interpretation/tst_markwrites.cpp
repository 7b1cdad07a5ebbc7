#include "support/ReadOnlyFolder.h"
#include "support/TestRegistry.h"

#include "core/HeaderCheck.h"
#include "core/Mark.h"
#include "document/DocTestSupport.h"
#include "MarkEditorForm.h"
#include "interpretation/MarkEditDialog.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include <cerrno>


using namespace doctest;

namespace {
// Two channels in folders of their own, so that the second can be made
// read-only alone; the second has longer traces, so that its mark words lie
// further into the file than the first one's.
constexpr int Traces = 1000;
constexpr int Len1 = 64, Len2 = 256;

// Records the message boxes, and apart from them the questions, which are
// answered Yes.
struct Boxes {
    QStringList texts;
    QStringList questions;
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        if (r.kind == prompt::Kind::Question) {
            questions << r.text;
            return prompt::Reply{true, int(QMessageBox::Yes)};
        }
        texts << r.text;
        return prompt::Reply{true, int(QMessageBox::Ok)};
    }};
    int count(const QString &part) const { return texts.filter(part).size(); }
};

using Editor = MarkEditorForm;

QList<int> scansOf(const QList<Mark *> &marks)
{
    QList<int> out;
    for (const Mark *m : marks)
        out << m->scan();
    return out;
}

enum Command { Mark1, Insert, ByInterval, ByDistance, Delete, DeleteAll };
enum Failure { NoFailure, ReadOnly, CutShort, SecondWriteFails };
} // namespace

class TestMarkWrites : public QObject {
    Q_OBJECT
private slots:
    // Every mark command changes the mark words of every channel file or of
    // none, and a refusal is one message naming the file.
    void allChannelsOrNone_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("failure");
        const struct {
            const char *name;
            Command command;
        } commands[] = {{"mark", Mark1},           {"editor insert", Insert}, {"by interval", ByInterval},
                        {"by distance", ByDistance}, {"editor delete", Delete}, {"delete all", DeleteAll}};
        const struct {
            const char *name;
            Failure failure;
        } failures[] = {{"written", NoFailure},
                        {"read-only second file", ReadOnly},
                        {"second file cut short", CutShort},
                        {"second file fails part way", SecondWriteFails}};
        for (const auto &c : commands)
            for (const auto &f : failures)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(c.name, f.name))) << int(c.command)
                                                                                        << int(f.failure);
    }
    void allChannelsOrNone()
    {
        QFETCH(int, command);
        QFETCH(int, failure);
        QTemporaryDir dir1, dir2;
        ProfileWriter w1(Len1, Traces), w2(Len2, Traces);
        for (ProfileWriter *w : {&w1, &w2}) {
            w->header().setScanInter(2.0f); // 2 m is every 100th trace
            w->marks({200, 300});
        }
        QList<QFileInfo> files = writeProfile(dir1.path(), {"LINE"}, w1);
        files += writeProfile(dir2.path(), {"LINE"}, w2);
        const QString second = files.at(1).absoluteFilePath();
        auto doc = openDoc(files);
        Editor e;
        e.d.setGrdView(doc.get());
        const QList<int> marksBefore = {200, 300};
        QCOMPARE(scansOf(doc->markList(1)), marksBefore);

        std::unique_ptr<ReadOnlyFolder> readOnly;
        std::unique_ptr<WriteLimit> limit;
        if (failure == ReadOnly) {
            readOnly.reset(new ReadOnlyFolder(dir2.path()));
            if (!readOnly->isValid())
                QSKIP("the folder cannot be made read-only here");
            // Where the folder only lost its write permission, the file does too.
            QFile::setPermissions(second, QFileDevice::ReadOwner | QFileDevice::ReadUser);
        } else if (failure == CutShort) {
            QFile f(second);
            QVERIFY(f.resize(RadarHeader::traceOffset(Len2, 100) + 5));
        }
        const QByteArray before1 = readAll(files.at(0).absoluteFilePath());
        const QByteArray before2 = readAll(second);
        if (failure == SecondWriteFails) {
            // Below every word of the first file, above the second file's
            // first traces: some of its words go out before one fails.
            limit.reset(new WriteLimit(rlim_t(RadarHeader::traceOffset(Len1, Traces))));
            QVERIFY(limit->isValid());
        }

        Boxes messages;
        switch (command) {
        case Mark1:
            doc->addMark(new Mark(500, 0)); // as the manual mark tool does
            e.d.updateMarkTable();
            break;
        case Insert:
            e.spin("spinBox_scanindex")->setValue(501);
            e.click("pushButton_insert");
            break;
        case ByInterval:
        case ByDistance:
            e.d.findChild<QRadioButton *>(QLatin1String(command == ByInterval ? "radioButton_scanindex"
                                                                              : "radioButton_distance"))
                ->setChecked(true);
            e.spin("spinBox_begscanindex")->setValue(1);
            e.spin("spinBox_endscanindex")->setValue(Traces);
            e.spin("spinBox_scansinterval")->setValue(100);
            e.d.findChild<QDoubleSpinBox *>(QStringLiteral("doubleSpinBox_disinterval"))->setValue(2.0);
            e.click("pushButton_createmark");
            break;
        case Delete:
            e.table()->setCurrentCell(1, 0); // trace 301
            e.click("pushButton_delete");
            break;
        case DeleteAll:
            e.click("pushButton_deleteall");
            break;
        }
        limit.reset();
        const QString text = messages.texts.join(QLatin1Char('\n'));
        // Only deleting every mark asks first.
        QCOMPARE(messages.questions,
                 command == DeleteAll ? QStringList{QStringLiteral("确认删除所有标记?")} : QStringList());

        QList<int> expected = marksBefore;
        if (failure == NoFailure) {
            QVERIFY2(messages.texts.isEmpty(), qPrintable(text));
            if (command == Mark1 || command == Insert)
                expected = {200, 300, 500};
            else if (command == ByInterval || command == ByDistance)
                expected = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900};
            else if (command == Delete)
                expected = {200};
            else
                expected = {};
            QVERIFY(readAll(second) != before2);
        } else {
            // One message with its code, naming the file that refused.
            const bool clearing = command == Delete || command == DeleteAll;
            // A file that does not open for writing: 026 clearing, 027 setting.
            const QString code = failure != ReadOnly ? QStringLiteral("- 106")
                                 : clearing          ? QStringLiteral("- 026")
                                                     : QStringLiteral("- 027");
            QCOMPARE(messages.texts.size(), 1);
            QVERIFY2(messages.count(code) == 1 && messages.count(second) == 1, qPrintable(text));
            // A file that cannot be written says why, removing marks as adding them.
            if (failure == ReadOnly)
                QVERIFY2(text.endsWith(code + QLatin1Char('\n') + ReadOnlyFolder::editRefusal(second)), qPrintable(text));
            QCOMPARE(readAll(files.at(0).absoluteFilePath()), before1);
            QCOMPARE(readAll(second), before2); // put back, and never grown
        }
        for (int c = 0; c < 2; ++c) {
            QCOMPARE(scansOf(doc->markList(c)), expected);
            QList<int> onDisk;
            const int len = c == 0 ? Len1 : Len2;
            const int held = int((QFileInfo(files.at(c).absoluteFilePath()).size() - 1024) / (2 * len));
            for (int s = 0; s < held; ++s)
                if (quint16(storedWord(files.at(c).absoluteFilePath(), len, s, 1)) & 0x4000)
                    onDisk << s;
            if (failure != CutShort || c == 0)
                QCOMPARE(onDisk, expected);
        }
        QList<int> rows;
        for (int s : expected)
            rows << s + 1;
        QCOMPARE(e.rows(), rows);
    }
};

MIRDALE_TEST(TestMarkWrites)
#include "tst_markwrites.moc"
