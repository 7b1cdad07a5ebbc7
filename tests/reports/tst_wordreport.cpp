/*
 * Tests the anomaly report that WordHandler writes as a Word document, one per channel file. A
 * Snapshot carries the documents, template folder, palette and style to the worker thread, and
 * run() waits for it, collects its alarms and passes the finished reports to the desktop opener.
 * Some tests install a recording backend and compare the sequence of Word calls; others let the
 * real backend write a package and read its XML, or have LibreOffice open it. Failure tests check
 * the exact message, and which files were written or left alone.
 */
#include "support/Package.h"
#include "support/TestRegistry.h"
#include "support/ProfileWriter.h"
#include "support/OfficeReader.h"
#include "support/ProcessGuards.h"
#include "support/ReadOnlyFolder.h"
#include "support/WriteLimit.h"

#include "engine/FileProcessThread.h"
#include "engine/ProgressDialog.h"
#include "platform/Desktop.h"
#include "platform/Prompt.h"
#include "platform/office/QWord.h"
#include "core/HeaderCheck.h"
#include "writeio/WriteIO.h"
#include "reports/WordHandler.h"
#include "views/ViewHost.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImageReader>
#include <QMutex>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

// Calls a wrapper makes, as text, for every wrapper made while installed.
struct CallLog {
    // Calls are added on the report's worker thread and taken on the test's thread.
    QMutex mutex;
    QStringList calls;
    void add(const QString &c)
    {
        QMutexLocker lock(&mutex);
        calls << c;
    }
    // Hands over the list and empties it under one lock, so a call cannot fall between the two
    // steps.
    QStringList take()
    {
        QMutexLocker lock(&mutex);
        return std::exchange(calls, {});
    }
};

// Reports success for each request and writes nothing, so a test sees the order and arguments of
// the calls without a real document. The log is not owned and must outlive the backend.
class RecordingBackend : public WordBackend {
public:
    explicit RecordingBackend(CallLog *log) : m_log(log) {}
    bool createDocument(const QString &path, const QString &, QString *) override
    {
        // The bare file name is logged, as the folder is a temporary one that differs from run to
        // run.
        m_log->add(QStringLiteral("createDocument(%1)").arg(QFileInfo(path).fileName()));
        return true;
    }
    void copyTable(int n) override { m_log->add(QStringLiteral("copyTable(%1)").arg(n)); }
    void moveToEnd() override { m_log->add(QStringLiteral("moveToEnd")); }
    void typeParagraph() override { m_log->add(QStringLiteral("typeParagraph")); }
    void typeText(const QString &t) override { m_log->add(QStringLiteral("typeText(%1)").arg(t)); }
    void insertPageBreak() override { m_log->add(QStringLiteral("insertPageBreak")); }
    void paste() override { m_log->add(QStringLiteral("paste")); }
    bool setCellText(int r, int c, const QString &text, int t) override
    {
        m_log->add(QStringLiteral("setCellText(%1,%2,%3,%4)").arg(r).arg(c).arg(text).arg(t));
        return true;
    }
    bool insertCellPicture(int r, int c, const QString &path, double w, double h, int shape, int t) override
    {
        // The picture is measured during the call, because its temporary folder is removed when
        // the run ends.
        const QSize s = QImageReader(path).size();
        m_log->add(QStringLiteral("insertCellPicture(%1,%2,%3,%4,%5,%6) %7x%8")
                       .arg(r)
                       .arg(c)
                       .arg(w)
                       .arg(h)
                       .arg(shape)
                       .arg(t)
                       .arg(s.width())
                       .arg(s.height()));
        return true;
    }
    // Not logged, so the expected lists go from the last cell straight to "close".
    bool saveAs(const QString &, QString *) override { return true; }
    void close() override { m_log->add(QStringLiteral("close")); }

private:
    CallLog *m_log;
};

// Installs the recording backend while it lives.
struct Recording {
    CallLog log;
    WordBackendFactory previous;
    Recording()
    {
        // The factory captures this object, so a Recording has to stay in place until the worker
        // has finished. The earlier factory is kept for the destructor to put back.
        previous = QWord::setBackendFactory([this] { return std::make_unique<RecordingBackend>(&log); });
    }
    ~Recording() { QWord::setBackendFactory(previous); }
};

// Builds an anomaly from its outline, with x and width in traces and y and height in samples. The
// other fields are fixed: from K1+20.50 to K1+22.75, which is 2.25 m.
WordHandler::Anomaly anomaly(double x, double y, double w, double h)
{
    WordHandler::Anomaly a;
    a.typeName = a.text = QStringLiteral("脱空");
    a.rect = QRectF(x, y, w, h);
    // The middle trace, cut to a whole number: anomaly(900, 100, 60, 40) gives 930. Pictures are
    // centred on it.
    a.centerScan = int(x + w / 2);
    a.beginKm = 1;
    a.beginM = 20.5f;
    a.endKm = 1;
    a.endM = 22.75f;
    a.beginDepth = 0.25f;
    a.endDepth = 0.5f;
    a.lon = 116.3;
    a.lat = 39.9;
    a.severity = 1;
    return a;
}

QString sourceDir()
{
    // Yields an empty string when the variable is not set; initTestCase then checks whether the
    // template folder built from it exists.
    return qEnvironmentVariable("MIRDALE_SOURCE_DIR");
}

