/*
 * Exports anomaly reports end to end and inspects the Word files that come out. Each test writes
 * channel files into its own temporary folder, opens them as a document, starts the export from
 * the anomaly list or directly on the document, and checks the dialogs raised, the files handed to
 * the desktop and the document XML. A prompt handler set up before the export stands in for the
 * user. The desktop opener is process-wide state: installed once for the class, swapped by one
 * test and removed at the end.
 */
#include "support/Package.h"
#include "support/Questions.h"
#include "support/TestRegistry.h"

#include "core/Exception.h"
#include "document/DocTestSupport.h"
#include "interpretation/ExceptioListDialog.h"
#include "platform/Desktop.h"

#include <QApplication>
#include <QDomDocument>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace doctest;

namespace {
// Copies a folder tree.
bool copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir src(from);
    for (const QFileInfo &fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Files already at the target are kept, because QFile::copy refuses to overwrite and a
        // second run would otherwise fail. The first failure ends the copy and leaves what was
        // already copied.
        const QString target = to + QLatin1Char('/') + fi.fileName();
        if (fi.isDir() ? !copyTree(fi.absoluteFilePath(), target)
                       : (!QFile::exists(target) && !QFile::copy(fi.absoluteFilePath(), target)))
            return false;
    }
    return true;
}

QString documentXml(const QString &docx)
{
    // Decoded as UTF-8 so the tests can search the XML for Chinese text.
    return QString::fromUtf8(package::part(docx, QStringLiteral("word/document.xml")));
}

// Channel files of 3000 traces over K1+000 .. K1+149.95 (5 cm a trace) with
// a position file, and one anomaly on each of the first `withAnomaly` channels.
QList<QFileInfo> writeFiles(const QString &dir, const QStringList &names)
{
    ProfileWriter w(512, 3000);
    w.noise(1500, 3).reflector(Reflector{120, 0.01, 9000}).diffractor(Diffractor{1000, 260, 12000});
    // 2999 steps of 0.05 m make 149.95 m, so trace 960 lies 48.00 m past K1, the chainage
    // fromAnomalyList looks for.
    w.header().setPegRange(1, 0.f, 1, 149.95f, 10);
    // The files carry no anomaly; a test that wants one calls addAnomaly once the document is
    // open.
    const QList<QFileInfo> files = writeProfile(dir, names, w);
    for (const QString &n : names)
        writeIdxFile(dir + QLatin1Char('/') + n + QStringLiteral(".idx"), straightTrack(3000));
    return files;
}

Exception *addAnomaly(GRDView &doc, int chan)
{
    // The box spans traces 960 to 1040 and samples 220 to 310, around the diffractor that
    // writeFiles puts at 1000, 260.
    auto *e = new Exception(QRectF(960, 220, 80, 90));
    e->setTypeName(QStringLiteral("空洞"));
    e->setSeverity(2);
    doc.appendExc(e, chan);
    return e;
}
} // namespace

class TestAnomalyReportExport : public QObject {
    Q_OBJECT

    QStringList m_opened;
    // Folder for screenshots and a copy of the report; empty when MIRDALE_SCREENSHOTS is unset,
    // which turns both off.
    QString m_shots;

    void grabScreen(const QString &name)
    {
        if (m_shots.isEmpty())
            return;
        // Window 0 is the whole screen, so a modal progress window is in the picture too.
        if (QScreen *s = QGuiApplication::primaryScreen())
            s->grabWindow(0).save(m_shots + QLatin1Char('/') + name);
    }

private slots:
    void initTestCase()
    {
        // The program looks for its template beside itself.
        const QString source = qEnvironmentVariable("MIRDALE_SOURCE_DIR") + QStringLiteral("/resources/template");
        QVERIFY(copyTree(source, QCoreApplication::applicationDirPath() + QStringLiteral("/template")));
        // Returning true reports the file as taken by a program, so no notice about a missing
        // viewer is due.
        desktop::setCheckedOpener([this](const QString &p) { m_opened << p; return true; });
        m_shots = qEnvironmentVariable("MIRDALE_SCREENSHOTS");
    }
    // The opener captures this object, so it must go before the object does.
    void cleanupTestCase() { desktop::setCheckedOpener(nullptr); }
    // Qt Test runs this before each test; paths left by an earlier test would break the
    // comparisons of m_opened.
    void init() { m_opened.clear(); }

