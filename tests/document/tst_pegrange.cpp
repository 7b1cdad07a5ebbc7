// The chainage range and the trace interval of the data files: the interval
// follows a changed range exactly and nothing touches the files when the
// range is confirmed unchanged, whether through the wave-velocity dialog that
// precedes the thickness calculation or through the thickness report.
#include "DocTestSupport.h"
#include "support/TestRegistry.h"

#include "core/Layer.h"
#include "interpretation/WaveVelocityDialog.h"
#include "reports/LayerReportDialog.h"
#include "reports/ReportTestSupport.h"
#include "views/OutputView.h"
#include "views/QWaveView.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace doctest;

namespace {
// Reads the header from disk, past the open document, so a check sees what was really written. If
// the file cannot be opened, the result is a default header.
RadarHeader headerOf(const QString &path)
{
    RadarHeader h;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        h.read(&f);
    return h;
}

// Answers the save-file prompt of the report and records every message.
struct Answers {
    // Left empty, the save prompt is answered as cancelled.
    QString saveFile;
    QStringList messages;
    // The lambda holds this, so an Answers object has to stay where it was built. As the last
    // member the handler is built after the strings it uses and destroyed before them.
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        if (r.kind == prompt::Kind::SaveFile)
            return prompt::Reply{!saveFile.isEmpty(), saveFile};
        messages << r.text;
        return prompt::Reply{true, int(QMessageBox::Ok)};
    }};
};

// Finds a widget by its object name. A missing one ends the whole run through qFatal, so callers
// use the result without a null check.
template <typename T> T *child(QWidget *d, const char *name)
{
    T *c = d->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no widget %s", name);
    return c;
}

// The profile's chainage as the boxes of either dialog hold it.
struct Boxes {
    int beginKm;
    double beginM;
    int endKm;
    double endM;
};

// Works for both dialogs because they give these four boxes the same object names; renaming one in
// either dialog stops the run in child().
void enter(QWidget *d, const Boxes &b)
{
    child<QSpinBox>(d, "spinBox_beginpeg")->setValue(b.beginKm);
    child<QDoubleSpinBox>(d, "doubleSpinBox_beginpegadd")->setValue(b.beginM);
    child<QSpinBox>(d, "spinBox_endpeg")->setValue(b.endKm);
    child<QDoubleSpinBox>(d, "doubleSpinBox_endpegadd")->setValue(b.endM);
}

enum class Route { Confirm, SetButton, Report };
} // namespace
// The macro has to stand at global scope, outside the unnamed namespace. It lets the test tables
// carry these types through addColumn and QFETCH.
Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(PegRange)