QByteArray packagePart(const QString &path, const QString &part)
{
    return package::part(path, part);
}

// Looks at direct children only. elementsByTagName would descend and also return the rows and
// cells of nested tables.
QList<QDomElement> childList(const QDomElement &e, const QString &tag)
{
    QList<QDomElement> out;
    for (QDomElement c = e.firstChildElement(tag); !c.isNull(); c = c.nextSiblingElement(tag))
        out << c;
    return out;
}

// Row and column count from 1, as in the backend's cell calls. Both must exist in the table.
QString cellText(const QDomElement &table, int row, int column)
{
    const QDomElement tc = childList(childList(table, "w:tr").at(row - 1), "w:tc").at(column - 1);
    QString text;
    const QDomNodeList ts = tc.elementsByTagName("w:t");
    // Word may split a cell's text over several runs, so the pieces are joined.
    for (int i = 0; i < ts.size(); ++i)
        text += ts.at(i).toElement().text();
    return text;
}

// The main window as the report sees it: language and anomaly style.
class Host : public ViewHost {
public:
    // Installs itself for its lifetime and leaves no host behind, so two of them must not overlap.
    Host() { install(this); }
    ~Host() override { install(nullptr); }
    GRDView *activeGrdView() const override { return nullptr; }
    AnomalyOutlineStyle exceptionStyle() const override { return {}; }
    HyperbolaTool velocityEstimation() const override { return {}; }
    HyperbolaTool kirchhoffMigration() const override { return {}; }
    ExceptionStyle anomalyStyle() const override { return style; }
    int language() const override { return lang; }
    ExceptionStyle style;
    int lang = 0;
};

} // namespace