    void fromAnomalyList()
    {
        // Declared before the document, so the document is destroyed first and the folder is
        // removed after it.
        QTemporaryDir dir;
        auto doc = openDoc(writeFiles(dir.path(), {QStringLiteral("L1")}), QStringLiteral("L1"));
        addAnomaly(*doc, 0);
        const QString out = dir.filePath(QStringLiteral("报告.docx"));
        QString proposed;
        QStringList infos;
        prompt::ScopedHandler answers([&](const prompt::Request &r) {
            if (r.kind == prompt::Kind::SaveFile) {
                proposed = r.dir;
                // The answer differs from the proposed name, so finding the report at this path
                // shows that the user's choice is used.
                return prompt::Reply{true, out};
            }
            infos << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        ExceptioListDialog list(doc.get());
        list.setGrdView(doc.get(), {QStringLiteral("L1")});
        list.show();
        auto *report = list.findChild<QPushButton *>(QStringLiteral("pushButton_report"));
        QVERIFY(report->isEnabled());
        QString progressTitle;
        // Armed before the click, because click() returns only when the export is over. The title
        // is read 500 ms into the export, from whatever modal window is then active.
        QTimer::singleShot(500, this, [&] {
            if (QWidget *w = QApplication::activeModalWidget())
                progressTitle = w->windowTitle();
            grabScreen(QStringLiteral("anomaly-report-progress.png"));
        });
        report->click();
        // The proposal is the folder of the profile plus the channel name, without a suffix.
        QCOMPARE(proposed, dir.filePath(QStringLiteral("L1-异常报告")));
        QCOMPARE(progressTitle, QStringLiteral("导出异常报告"));
        QVERIFY2(infos.isEmpty(), qPrintable(infos.join('\n')));
        QCOMPARE(m_opened, QStringList{out});
        // Positions were worked out before the report: chainage and longitude.
        const QString xml = documentXml(out);
        QVERIFY(xml.contains(QStringLiteral("K1+48.00")));
        // The leading bracket ties the match to the start of an element's text, so the longitude
        // must open its text run.
        QVERIFY(xml.contains(QStringLiteral(">116.3")));
        QVERIFY(xml.contains(QStringLiteral("严重")));
        // wp:inline is the element Word uses for a picture placed in the text.
        QVERIFY(xml.contains(QStringLiteral("wp:inline")));
        if (!m_shots.isEmpty()) { // kept for a look at the rendered page
            // QFile::copy does not overwrite, so the copy of an earlier run has to go first.
            QFile::remove(m_shots + QStringLiteral("/anomaly-report.docx"));
            QFile::copy(out, m_shots + QStringLiteral("/anomaly-report.docx"));
        }
    }

    void severalFilesGoToAFolder()
    {
        QTemporaryDir dir;
        const QStringList names = {QStringLiteral("A"), QStringLiteral("B")};
        auto doc = openDoc(writeFiles(dir.path(), names));
        QDir().mkdir(dir.filePath("out"));
        QStringList questions;
        prompt::ScopedHandler answers([&](const prompt::Request &r) {
            if (r.kind == prompt::Kind::Directory)
                return prompt::Reply{true, dir.filePath("out")};
            if (r.kind == prompt::Kind::Question)
                questions << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        // A name that matches no channel makes no document.
        doc->exportExcReport(names + QStringList{QStringLiteral("nosuch")});
        QVERIFY(!QFile::exists(dir.filePath("out/nosuch-异常报告.docx")));
        const QStringList expected = {dir.filePath("out/A-异常报告.docx"), dir.filePath("out/B-异常报告.docx")};
        QCOMPARE(questions, QStringList()); // nothing there to replace
        // The reports are opened in the order of the names passed in.
        QCOMPARE(m_opened, expected);
        // These channels have no anomaly, yet each report still holds a table.
        for (const QString &p : expected)
            QVERIFY(documentXml(p).contains(QStringLiteral("w:tbl")));
    }

    // No program can show the reports: one notice names where each was
    // written (only those no program took); the reports stay whole.
    void noViewerSaysWhereTheReportsAre()
    {
        QTemporaryDir dir;
        const QStringList names = {QStringLiteral("V1"), QStringLiteral("V2")};
        auto doc = openDoc(writeFiles(dir.path(), names));
        QDir().mkdir(dir.filePath("out"));
        QStringList infos, questions;
        QList<QMessageBox::StandardButton> defaults;
        prompt::ScopedHandler answers([&](const prompt::Request &r) {
            if (r.kind == prompt::Kind::Directory)
                return prompt::Reply{true, dir.filePath("out")};
            if (r.kind == prompt::Kind::Question) { // the second run replaces the first's reports
                questions << r.title + QLatin1Char('|') + r.text;
                // The default button is kept to check that replacing files is never the
                // preselected answer.
                defaults << r.defaultButton;
                return prompt::Reply{true, int(QMessageBox::Yes)};
            }
            infos << r.title + QLatin1Char('|') + r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        const QString v1 = dir.filePath("out/V1-异常报告.docx"), v2 = dir.filePath("out/V2-异常报告.docx");
        QStringList tried;
        // A desktop that has a program for the first report only, then none.
        const QString shownOne = v1;
        // The call returns the opener it replaces, which is put back below because this one refers
        // to local variables.
        const auto previous = desktop::setCheckedOpener([&](const QString &p) {
            tried << p;
            return p == shownOne;
        });
        doc->exportExcReport(names);
        QCOMPARE(questions, QStringList());
        QCOMPARE(tried, (QStringList{v1, v2}));
        // V1 was taken by a program, so the notice names V2 alone.
        QCOMPARE(infos, QStringList{QStringLiteral("提示|未能启动打开报告的程序！- 111\n已写入的报告: ")
                                    + QDir::toNativeSeparators(v2)});

        infos.clear();
        desktop::setCheckedOpener([](const QString &) { return false; });
        doc->exportExcReport(names);
        // Both reports exist from the first run; one question covers the two of them.
        QCOMPARE(questions, QStringList{QStringLiteral("询问|") + replaceFilesQuestion({v1, v2})});
        QCOMPARE(defaults, QList<QMessageBox::StandardButton>{QMessageBox::No});
        QCOMPARE(infos, QStringList{QStringLiteral("提示|未能启动打开报告的程序！- 111\n已写入的报告: ")
                                    + QDir::toNativeSeparators(v1) + QStringLiteral(", ")
                                    + QDir::toNativeSeparators(v2)});
        desktop::setCheckedOpener(previous);
        for (const QString &p : {v1, v2})
            QVERIFY(documentXml(p).contains(QStringLiteral("w:tbl")));
        // The class's own opener was replaced during both exports, so it must have recorded
        // nothing.
        QVERIFY(m_opened.isEmpty());
    }

    void cancelAndFailure()
    {
        QTemporaryDir dir;
        auto doc = openDoc(writeFiles(dir.path(), {QStringLiteral("C")}));
        QStringList infos;
        QString answer;
        prompt::ScopedHandler answers([&](const prompt::Request &r) {
            // An empty answer stands for a cancelled dialog, so the first export below is
            // cancelled and the second gets a path.
            if (r.kind == prompt::Kind::SaveFile)
                return prompt::Reply{!answer.isEmpty(), answer};
            infos << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        doc->exportExcReport({QStringLiteral("C")});
        QVERIFY(infos.isEmpty());
        QVERIFY(m_opened.isEmpty());

        // A folder that is a file: the failure is shown, nothing is opened.
        QFile f(dir.filePath("plain"));
        // An ordinary file named "plain" makes the path plain/C.docx impossible to create.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        answer = dir.filePath("plain/C.docx");
        doc->exportExcReport({QStringLiteral("C")});
        // Lets events still queued by the export run before the messages are counted.
        QCoreApplication::processEvents();
        QCOMPARE(infos.size(), 1);
        QVERIFY2(infos.first().startsWith(QStringLiteral("创建报告失败, ")), qPrintable(infos.first()));
        QVERIFY(infos.first().contains(QDir::toNativeSeparators(answer)));
        QVERIFY(m_opened.isEmpty());
    }
};

MIRDALE_TEST(TestAnomalyReportExport)
#include "tst_anomalyreportexport.moc"
