// Outputs of a profile document that cannot be written (a read-only folder,
// a full disk): each failure is told with its code and the user's file, and
// why on a line of its own; nothing is told as written.
#include "support/FullDisk.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestRegistry.h"

#include "document/DocTestSupport.h"
#include "reports/ReportTestSupport.h"

#include "core/Exception.h"
#include "core/HeaderCheck.h"
#include "reports/ReportOptions.h"
#include "shell/LanguageHelper.h"
#include "writeio/WriteIO.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QtTest>

#include <cerrno>
#include <unistd.h>

namespace {

// Save dialogs answered with `saveFile`, folder dialogs with `folder`,
// messages recorded.
struct Answers {
    // Read when a prompt arrives, not when the handler is built, so write() can set it just before
    // each export.
    QString saveFile;
    QString folder;
    QStringList messages;
    // The handler holds this, so an Answers object must stay where it was made and must not be
    // copied or moved. It is declared last: the strings it reads exist before it does and outlive
    // it.
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        switch (r.kind) {
        case prompt::Kind::SaveFile:
            return prompt::Reply{true, saveFile};
        case prompt::Kind::Directory:
            return prompt::Reply{true, folder};
        default:
            // Any other kind of prompt lands here, questions included. An unexpected question is
            // therefore counted as a message and breaks the checks on how many were shown.
            messages << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        }
    }};
};

// What the system says to a new file in folder, as a message's reason.
QString refusalOf(const QString &folder)
{
    // A folder that accepts new files gives an empty reason, which outputs() rejects before it
    // compares any text.
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
        return QString();
    // errno still holds the failure of access() here. Another system call placed in between could
    // replace it and give the wrong reason.
    return headercheck::writeProblem(errno);
}

// Passed through the data tables as int and cast back in the test, so the enums need no
// registration as meta types.
enum Output { Workbook, Positions, Kml, Picture, Header };
enum Workbooks { AnomalyTables, TargetLists, RebarTables };

} // namespace