class TestWordReport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Files given to the desktop opener and messages from the worker, both in order of arrival.
    // init() empties them before each test function and data row.
    QStringList m_opened;
    QStringList m_alarms;
    QString m_templateDir;

    // A channel file of scanLen samples and `traces` traces, filled with a
    // ramp so that picture rows can be traced back to samples.
    WordHandler::Document channel(const QString &name, int scanLen, int traces)
    {
        WordHandler::Document d;
        d.chan = 0;
        d.scanLen = scanLen;
        d.scanCount = traces;
        d.dataPath = m_dir.filePath(name + QStringLiteral(".grd"));
        ProfileWriter w(scanLen, traces);
        // The samples depend on these two arguments alone besides the size. pictures() repeats
        // them to rebuild the expected values, so both places have to change together.
        w.noise(2000, 7);
        w.write(d.dataPath);
        d.outputPath = m_dir.filePath(name + QStringLiteral("-异常报告.docx"));
        return d;
    }

    WordHandler::Snapshot snapshot(const QList<WordHandler::Document> &docs)
    {
        WordHandler::Snapshot s;
        s.documents = docs;
        s.templateDir = m_templateDir;
        s.pegType = QStringLiteral("K");
        s.scanInter = 5;
        // A grey ramp in which entry i has the grey level i, so a pixel's green value gives back
        // its palette index.
        for (int i = 0; i < 256; ++i)
            s.colors << qRgb(i, i, i);
        // Opaque green cannot occur in the grey ramp, which lets pictures() recognise the outline
        // by its colour.
        s.style.frameColor = 0xff00ff00;
        return s;
    }

    // Runs a report to its end; alarms are collected.
    void run(const WordHandler::Snapshot &s)
    {
        WordHandler h;
        h.setAnomalyPause(0);
        // The receiver lives on the test's thread, so an alarm emitted by the worker is queued and
        // delivered once events are processed.
        connect(&h, &WordHandler::showAlarm, this, [this](const QString &m) { m_alarms << m; });
        h.startReport(s);
        QVERIFY(h.wait(60000));
        // wait() blocks this thread without running its event loop. Without this call the queued
        // alarms would not yet be in m_alarms when the caller compares them.
        QCoreApplication::processEvents();
        // Files are shown here, after the worker has ended and on the test's thread; the worker
        // merely lists them.
        QVERIFY(desktop::showWrittenFiles(h.reportsToShow()));
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_templateDir = sourceDir() + QStringLiteral("/resources/template");
        QVERIFY2(QDir(m_templateDir).exists(), qPrintable(m_templateDir));
        // Notes the path and reports it as taken, so no program is started to show a report.
        desktop::setCheckedOpener([this](const QString &p) { m_opened << p; return true; });
    }
    // The opener captures this test object and must not remain installed after it.
    void cleanupTestCase() { desktop::setCheckedOpener(nullptr); }
    void init()
    {
        m_opened.clear();
        m_alarms.clear();
    }
    // A failing check leaves its test early, so an injected fault is cleared here and cannot reach
    // the next one.
    void cleanup() { writeio::clearFault(); }

    void recordedCalls()
    {
        Recording rec;
        // A document without anomalies still becomes a report: the template is opened, its table
        // copied and the file closed with no cell filled.
        WordHandler::Document none = channel(QStringLiteral("none"), 512, 2000);
        WordHandler::Document one = channel(QStringLiteral("one"), 512, 2000);
        one.anomalies << anomaly(900, 100, 60, 40);
        run(snapshot({none, one}));
        const QStringList calls = rec.log.take();
        // The centre is trace 930, so the picture covers 1024 traces from 418 on, and 512 samples
        // give 512 rows. The cell size is 13 by 6.5 cm.
        const QString p = QStringLiteral("insertCellPicture(5,2,13,6.5,1,1) 1024x512");
        // The whole sequence is compared, so reordering the cells fails here. The length in cell
        // 2,2 comes after the chainages it is the difference of: 22.75 - 20.50 = 2.25.
        const QStringList expected = {
            "createDocument(none-异常报告.docx)", "copyTable(1)", "close",
            "createDocument(one-异常报告.docx)", "copyTable(1)",
            "setCellText(1,2,01,1)", "setCellText(1,4,脱空,1)", "setCellText(1,6,较重,1)",
            "setCellText(2,4,0.25,1)", "setCellText(2,6,0.50,1)", "setCellText(3,2,K1+20.50,1)",
            "setCellText(4,2,K1+22.75,1)", "setCellText(2,2,2.25,1)", "setCellText(3,4,116.30000000,1)",
            "setCellText(4,4,39.90000000,1)", p, "close"};
        QCOMPARE(calls, expected);
        QCOMPARE(m_opened, QStringList({none.outputPath, one.outputPath}));
        QVERIFY(m_alarms.isEmpty());
    }

    void threeAnomaliesTwoToAPage()
    {
        Recording rec;
        WordHandler::Document d = channel(QStringLiteral("three"), 512, 3000);
        for (int i = 0; i < 3; ++i)
            d.anomalies << anomaly(600 + 500 * i, 50, 40, 30);
        run(snapshot({d}));
        // Keeps the calls that shape the page and reduces a table's cells to one "fill n". The
        // number is the table index, the last argument: "setCellText(1,2,02,2)" becomes "fill 2".
        QStringList flow;
        for (const QString &c : rec.log.take())
            if (!c.startsWith("setCellText") && !c.startsWith("insertCellPicture"))
                flow << c;
            else if (c.startsWith("setCellText(1,2,"))
                flow << "fill " + c.section(',', 3, 3).chopped(1);
        // The empty table is copied before it is filled, since later anomalies paste that copy.
        // The second follows a blank paragraph on the same page, the third a page break.
        QCOMPARE(flow, QStringList({"createDocument(three-异常报告.docx)", "copyTable(1)", "fill 1", "moveToEnd",
                                    "typeParagraph", "paste", "fill 2", "moveToEnd", "insertPageBreak", "paste",
                                    "fill 3", "close"}));
    }

    void cellTexts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("severity");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QStringList>("expected"); // last anomaly's number, length, severity, longitude
        // Ordinals are padded to two digits, so the hundredth simply has three. A longitude of 0
        // means that none is known.
        QTest::newRow("hundred, equal chainages, no longitude")
            << 100 << 2 << 0.0 << QStringList({"100", "0.50", "严重", "无"});
        // 7 is held to the highest severity, 2, and -3 below to the lowest, 0. A longitude of 1e-7
        // is close enough to zero to count as none, but a negative one is printed.
        QTest::newRow("severity out of range") << 1 << 7 << 1e-7 << QStringList({"01", "0.50", "严重", "无"});
        QTest::newRow("negative severity") << 1 << -3 << -0.5 << QStringList({"01", "0.50", "一般", "-0.50000000"});
    }
    void cellTexts()
    {
        QFETCH(int, count);
        QFETCH(int, severity);
        QFETCH(double, lon);
        QFETCH(QStringList, expected);
        Recording rec;
        WordHandler::Document d = channel(QStringLiteral("texts"), 64, 200);
        for (int i = 0; i < count; ++i) {
            // Equal chainages: the length comes from the outline, 9.5 traces at 5 cm.
            WordHandler::Anomaly a = anomaly(10, 5, 9.5, 10);
            // With no chainage difference the outline gives the length. The expected 0.50 m is ten
            // traces at 5 cm, so a width of 9.5 counts as ten whole traces.
            a.endKm = a.beginKm;
            a.endM = a.beginM;
            a.severity = severity;
            a.lon = lon;
            d.anomalies << a;
        }
        run(snapshot({d}));
        const QStringList calls = rec.log.take();
        // Later calls overwrite earlier ones, so the last anomaly's text remains. The section from
        // 2 to -2 drops row, column and the closing table index but keeps commas inside the text.
        auto last = [&](const QString &cell) {
            QString v;
            for (const QString &c : calls)
                if (c.startsWith("setCellText(" + cell + ","))
                    v = c.section(',', 2, -2);
            return v;
        };
        QCOMPARE(QStringList({last("1,2"), last("2,2"), last("1,6"), last("3,4")}), expected);
    }

    void pictures_data()
    {
        QTest::addColumn<int>("scanLen");
        QTest::addColumn<int>("traces");
        QTest::addColumn<int>("centre");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("firstTrace");
        // The window would start at 100 - 512, which is held to trace 0. 400 samples get one row
        // each.
        QTest::newRow("near the start") << 400 << 3000 << 100 << QSize(1024, 400) << 0;
        // The window starts at 1500 - 512 = 988. 1024 samples are squeezed into 512 rows, so every
        // second one is shown.
        QTest::newRow("1024 samples") << 1024 << 3000 << 1500 << QSize(1024, 512) << 988;
        // The window starts at 1400 - 512 = 888 and the file ends at trace 1500, so the picture is
        // 612 wide and is not padded to 1024.
        QTest::newRow("1000 samples, near the end") << 1000 << 1500 << 1400 << QSize(612, 512) << 888;
    }
    void pictures()
    {
        QFETCH(int, scanLen);
        QFETCH(int, traces);
        QFETCH(int, centre);
        QFETCH(QSize, size);
        QFETCH(int, firstTrace);
        WordHandler::Document d = channel(QStringLiteral("pic"), scanLen, traces);
        // Outline over samples 100..300 of a trace; no title text.
        WordHandler::Anomaly a = anomaly(centre - 20, 100, 40, 200);
        // A title would be drawn over the pixels compared below.
        a.text.clear();
        a.centerScan = centre;
        WordHandler::Snapshot s = snapshot({d});
        s.style.frameWidth = 1;
        // Called directly, without a worker or a document, so a failure here concerns the drawing
        // itself.
        const QImage img = WordHandler::excImage(s, d, a);
        QCOMPARE(img.size(), size);

        // Row y shows sample floor(y * S / R) of trace firstTrace + x, in grey.
        ProfileWriter w(scanLen, traces);
        w.noise(2000, 7);
        const QVector<qint16> all = w.samples();
        const int R = size.height();
        // The sample range is spread over 256 steps of about 255.99: a sample of 0 gives index
        // 128, one of 2000 gives 135.
        const float q = 65534.f / 256;
        for (int y : {0, 1, R / 3, R - 1}) {
            // These columns lie clear of the outline, which spans columns 80 to 120 in the first
            // row and 492 to 532 in the others.
            for (int x : {0, 5, size.width() - 1}) {
                const int sample = int(qint64(y) * scanLen / R);
                const int v = all[(qint64(firstTrace) + x) * scanLen + sample];
                // The largest sample, 32767, works out at 256 and has to be held to 255, the last
                // palette entry.
                const int index = qBound(0, int((v + 32767.f) / q), 255);
                QCOMPARE(qGreen(img.pixel(x, y)), index);
            }
        }
        // 511 * 1000 / 512 is 998.05, so the bottom row shows sample 998; rounding up would give
        // 999.
        if (scanLen == 1000)
            QCOMPARE(int(qint64(R - 1) * scanLen / R), 998);
        // The outline is scaled by R / S: its top edge at 100 * R / S.
        const int top = int(100.f * R / scanLen);
        // Ten columns to the right of the outline's left edge, hence on its top edge. That edge is
        // at row 100, 50 or 51 for the three data rows.
        const int x = centre - 20 - firstTrace + 10;
        QCOMPARE(img.pixel(x, top), qRgb(0, 255, 0));
    }

    void emptyWindowKeepsCell()
    {
        Recording rec;
        WordHandler::Document d = channel(QStringLiteral("empty"), 64, 100);
        WordHandler::Anomaly far = anomaly(10, 5, 10, 10);
        // The window around this centre holds no trace, so the second anomaly gets no picture call
        // and the count below stays at one.
        far.centerScan = 5000; // beyond the last trace
        d.anomalies << anomaly(10, 5, 10, 10) << far;
        run(snapshot({d}));
        int pictures = 0;
        for (const QString &c : rec.log.take())
            pictures += c.startsWith("insertCellPicture") ? 1 : 0;
        QCOMPARE(pictures, 1);
    }

    // A data file cut short since its document opened: that report is not
    // written with a blank picture; the message names the file, the others
    // are written.
    void dataFileCutShort()
    {
        Recording rec;
        WordHandler::Document cut = channel(QStringLiteral("cut"), 64, 2000);
        cut.anomalies << anomaly(50, 5, 10, 10) << anomaly(900, 5, 10, 10);
        WordHandler::Document whole = channel(QStringLiteral("whole"), 64, 2000);
        whole.anomalies << anomaly(900, 5, 10, 10);
        // Leaves the 1024 bytes ahead of the samples, 100 whole traces of 64 two-byte samples, and
        // 7 bytes of the next: 13831 bytes. The partial trace must not be counted, hence 100 in
        // the message.
        QVERIFY(QFile::resize(cut.dataPath, 1024 + 2 * 64 * 100 + 7));
        run(snapshot({cut, whole}));
        // The message comes from the same function the worker's base code offers, so the wording
        // is not repeated here. The report that did succeed follows on a line of its own.
        const QString expected = "创建报告失败, " + FileProcessThread::inputShortMessage(cut.dataPath, 100, 2000)
            + "\n已写入的报告: " + whole.outputPath;
        QCOMPARE(m_alarms, QStringList{expected});
        QCOMPARE(m_opened, QStringList{whole.outputPath});
        // The cut document's report is dropped unsaved: no close before the next one begins.
        const QStringList calls = rec.log.take();
        const int cutAt = calls.indexOf("createDocument(cut-异常报告.docx)");
        const int wholeAt = calls.indexOf("createDocument(whole-异常报告.docx)");
        QVERIFY(cutAt >= 0 && wholeAt > cutAt);
        QVERIFY(!calls.mid(cutAt, wholeAt - cutAt).contains("close"));
        QCOMPARE(calls.last(), QString("close"));
    }

    // A report whose pictures cannot be written is not written at all: the
    // failure names the report and why, and nothing is told as written.
    void picturesThatCannotBeWritten_data()
    {
        QTest::addColumn<bool>("sizeLimit");
        QTest::newRow("file size limit") << true;
        QTest::newRow("no folder for the pictures") << false;
    }
    void picturesThatCannotBeWritten()
    {
        QFETCH(bool, sizeLimit);
        WordHandler::Document d = channel(sizeLimit ? QStringLiteral("limit") : QStringLiteral("nopics"), 512, 2000);
        d.anomalies << anomaly(900, 100, 60, 40);
        // Removes what an earlier row or test may have left, so that the final check on this path
        // speaks for this run.
        QFile::remove(d.outputPath);
        QString reason;
        if (sizeLimit) {
            // The document alone would fit; its picture does not.
            WriteLimit limit(8192);
            if (!limit.isValid())
                QSKIP("no file size limit here");
            run(snapshot({d}));
            reason = headercheck::writeProblem(EFBIG);
        } else {
            const QString temp = m_dir.filePath(QStringLiteral("readonly-temp"));
            QVERIFY(QDir().mkpath(temp));
            ReadOnlyFolder ro(temp);
            if (!ro.isValid())
                QSKIP("the folder cannot be made read-only here");
            {
                // Qt takes its temporary folder from TMPDIR, so the pictures' folder would be
                // created in the read-only one. The variable is set for this run only.
                const ScopedEnv tmpdir("TMPDIR", QFile::encodeName(temp));
                run(snapshot({d}));
            }
            // The folder the pictures' folder could not be made in, with why.
            reason = QStringLiteral("在%1中创建临时文件夹失败！- 124\n").arg(QDir::toNativeSeparators(temp)) + ro.refusal();
        }
        // An empty reason would let a message that does not say why pass the comparison below.
        QVERIFY(!reason.isEmpty());
        // Compared as a whole, which also shows that no list of written reports follows.
        QCOMPARE(m_alarms, QStringList{QStringLiteral("创建报告失败, 保存报告") + QDir::toNativeSeparators(d.outputPath)
                                       + QStringLiteral("失败！- 083\n") + reason});
        QVERIFY(!QFileInfo::exists(d.outputPath));
        QVERIFY(m_opened.isEmpty());
    }

    // The pictures' folder goes with the run; where its removal is refused
    // the report still stands and the end names what stayed, with why.
    void pictureFolderThatStays()
    {
        WordHandler::Document d = channel(QStringLiteral("stays"), 512, 2000);
        d.anomalies << anomaly(900, 100, 60, 40);
        QFile::remove(d.outputPath);
        const QString temp = m_dir.filePath(QStringLiteral("stays-temp"));
        QVERIFY(QDir().mkpath(temp));
        {
            const ScopedEnv tmpdir("TMPDIR", QFile::encodeName(temp));
            // The first removal under it clears the picture's name before
            // it is written; the second is the folder's own going.
            writeio::Fault refused{writeio::Call::Remove, 2, EACCES};
            // Ties the fault to paths under this folder, so that removals elsewhere do not shift
            // the count.
            refused.path = temp + QLatin1Char('/');
            writeio::setFault(refused);
            run(snapshot({d}));
        }
        // Without a fault that really struck, the path read next would mean nothing.
        QVERIFY(writeio::faultMet());
        // Read before clearFault(), which ends the fault this call belongs to.
        const QString picture = writeio::metCall().path;
        writeio::clearFault();
        QVERIFY2(picture.endsWith(QStringLiteral("/异常图像.jpg")), qPrintable(picture));
        QVERIFY(QFileInfo::exists(picture));
        // The alarm lacks the "创建报告失败" opening of a failed report, and the report is still shown:
        // a leftover folder does not undo it.
        QCOMPARE(m_alarms, QStringList{QStringLiteral("删除文件") + picture + QStringLiteral("失败！- 123\n")
                                       + headercheck::writeProblem(EACCES)});
        QCOMPARE(m_opened, QStringList{d.outputPath});
    }

    // A document that cannot be written is named with its reason and code;
    // the documents after it are still written, and the message names the
    // ones that were.
    void failures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("alarm");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("empty path") << QString() << "创建报告失败, abnormal:the file name is empty!" << false;
        // The reason on its own line; the read-only folder's is the system's.
        QTest::newRow("folder is a file") << "FILE/b-异常报告.docx"
                                          << "无法写入文件" + m_dir.filePath("FILE/b-异常报告.docx") + "!- 092\n"
                                                 + headercheck::writeProblem(ENOTDIR)
                                          << false;
        QTest::newRow("output is a folder") << "DIR.docx"
                                            << "无法写入文件" + m_dir.filePath("DIR.docx") + "!- 092\n"
                                                   + headercheck::writeProblem(EISDIR)
                                            << false;
        // Ends at the line break, because the system's reason is known only once the folder is
        // read-only; the test appends it.
        QTest::newRow("read-only folder") << "RO/b-异常报告.docx"
                                          << "无法写入文件" + m_dir.filePath("RO/b-异常报告.docx") + "!- 092\n"
                                          << true;
    }
    void failures()
    {
        QFETCH(QString, path);
        QFETCH(QString, alarm);
        QFETCH(bool, readOnly);
        // A regular file where the path expects a folder gives ENOTDIR; the folder named like a
        // document, made below, gives EISDIR.
        QFile blocker(m_dir.filePath("FILE"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(QDir().mkpath(m_dir.filePath("DIR.docx")));
        QVERIFY(QDir().mkpath(m_dir.filePath("RO")));
        // An earlier report in the read-only folder: not a file left open.
        QFile earlier(m_dir.filePath("RO/b-异常报告.docx"));
        QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("old") == 3);
        earlier.close();
        // Held by a pointer so that the folder is locked in one data row only, yet stays locked
        // until the function ends.
        std::unique_ptr<ReadOnlyFolder> ro;
        if (readOnly) {
            ro = std::make_unique<ReadOnlyFolder>(m_dir.filePath("RO"));
            if (!ro->isValid())
                QSKIP("the folder cannot be made read-only here");
            alarm += ro->refusal();
        }
        WordHandler::Document a = channel(QStringLiteral("fa"), 64, 100);
        WordHandler::Document b = channel(QStringLiteral("fb"), 64, 100);
        b.outputPath = path.isEmpty() ? path : m_dir.filePath(path);
        WordHandler::Document c = channel(QStringLiteral("fc"), 64, 100);
        // Earlier rows wrote these same files. Without removing them, the existence checks would
        // prove nothing about this run.
        QFile::remove(a.outputPath);
        QFile::remove(c.outputPath);
        // The failing document sits between two good ones, so the result shows that the run
        // neither stops at it nor forgets the one before.
        run(snapshot({a, b, c}));
        QCOMPARE(m_alarms.size(), 1);
        QVERIFY2(m_alarms.first().startsWith("创建报告失败, "), qPrintable(m_alarms.first()));
        QVERIFY2(m_alarms.first().contains(alarm), qPrintable(m_alarms.first()));
        QVERIFY2(m_alarms.first().endsWith("\n已写入的报告: " + a.outputPath + ", " + c.outputPath),
                 qPrintable(m_alarms.first()));
        QVERIFY(QFile::exists(a.outputPath));
        QVERIFY(QFile::exists(c.outputPath)); // written after the failure
        QCOMPARE(m_opened, (QStringList{a.outputPath, c.outputPath}));
        // Holds in all rows: the refused write must leave the earlier report with its old content,
        // not truncated.
        QCOMPARE(readAll(m_dir.filePath("RO/b-异常报告.docx")), QByteArray("old"));
    }

    void templateMissingOrUnreadable()
    {
        QTemporaryDir empty;
        WordHandler::Document d = channel(QStringLiteral("tpl"), 64, 100);
        QFile::remove(d.outputPath);
        WordHandler::Snapshot s = snapshot({d});
        // First an empty folder, then one whose only template is not a package. Both alarms have
        // to name the folder.
        s.templateDir = empty.path();
        run(s);
        QCOMPARE(m_alarms.size(), 1);
        QVERIFY(m_alarms.first().contains(QDir::toNativeSeparators(empty.path())));

        // init() does not run between the two halves of a test, so the first alarm is dropped by
        // hand.
        m_alarms.clear();
        QFile bad(empty.filePath("broken.dotx"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a package");
        bad.close();
        run(s);
        QCOMPARE(m_alarms.size(), 1);
        QVERIFY2(m_alarms.first().contains(QDir::toNativeSeparators(empty.path())), qPrintable(m_alarms.first()));
        QVERIFY(!QFile::exists(d.outputPath));
        QVERIFY(m_opened.isEmpty());
    }

    void stopFromProgressDialog()
    {
        WordHandler::Document docs[3] = {channel(QStringLiteral("s1"), 64, 200), channel(QStringLiteral("s2"), 64, 200),
                                         channel(QStringLiteral("s3"), 64, 200)};
        for (auto &d : docs) {
            d.anomalies << anomaly(10, 5, 10, 10) << anomaly(50, 5, 10, 10);
            QFile::remove(d.outputPath);
        }
        // An older report of the first file stays as it is.
        QFile old(docs[0].outputPath);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older report");
        old.close();

        QStringList asked;
        // Confirms the question the dialog asks on closing and keeps its text, so that the test
        // can show it was asked once.
        prompt::ScopedHandler yes([&asked](const prompt::Request &r) {
            asked << r.title + "|" + r.text;
            return prompt::Reply{true, int(QMessageBox::Yes)};
        });
        ProgressDialog dialog;
        // Unlike run(), this leaves the worker's pause between anomalies at its default, so that
        // the close after 400 ms falls within the run.
        WordHandler worker;
        // These connections are matched by text at run time: a changed signature still compiles
        // and just prints a warning.
        connect(&worker, SIGNAL(excIndexChanged(int, int, int, QVariant)), &dialog,
                SLOT(onProcessStepChanged(int, int, int, QVariant)));
        connect(&worker, SIGNAL(finished()), &dialog, SLOT(onFinished()));
        dialog.setThread(&worker);
        dialog.setProgressKind(5);
        worker.startReport(snapshot({docs[0], docs[1], docs[2]}));
        // exec() blocks, so the close has to be set up beforehand; the timer fires inside the
        // dialog's own event loop.
        QTimer::singleShot(400, &dialog, [&dialog] { dialog.close(); });
        // 0 is QDialog::Rejected, the result of a dialog that was closed.
        QCOMPARE(dialog.exec(), 0);
        QCOMPARE(asked, QStringList{"询问|确认终止导出异常报告?"});
        QVERIFY(worker.isFinished());
        QCoreApplication::processEvents();
        QVERIFY(worker.reportsToShow().isEmpty());
        // A stopped run must not touch an earlier report, so a document may replace its target
        // only once it is complete.
        QCOMPARE(readAll(docs[0].outputPath), QByteArray("older report"));
        QVERIFY(!QFile::exists(docs[1].outputPath));
        QVERIFY(!QFile::exists(docs[2].outputPath));
        QVERIFY(m_opened.isEmpty());
        // Nothing left beside the outputs.
        QCOMPARE(QDir(m_dir.path()).entryList({".s1*", ".s2*"}, QDir::Files | QDir::Hidden), QStringList());
    }

    void packageReadBack()
    {
        WordHandler::Document d = channel(QStringLiteral("pkg"), 1024, 3000);
        for (int i = 0; i < 3; ++i)
            d.anomalies << anomaly(600 + 700 * i, 200, 60, 100);
        // Characters with a meaning in XML must be escaped on writing and come back unchanged.
        d.anomalies[1].typeName = QStringLiteral("空洞 <&>");
        QFile old(d.outputPath);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older report");
        old.close();
        run(snapshot({d}));
        QVERIFY(m_alarms.isEmpty());
        QCOMPARE(m_opened, QStringList{d.outputPath});

        const QByteArray types = packagePart(d.outputPath, "[Content_Types].xml");
        QVERIFY(types.contains("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"));
        // The package starts as a copy of a .dotx template, whose main part has a template content
        // type. In a .docx it has to be the document type.
        QVERIFY(!types.contains("template.main+xml"));
        QDomDocument typesDoc;
        QVERIFY(typesDoc.setContent(types));
        QDomDocument doc;
        QVERIFY(doc.setContent(packagePart(d.outputPath, "word/document.xml")));
        QDomDocument rels;
        QVERIFY(rels.setContent(packagePart(d.outputPath, "word/_rels/document.xml.rels")));
        const QDomElement body = doc.documentElement().firstChildElement("w:body");
        // Reduces the body to one word per element. Page breaks are tested first, because such a
        // paragraph also has a run and would not count as empty.
        QStringList shape;
        for (QDomElement e = body.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            QString s = e.tagName();
            if (s == "w:p" && !e.elementsByTagName("w:br").isEmpty())
                s = "break";
            else if (s == "w:p" && e.elementsByTagName("w:r").isEmpty())
                s = "p";
            shape << s;
        }
        // Two tables parted by an empty paragraph, a page break, then the third. The section
        // properties must stay the last element of the body.
        QCOMPARE(shape, QStringList({"w:tbl", "p", "w:tbl", "break", "w:tbl", "p", "w:sectPr"}));

        const QList<QDomElement> tables = childList(body, "w:tbl");
        // Drawing ids have to be unique within a document, so pasting a table must not repeat one;
        // the set has three members only if they all differ.
        QSet<QString> docPrIds;
        for (int t = 0; t < 3; ++t) {
            QCOMPARE(cellText(tables[t], 1, 2), QString::asprintf("%.2d", t + 1));
            QCOMPARE(cellText(tables[t], 1, 4), t == 1 ? QStringLiteral("空洞 <&>") : QStringLiteral("脱空"));
            QCOMPARE(cellText(tables[t], 3, 4), QStringLiteral("116.30000000"));
            QCOMPARE(cellText(tables[t], 4, 4), QStringLiteral("39.90000000"));
            QCOMPARE(cellText(tables[t], 1, 1), QStringLiteral("序号")); // labels stay
            // at() counts from 0, so this is the cell in row 5, column 2 that the backend calls
            // fill.
            const QDomElement pictureCell = childList(childList(tables[t], "w:tr").at(4), "w:tc").at(1);
            const QDomNodeList inl = pictureCell.elementsByTagName("wp:inline");
            QCOMPARE(inl.size(), 1);
            const QDomElement extent = inl.at(0).firstChildElement("wp:extent");
            // Extents are in EMU, 360000 to the centimetre: 13 cm is 4680000 and 6.5 cm is
            // 2340000.
            QCOMPARE(extent.attribute("cx"), QStringLiteral("4680000"));
            QCOMPARE(extent.attribute("cy"), QStringLiteral("2340000"));
            const QDomElement docPr = inl.at(0).firstChildElement("wp:docPr");
            docPrIds << docPr.attribute("id");
            // The picture is reached through its relationship: the embed id names an entry in the
            // rels part, whose Target is relative to the word folder.
            const QString rid = inl.at(0).toElement().elementsByTagName("a:blip").at(0).toElement().attribute("r:embed");
            QString target;
            for (QDomElement r = rels.documentElement().firstChildElement(); !r.isNull(); r = r.nextSiblingElement())
                if (r.attribute("Id") == rid)
                    target = r.attribute("Target");
            QVERIFY2(!target.isEmpty(), qPrintable(rid));
            const QByteArray jpeg = packagePart(d.outputPath, "word/" + target);
            // The marker that opens a JPEG stream.
            QVERIFY(jpeg.startsWith("\xff\xd8"));
            bool typed = false;
            // The part's type is declared by file extension. The template need not have listed
            // this one, so the writer has to see to it.
            for (const QDomElement &def : childList(typesDoc.documentElement(), "Default"))
                typed |= def.attribute("Extension") == QFileInfo(target).suffix()
                         && def.attribute("ContentType") == "image/jpeg";
            QVERIFY(typed);
        }
        QCOMPARE(docPrIds.size(), 3);
    }

    void englishTemplateAndHostStyle()
    {
        Host host;
        host.lang = 1;
        host.style.frameColor = 0xff0000ff;
        host.style.font = QFont(QStringLiteral("Liberation Serif"), 17);
        // With no view and no documents, the language and style can come only from the installed
        // host.
        const WordHandler::Snapshot s = WordHandler::snapshot(nullptr, {}, {});
        QVERIFY(s.templateDir.endsWith(QStringLiteral("/template/en")));
        QCOMPARE(s.style.frameColor, QRgb(0xff0000ff));
        QCOMPARE(s.style.font.pointSize(), 17);
        host.lang = 0;
        // The language is asked for anew on each call, so changing it on the host takes effect at
        // once.
        QVERIFY(WordHandler::templateDir().endsWith(QStringLiteral("/template")));

        WordHandler::Document d = channel(QStringLiteral("en"), 64, 200);
        d.anomalies << anomaly(10, 5, 10, 10);
        WordHandler::Snapshot en = snapshot({d});
        // The snapshot() helper sets the default template folder, so the English one is put in by
        // hand.
        en.templateDir = m_templateDir + QStringLiteral("/en");
        run(en);
        QDomDocument doc;
        QVERIFY(doc.setContent(packagePart(d.outputPath, "word/document.xml")));
        const QDomElement table = doc.documentElement().firstChildElement("w:body").firstChildElement("w:tbl");
        QCOMPARE(cellText(table, 1, 1), QStringLiteral("No."));
        QCOMPARE(cellText(table, 5, 1), QStringLiteral("Anomaly image"));
        QCOMPARE(cellText(table, 1, 2), QStringLiteral("01"));
    }

    // The report opens in LibreOffice, which reads every table cell the
    // document holds (ordinals, kinds, positions, depths) in order.
    void opensInLibreOffice()
    {
        if (office::skipped())
            QSKIP("MIRDALE_NO_OFFICE=1");
        WordHandler::Document d = channel(QStringLiteral("lo"), 1024, 3000);
        for (int i = 0; i < 3; ++i)
            d.anomalies << anomaly(600 + 700 * i, 200, 60, 100);
        run(snapshot({d}));
        QVERIFY(QFile::exists(d.outputPath));
        QHash<QString, QString> texts;
        QString error;
        QVERIFY2(office::readTexts({d.outputPath}, &texts, &error), qPrintable(error));
        const QString shown = texts.value(d.outputPath);

        QDomDocument doc;
        QVERIFY(doc.setContent(packagePart(d.outputPath, "word/document.xml")));
        const QList<QDomElement> tables =
            childList(doc.documentElement().firstChildElement("w:body"), "w:tbl");
        QCOMPARE(tables.size(), 3);
        // The search goes on from the end of the previous match. Labels recur in each table, and
        // this way each must be found again, in reading order.
        int from = 0;
        for (int t = 0; t < tables.size(); ++t) {
            QCOMPARE(cellText(tables[t], 1, 2), QString::asprintf("%.2d", t + 1));
            for (int r = 1; r <= childList(tables[t], "w:tr").size(); ++r)
                for (int c = 1; c <= childList(childList(tables[t], "w:tr").at(r - 1), "w:tc").size(); ++c) {
                    const QString cell = cellText(tables[t], r, c);
                    // The picture cell holds no text, and an empty string would match anywhere.
                    if (cell.isEmpty())
                        continue;
                    const int at = shown.indexOf(cell, from);
                    QVERIFY2(at >= 0, qPrintable(QStringLiteral("table %1 cell %2,%3 \"%4\" not shown in:\n%5")
                                                     .arg(t + 1).arg(r).arg(c).arg(cell, shown)));
                    from = at + cell.size();
                }
        }

        // Two pages, where poppler can count them.
        const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
        // Page counting is an extra; without the tool the test ends here, with its text checks
        // done.
        if (pdfinfo.isEmpty())
            return;
        QTemporaryDir out;
        QVERIFY2(office::convert({d.outputPath}, "pdf", out.path(), &error), qPrintable(error));
        const QString pdf = out.filePath(QFileInfo(d.outputPath).completeBaseName() + ".pdf");
        QVERIFY(QFile::exists(pdf));
        QProcess info;
        info.start(pdfinfo, {pdf});
        QVERIFY(info.waitForFinished(30000));
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        // Three tables, two to a page, make two pages. The word boundary keeps 20 or more from
        // matching.
        QVERIFY2(text.contains(QRegularExpression("Pages:\\s+2\\b")), qPrintable(text));
        const QString shots = qEnvironmentVariable("MIRDALE_SCREENSHOTS");
        const QString ppm = QStandardPaths::findExecutable("pdftoppm");
        // Renders the first page for viewing when a folder is named in the environment. The result
        // is not checked.
        if (!shots.isEmpty() && !ppm.isEmpty())
            QProcess::execute(ppm, {"-png", "-r", "60", "-f", "1", "-l", "1", pdf, shots + "/anomaly-report-page"});
    }
};

MIRDALE_TEST(TestWordReport)
#include "tst_wordreport.moc"