class TestPegRange : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Counts the profiles made so far. The number names each profile's folder and its report, so
    // one data row does not meet the files of another.
    int m_profiles = 0;
    reporttest::OpenedFiles m_opened;
    UnexpectedMessages unexpected; // answers every message for the whole run

    // A one-channel profile with the given trace interval and chainage range
    // and a selected layer with thicknesses on every trace.
    std::unique_ptr<GRDView> profile(int traces, float interval, const PegRange &peg)
    {
        const QString dir = m_dir.filePath(QString::number(++m_profiles));
        QDir().mkpath(dir);
        ProfileWriter w(128, traces);
        w.header().setScanInter(interval);
        w.header().setPegRange(peg);
        auto doc = openDoc(writeProfile(dir, {QStringLiteral("A")}, w));
        Layer *layer = reporttest::addThickLayer(doc.get(), QStringLiteral("第1层"), traces, [](int) { return 60; });
        // The layer starts with the same range as the file, so the tests can tell whether a later
        // change reached it or left it alone.
        layer->setPegRange(peg.beginPeg, peg.beginPegAdd, peg.endPeg, peg.endPegAdd, peg.showInter);
        return doc;
    }

    // Runs one of the three routes that may write the chainage; `boxes`
    // null leaves the chainage boxes as the dialog filled them.
    void run(GRDView *doc, Route route, const Boxes *boxes)
    {
        if (route == Route::Report) {
            LayerReportDialog d;
            d.setGrdView(doc);
            if (boxes)
                enter(&d, *boxes);
            child<QSpinBox>(&d, "spinBox_evallength")->setValue(1);
            Answers a;
            a.saveFile = m_dir.filePath(QStringLiteral("report%1.xlsx").arg(m_profiles));
            child<QPushButton>(&d, "pushButton_report")->click();
            // The save prompt is answered without being recorded, so whatever is in messages is
            // something else the report said, and that fails the row.
            QVERIFY2(a.messages.isEmpty(), qPrintable(a.messages.join('|')));
            QVERIFY(QFile::exists(a.saveFile));
            return;
        }
        WaveVelocityDialog d(doc);
        d.setWaveVelocity(0.1);
        if (boxes)
            enter(&d, *boxes);
        Answers a;
        if (route == Route::SetButton) {
            auto *set = child<QPushButton>(&d, "pushButton_setpeg");
            // The set button is enabled exactly when a new range was typed. For an untouched range
            // the set route therefore has nothing to click and goes on to confirm.
            QCOMPARE(set->isEnabled(), boxes != nullptr);
            if (set->isEnabled())
                set->click();
            // Once set, the boxes agree with the stored range and the button goes off again. The
            // confirm below then runs on a range that has already been taken over.
            QVERIFY(!set->isEnabled());
        }
        child<QPushButton>(&d, "pushButton_confirm")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY2(a.messages.isEmpty(), qPrintable(a.messages.join('|')));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qRegisterMetaType<PegRange>();
    }
    // Runs after each data row, so an unexpected message is reported against the row that caused
    // it.
    void cleanup() { unexpected.check(); }

    void untouchedChainageLeavesTheFile_data()
    {
        QTest::addColumn<int>("traces");
        QTest::addColumn<float>("interval");
        QTest::addColumn<PegRange>("peg");
        QTest::addColumn<Route>("route");
        // The cases are chosen so that needless recomputing would show. The slab's 331 intervals
        // of 0.8467 cm span 280.26 cm but its range says 2 m, which would give 0.604 cm; the
        // line's 19.98 m over 1000 intervals would give 1.998 cm instead of 2.
        const struct {
            const char *name;
            int traces;
            float interval;
            PegRange peg;
        } cases[] = {
            // A slab of 0.8467 cm whose stored chainage is shorter than its traces.
            {"slab", 332, 0.8467f, {0, 0.f, 0, 2.f, 1}},
            {"line", 1001, 2.f, {0, 100.f, 0, 119.98f, 10}},
            // Metres the two-decimal boxes show rounded.
            {"fine metres", 332, 0.8467f, {3, 12.3456f, 3, 15.1543f, 1}},
            {"backwards", 501, 5.f, {2, 25.f, 2, 0.f, 5}},
            // Metres the boxes cannot show at all (beyond 999.99).
            {"metres beyond the boxes", 501, 5.f, {0, 0.f, 0, 1500.f, 50}},
        };
        const struct {
            const char *name;
            Route route;
        } routes[] = {{"confirm", Route::Confirm}, {"set", Route::SetButton}, {"report", Route::Report}};
        // Five profiles by three routes make 15 rows.
        for (const auto &c : cases)
            for (const auto &r : routes)
                QTest::addRow("%s, %s", c.name, r.name) << c.traces << c.interval << c.peg << r.route;
    }
    void untouchedChainageLeavesTheFile()
    {
        QFETCH(int, traces);
        QFETCH(float, interval);
        QFETCH(PegRange, peg);
        QFETCH(Route, route);
        auto doc = profile(traces, interval, peg);
        const QString path = doc->filePath(0);
        const QByteArray before = readAll(path);
        // The time stamp backs up the byte comparison: rewriting the file with identical content
        // would pass that one but still move the stamp.
        const QDateTime stamp = QFileInfo(path).lastModified();
        run(doc.get(), route, nullptr);
        // A failed check inside run() returns from run() alone, so the test has to stop itself
        // here.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(readAll(path), before);
        QCOMPARE(QFileInfo(path).lastModified(), stamp);
        QCOMPARE(doc->header(0)->scanInter(), interval);
        QVERIFY(doc->pegRange() == peg);
        // The distance rulers keep their interval.
        QCOMPARE(doc->waveView(0)->scanInter(), interval);
        QCOMPARE(doc->outputView(0)->scanInter(), interval);
        // The layer reports over the exact stored range, not its rounding.
        QVERIFY(doc->selectedLayer(0)->pegRange() == peg);
    }

    void changedChainageSetsTheExactInterval_data()
    {
        QTest::addColumn<int>("traces");
        QTest::addColumn<float>("interval");
        QTest::addColumn<PegRange>("peg");
        QTest::addColumn<Route>("route");
        QTest::addColumn<int>("endKm");
        QTest::addColumn<double>("endM");
        const PegRange slab{0, 0.f, 0, 2.f, 1};
        const PegRange line{0, 100.f, 0, 119.98f, 10};
        // 2.80 m over 331 intervals; with whole metres and whole numbers this was 0.
        QTest::newRow("slab, confirm") << 332 << 0.8467f << slab << Route::Confirm << 0 << 2.8;
        QTest::newRow("slab, set") << 332 << 0.8467f << slab << Route::SetButton << 0 << 2.8;
        QTest::newRow("slab, report") << 332 << 0.8467f << slab << Route::Report << 0 << 2.8;
        // 20 m over 1000 intervals; 19.99 m was cut to 19 and gave 1 cm.
        QTest::newRow("line, confirm") << 1001 << 2.f << line << Route::Confirm << 0 << 120.0;
        QTest::newRow("line, report") << 1001 << 2.f << line << Route::Report << 0 << 119.99;
        QTest::newRow("line, into the next km") << 1001 << 2.f << line << Route::Confirm << 1 << 0.5;
    }
    void changedChainageSetsTheExactInterval()
    {
        QFETCH(int, traces);
        QFETCH(float, interval);
        QFETCH(PegRange, peg);
        QFETCH(Route, route);
        QFETCH(int, endKm);
        QFETCH(double, endM);
        auto doc = profile(traces, interval, peg);
        // The begin is given as a two-decimal box would show it, so the end is the one value that
        // changes. The begins used here, 0 and 100 m, are not altered by the rounding.
        const Boxes boxes{peg.beginPeg, std::round(peg.beginPegAdd * 100.0) / 100, endKm, endM};
        run(doc.get(), route, &boxes);
        if (QTest::currentTestFailed())
            return;
        // The end goes through float because the range stores its metres that way. For the row
        // into the next kilometre, 1000.5 m less 100 m is 900.5 m, and over 1000 intervals that
        // makes 90.05 cm.
        const double length =
            std::fabs((endKm * 1000.0 + double(float(endM))) - (peg.beginPeg * 1000.0 + peg.beginPegAdd));
        const double expected = length * 100 / (traces - 1);
        const RadarHeader h = headerOf(doc->filePath(0));
        QVERIFY2(std::fabs(h.scanInter() - expected) < 1e-4,
                 qPrintable(QStringLiteral("%1 cm, expected %2").arg(h.scanInter()).arg(expected)));
        QCOMPARE(h.pegRange().endPeg, endKm);
        QCOMPARE(h.pegRange().endPegAdd, float(endM));
        // The dialogs have no box for this value in Boxes, so a changed range must carry the
        // stored one over.
        QCOMPARE(h.pegRange().showInter, peg.showInter);
        QCOMPARE(doc->outputView(0)->scanInter(), h.scanInter());
        QCOMPARE(doc->selectedLayer(0)->pegRange().endPegAdd, float(endM));
    }

    // GRDView::setPegRange itself: what it writes and when it keeps the interval.
    void setPegRangeKeepsAUsableInterval_data()
    {
        QTest::addColumn<int>("traces");
        QTest::addColumn<PegRange>("next");
        QTest::addColumn<bool>("written");
        QTest::addColumn<float>("interval");
        const PegRange stored{0, 0.f, 0, 2.f, 1};
        QTest::newRow("same range") << 332 << stored << false << 0.8467f;
        QTest::newRow("display interval only") << 332 << PegRange{0, 0.f, 0, 2.f, 5} << true << 0.8467f;
        // With no length the computed interval would be 0, so the old one stays while the range is
        // still written.
        QTest::newRow("zero length") << 332 << PegRange{0, 5.f, 0, 5.f, 1} << true << 0.8467f;
        // A single trace has no interval to divide the length by, so the old value stays here too.
        QTest::newRow("one trace") << 1 << PegRange{0, 0.f, 0, 3.f, 1} << true << 0.8467f;
        // The length is still 2 m, and it is the length, not the position, that decides whether
        // the interval is computed anew.
        QTest::newRow("moved as a whole") << 332 << PegRange{1, 100.f, 1, 102.f, 1} << true << 0.8467f;
        // 2.004 m against 2 m is a change of 4 mm, which keeps the interval. The next row, 1 cm
        // longer, gets 201 / 331 = 0.607 cm.
        QTest::newRow("moved, under a centimetre longer") << 332 << PegRange{0, 10.f, 0, 12.004f, 1} << true << 0.8467f;
        QTest::newRow("a centimetre longer") << 332 << PegRange{0, 0.f, 0, 2.01f, 1} << true
                                             << float(double(2.01f) * 100 / 331);
        QTest::newRow("one metre") << 332 << PegRange{0, 0.f, 0, 1.f, 1} << true << float(100.0 / 331);
        // A very short range is still followed: 0.1 cm over 331 intervals is about 0.0003 cm,
        // small but above zero.
        QTest::newRow("a millimetre") << 332 << PegRange{0, 0.f, 0, 0.001f, 1} << true
                                      << float(double(0.001f) * 100 / 331);
    }
    void setPegRangeKeepsAUsableInterval()
    {
        QFETCH(int, traces);
        QFETCH(PegRange, next);
        QFETCH(bool, written);
        QFETCH(float, interval);
        auto doc = profile(traces, 0.8467f, PegRange{0, 0.f, 0, 2.f, 1});
        const QString path = doc->filePath(0);
        const QByteArray before = readAll(path);
        doc->setPegRange(next);
        QCOMPARE(readAll(path) != before, written);
        const RadarHeader h = headerOf(path);
        QVERIFY(h.pegRange() == next);
        // The tolerance is relative because the intervals differ so much in size. A fixed 1e-4 cm
        // would let the millimetre row be wrong by a third.
        QVERIFY2(std::fabs(h.scanInter() - interval) <= 1e-6f * interval,
                 qPrintable(QStringLiteral("%1 cm, expected %2").arg(h.scanInter()).arg(interval)));
        QVERIFY(h.scanInter() > 0 && std::isfinite(h.scanInter()));
        QCOMPARE(doc->waveView(0)->scanInter(), h.scanInter());
        QVERIFY(doc->selectedLayer(0)->pegRange() == next);
    }

    void typedRangeAgainstTheStoredOne_data()
    {
        QTest::addColumn<PegRange>("stored");
        QTest::addColumn<int>("beginKm");
        QTest::addColumn<double>("beginM");
        QTest::addColumn<int>("endKm");
        QTest::addColumn<double>("endM");
        QTest::addColumn<bool>("differs");
        // A two-decimal box shows these metres as 12.35 and 15.15. Both the shown and the exact
        // values must count as unchanged, while one centimetre away from the shown value is a
        // change.
        const PegRange fine{3, 12.3456f, 3, 15.1543f, 1};
        QTest::newRow("as shown") << fine << 3 << 12.35 << 3 << 15.15 << false;
        QTest::newRow("exact") << fine << 3 << double(12.3456f) << 3 << double(15.1543f) << false;
        QTest::newRow("one centimetre less") << fine << 3 << 12.34 << 3 << 15.15 << true;
        QTest::newRow("end one centimetre more") << fine << 3 << 12.35 << 3 << 15.16 << true;
        QTest::newRow("other kilometre") << fine << 4 << 12.35 << 3 << 15.15 << true;
        // As a float 2.345 is held slightly above the half, about 2.34500003, so it is shown as
        // 2.35 and that must match.
        QTest::newRow("half centimetre") << PegRange{0, 0.f, 0, 2.345f, 1} << 0 << 0.0 << 0 << 2.35 << false;
    }
    void typedRangeAgainstTheStoredOne()
    {
        QFETCH(PegRange, stored);
        QFETCH(int, beginKm);
        QFETCH(double, beginM);
        QFETCH(int, endKm);
        QFETCH(double, endM);
        QFETCH(bool, differs);
        auto doc = profile(30, 2.f, stored);
        // What a two-decimal box shows for the stored metres counts as unchanged.
        QDoubleSpinBox box;
        // The decimals are set before the value because the box rounds a value as it is set.
        box.setDecimals(2);
        box.setRange(0, 999.99);
        box.setValue(stored.endPegAdd);
        // The begin is passed exactly as stored and the end as the box rounds it, so a mix of the
        // two forms must count as unchanged as well.
        QVERIFY(!doc->pegRangeDiffers(stored.beginPeg, stored.beginPegAdd, stored.endPeg, box.value()));
        QCOMPARE(doc->pegRangeDiffers(beginKm, beginM, endKm, endM), differs);
    }
};

MIRDALE_TEST(TestPegRange)
#include "tst_pegrange.moc"