// Each data row works in a numbered folder of its own below m_dir. The expected reason is obtained
// from the system or the support classes, apart from the message under test, and then compared
// with what the document told.
class TestWriteReasons : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counted up by both tests before use, so the folders are "1", "2" and so on, and no row meets
    // files left by an earlier one.
    int m_run = 0;

    // One channel "A" with a trace index and two anomalies that have a position.
    std::unique_ptr<GRDView> openProfile(const QString &dir)
    {
        QDir().mkpath(dir);
        const auto files = doctest::writeProfile(dir, {QStringLiteral("A")}, ProfileWriter(64, 200));
        // The track has as many points as the profile has traces, 200, and is written before the
        // document is opened.
        writeIdxFile(dir + QStringLiteral("/A.idx"), straightTrack(200));
        auto doc = doctest::openDoc(files);
        // Left, top, width, height: this one spans 20 to 30 across and the next 120 to 130, both
        // within the 200 traces.
        doc->appendExc(new Exception(QRectF(20, 10, 10, 20)), 0);
        doc->appendExc(new Exception(QRectF(120, 10, 10, 20)), 0);
        return doc;
    }

    // Writes the output into folder; returns the file and the first line of
    // the message its failure gives.
    static QPair<QString, QString> write(GRDView *doc, Output what, const QString &folder, Answers &a)
    {
        const QStringList names{QStringLiteral("A")};
        switch (what) {
        case Workbook:
            // Set before the export is called, because the export asks for its target through the
            // handler, which answers with this value.
            a.saveFile = folder + QStringLiteral("/A-异常报表.xlsx");
            doc->exportExcReportForms(names);
            return {a.saveFile, QStringLiteral("保存报表%1失败！- 071").arg(a.saveFile)};
        case Positions:
            a.saveFile = folder + QStringLiteral("/A-位置列表.csv");
            doc->exportExcCoor(names);
            return {a.saveFile, QStringLiteral("创建异常位置文件%1失败！- 089").arg(a.saveFile)};
        case Kml:
            a.saveFile = folder + QStringLiteral("/A-异常.kml");
            doc->exportExcKml(names);
            return {a.saveFile, QStringLiteral("创建KML文件%1失败！- 090").arg(a.saveFile)};
        case Picture:
            a.saveFile = folder + QStringLiteral("/A.jpg");
            doc->saveProfile2Jpg();
            return {a.saveFile, QStringLiteral("保存图像%1失败！- 091").arg(a.saveFile)};
        case Header:
            doc->saveFileHead(0);
            // No save dialog takes part: the header goes back into the opened data file, so folder
            // is ignored and the path comes from the document.
            return {doc->filePath(0), QStringLiteral("打开数据文件%1失败！- 032").arg(doc->filePath(0))};
        }
        return {};
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void outputs_data()
    {
        QTest::addColumn<int>("what");
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("071 workbook, read-only folder") << int(Workbook) << false;
        QTest::newRow("071 workbook, full disk") << int(Workbook) << true;
        QTest::newRow("089 positions, read-only folder") << int(Positions) << false;
        QTest::newRow("089 positions, full disk") << int(Positions) << true;
        QTest::newRow("090 KML, read-only folder") << int(Kml) << false;
        QTest::newRow("090 KML, full disk") << int(Kml) << true;
        QTest::newRow("091 picture, read-only folder") << int(Picture) << false;
        QTest::newRow("091 picture, full disk") << int(Picture) << true;
        // The header has no full-disk row: it is written to the data file under dir/data, so
        // handing over the full disk's folder would not change where it goes.
        QTest::newRow("032 header, read-only folder") << int(Header) << false;
    }
    void outputs()
    {
        QFETCH(int, what);
        QFETCH(bool, fullDisk);
        const QString dir = m_dir.filePath(QString::number(++m_run));
        // Made before the profile is opened, so that prompts during opening are caught too. The
        // check below wants none, so the single message counted later belongs to the write.
        Answers a;
        auto doc = openProfile(dir + QStringLiteral("/data"));
        QVERIFY2(a.messages.isEmpty(), qPrintable(a.messages.join(QLatin1Char('\n'))));
        QPair<QString, QString> told;
        QStringList messages;
        QString reason;
        QStringList left;
        if (fullDisk) {
            FullDisk disk;
            if (!disk.isValid())
                QSKIP("no temporary folder");
            // All that is checked afterwards travels back in the returned map. The captured told
            // and a.messages are not relied on once run() has returned.
            const QVariantMap r = disk.run(0, [&] {
                told = write(doc.get(), Output(what), disk.path(), a);
                return QVariantMap{{"file", told.first},
                                   {"first", told.second},
                                   {"messages", a.messages},
                                   {"entries", disk.entries()}};
            });
            // Checked first, since missing keys would read as empty texts and the later
            // comparisons would hide the real cause.
            QVERIFY2(!r.contains("crashed"), qPrintable(r.value("crashed").toString()));
            told = {r["file"].toString(), r["first"].toString()};
            messages = r["messages"].toStringList();
            left = r["entries"].toStringList();
            reason = disk.shortageReason();
        } else {
            // The header is written into the data file in place: its own
            // folder is the one made read-only.
            const QString folder = what == Header ? dir + QStringLiteral("/data") : dir + QStringLiteral("/out");
            QDir().mkpath(folder);
            // Mode bits do not stop root from writing, so the file's mode is changed for an
            // ordinary user only.
            if (what == Header && ::geteuid() != 0)
                QFile::setPermissions(doc->filePath(0), QFileDevice::ReadOwner | QFileDevice::ReadUser);
            // Comes after the profile is written and the folder is made, as both need write
            // access. It lasts to the end of this branch, so the write and the listing happen
            // while the folder refuses.
            ReadOnlyFolder readOnly(folder);
            if (!readOnly.isValid())
                QSKIP("the folder could not be made read-only");
            if (what == Header) {
                // The data file itself cannot be written: refused as
                // protected where its mode says so (made so above for a
                // user), else when it is opened.
                QFile data(doc->filePath(0));
                // Shows that the file really refuses writing, without which the row would prove
                // nothing. The failed open also leaves in data the error that openProblem() reads.
                QVERIFY(!data.open(QIODevice::ReadWrite));
                reason = ::geteuid() != 0 ? writeio::protectedProblem(data.fileName()) : headercheck::openProblem(data);
            } else {
                reason = refusalOf(folder);
            }
            told = write(doc.get(), Output(what), folder, a);
            messages = a.messages;
            // Hidden files are listed too, so a leftover working file whose name starts with a dot
            // is found.
            left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
            // For the header this folder holds the profile and its track, which belong there and
            // are not leftovers.
            if (what == Header)
                left.clear();
        }
        // lines.value(1) is an empty text when a message has only one line, so an empty reason
        // would match a message that gives none.
        QVERIFY(!reason.isEmpty());
        QCOMPARE(messages.size(), 1);
        const QStringList lines = messages.first().split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), told.second);
        QCOMPARE(lines.value(1), reason);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
        // The header's file is the profile itself, which exists from the start; the other outputs
        // must not appear under the chosen name.
        QVERIFY(what == Header || !QFileInfo::exists(told.first));
    }

    // The workbooks of several channels into a folder that refuses them: one
    // message names each workbook with the reason, as a workbook in English,
    // and nothing is left in the folder.
    void severalWorkbooksInOneMessage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("failure"); // the first line of each workbook's failure
        const QString zh = QStringLiteral("保存报表%1失败！- 071");
        const QString en = QStringLiteral("Failed to save the workbook %1! - 071");
        QTest::newRow("anomaly tables") << int(AnomalyTables) << false << zh;
        QTest::newRow("target lists") << int(TargetLists) << false << zh;
        QTest::newRow("rebar tables") << int(RebarTables) << false << zh;
        QTest::newRow("anomaly tables, English") << int(AnomalyTables) << true << en;
        QTest::newRow("rebar tables, English") << int(RebarTables) << true << en;
    }
    void severalWorkbooksInOneMessage()
    {
        QFETCH(int, kind);
        QFETCH(bool, english);
        QFETCH(QString, failure);
        if (english)
            QVERIFY(LanguageHelper::instance()->setLanguage(LanguageHelper::English));
        // Puts Chinese back however the test ends, also when a check or a skip returns early, so
        // that later tests do not run in English.
        const auto chinese = qScopeGuard([english] {
            if (english)
                LanguageHelper::instance()->setLanguage(LanguageHelper::Chinese);
        });
        const QString dir = m_dir.filePath(QString::number(++m_run));
        QDir().mkpath(dir + QStringLiteral("/data"));
        const QStringList names{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        auto doc = doctest::openDoc(doctest::writeProfile(dir + QStringLiteral("/data"), names, ProfileWriter(64, 200)));
        Answers a;
        a.folder = dir + QStringLiteral("/out");
        QDir().mkpath(a.folder);
        ReadOnlyFolder readOnly(a.folder);
        if (!readOnly.isValid())
            QSKIP("the folder could not be made read-only");
        const QString reason = readOnly.refusal();
        QVERIFY(!reason.isEmpty());
        QStringList expected;
        // Translated after the language is switched, so the expected file names follow the
        // language of the row.
        const QString suffix = kind == AnomalyTables ? GRDView::tr("-异常报表")
            : kind == TargetLists                    ? GRDView::tr("-目标列表")
                                                     : GRDView::tr("-钢筋保护层明细表");
        // Two lines for each channel, the failure and then the reason: A, B and C give six lines,
        // in the order of names.
        for (const QString &n : names)
            expected << failure.arg(a.folder + QLatin1Char('/') + n + suffix + QStringLiteral(".xlsx")) << reason;
        reporttest::OpenedFiles opened;
        switch (Workbooks(kind)) {
        case AnomalyTables:
            doc->exportExcReportForms(names);
            break;
        case TargetLists:
            doc->exportTargetList(names, TargetListOpt());
            break;
        case RebarTables:
            doc->exportRPLReport(names, RPLOpt());
            break;
        }
        // Comparing with a list of one text checks the number of messages, their wording and the
        // channel order at once.
        QCOMPARE(a.messages, QStringList{expected.join(QLatin1Char('\n'))});
        QVERIFY(opened.paths.isEmpty());
        QCOMPARE(QDir(a.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
};

MIRDALE_TEST(TestWriteReasons)
#include "tst_writereasons.moc"
