/*
 * Drives the file parameter dialog through its named child widgets, without showing it, and
 * compares the channel files and the headers in memory before and after Save. open() writes two
 * channel files and loads them into doc; a test then builds a dialog on doc, fills boxes, clicks
 * Save and reads the files back with file(). changedOnly() checks that an edit reached the
 * expected header bytes and, apart from the stamp, no others. The main window is shared by all
 * tests, so its wave velocity and chainage types carry over until a test sets them.
 */
#include "BatchTestSupport.h"
#include "document/DocTestSupport.h"
#include "shell/ShellTestSupport.h"
#include "support/TestRegistry.h"

#include "batch/FileHeadDialog.h"
#include "core/RadarHeader.h"
#include "writeio/WriteIO.h"
#include "shell/MainWindow.h"

#include <cerrno>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

using namespace batchtest;

namespace {
// A run of byte offsets counted from the start of the file; a field of one byte has from equal to
// to, as in {861, 861}.
struct Range {
    int from, to; // inclusive
};

// True when every byte that differs lies in one of the ranges or in the
// modification stamp, and at least one byte of each range differs.
bool changedOnly(const QByteArray &before, const QByteArray &after, const QList<Range> &ranges)
{
    // The loop below indexes both arrays by the same i, so a file that grew or shrank has to be
    // turned away first.
    if (before.size() != after.size())
        return false;
    // One flag per range. With no ranges the list stays empty, holds no false, and the result is
    // true as long as nothing but the stamp differs.
    QList<bool> hit;
    for (int i = 0; i < ranges.size(); ++i)
        hit << false;
    for (int i = 0; i < before.size(); ++i) {
        // Bytes 36 to 39 hold the modification stamp. A difference there neither fails the check
        // nor counts for a range, so a test that wants the file not written at all compares the
        // whole arrays instead.
        if (before[i] == after[i] || (i >= 36 && i <= 39))
            continue;
        bool inside = false;
        // The loop doesn't stop at the first match, so a byte shared by overlapping ranges marks
        // each of them.
        for (int r = 0; r < ranges.size(); ++r) {
            if (i >= ranges[r].from && i <= ranges[r].to) {
                inside = true;
                hit[r] = true;
            }
        }
        if (!inside) {
            qWarning("byte %d changed", i);
            return false;
        }
    }
    // A range without a single differing byte fails too: an edit that was never written is caught
    // here, not just one that wrote too much.
    return !hit.contains(false);
}

// Both the object name and the class T have to match, or findChild returns null and the caller
// dereferences it. The names used in the tests are therefore tied to the dialog's widgets and have
// to be renamed together with them.
template <typename T>
T *child(QDialog &d, const char *name)
{
    return d.findChild<T *>(name);
}

// Values that the dialog's boxes show rounded: a time window and metres with
// more than two decimals, a permittivity whose velocity has more than four,
// a trace interval kept as a base value times a multiplier of 10, and a note
// in GB18030.
void awkward(RadarHeader &h)
{
    // The box shows 50.12 for this value. Writing the shown number back would alter bytes 26 to
    // 29, which is how a test notices that an untouched box was saved.
    h.setTimeWnd(50.123456f);
    h.setScanInterScale(10);
    h.setScanInter(1.234567f);
    h.setDielConst(7.3456f);
    // Takes 19 bytes in GB18030: 8 for the first four characters, 7 for K12+300 and 4 for the last
    // two.
    h.setExplain(QString::fromUtf8("隧道左线K12+300衬砌"));
    // Begin kilometre and metres, end kilometre and metres, then the stake interval. The line is
    // about 20.75 m long, and neither metre value survives rounding to two decimals.
    h.setPegRange(12, 345.6789f, 12, 366.4321f, 7);
}
} // namespace

// Lets a PegRange be a column of a data table, for addColumn and QFETCH.
Q_DECLARE_METATYPE(PegRange)

class TestFileHeadDialog : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;
    // Lives from initTestCase to cleanupTestCase. The dialogs aren't handed this window, yet they
    // change its wave velocity and its list of chainage types.
    MainWindow *window = nullptr;
    QTemporaryDir dir;
    QStringList paths;
    std::unique_ptr<GRDView> doc;

    // Reads from disk at each call, so a copy taken before Save stays as the reference. The index
    // counts from 0: file(0) is ch1.grd.
    QByteArray file(int c) const { return readAll(paths.at(c)); }

    // A two-channel profile of 1001 and 501 traces, written afresh; header
    // changes what both files store.
    void open(int traces1 = 1001, int traces2 = 501, void (*header)(RadarHeader &) = nullptr)
    {
        // The old document goes before its files are overwritten, as each call uses the same two
        // names in dir.
        doc.reset();
        paths.clear();
        QList<QFileInfo> files;
        const int counts[] = {traces1, traces2};
        for (int c = 0; c < 2; ++c) {
            ProfileWriter w(64, counts[c]);
            w.noise(300);
            // Runs before the file is written, so what it sets is what the dialog later finds as
            // stored. It is a plain function pointer: a lambda passed here can't capture anything.
            if (header)
                header(w.header());
            paths << writeFile(QString("%1/ch%2.grd").arg(dir.path()).arg(c + 1), w);
            files << QFileInfo(paths.last());
        }
        doc = doctest::openDoc(files);
    }

private slots:
    void initTestCase()
    {
        // Made before the window and deleted after it, so the window never runs without the
        // temporary settings.
        settings = new TempSettings;
        window = new MainWindow;
    }
    void cleanupTestCase()
    {
        // Reverse order of creation: the document first, then the window, then the settings.
        doc.reset();
        delete window;
        delete settings;
    }

    void shows()
    {
        open();
        FileHeadDialog d;
        d.setGrdView(doc.get());
        QCOMPARE(d.windowTitle(), QString("文件参数 - P"));
        QCOMPARE(child<QComboBox>(d, "comboBox_chan")->count(), 2);
        QCOMPARE(child<QComboBox>(d, "comboBox_chan")->itemText(1), QString("通道2"));
        QCOMPARE(child<QLineEdit>(d, "lineEdit_scans")->text(), QString("1001"));
        QCOMPARE(child<QLineEdit>(d, "lineEdit_freq")->text(), QString("400"));
        QCOMPARE(child<QLineEdit>(d, "lineEdit_dielconst")->text(), QString("6.25"));
        QCOMPARE(child<QLineEdit>(d, "lineEdit")->text(), QString("16")); // bits per sample
        // Switching the channel has to refill the boxes: the trace count goes from 1001 to 501.
        child<QComboBox>(d, "comboBox_chan")->setCurrentIndex(1);
        QCOMPARE(child<QLineEdit>(d, "lineEdit_scans")->text(), QString("501"));
    }

    // Save writes what was edited and nothing else.
    void saveWritesEditedFieldsOnly_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("nothing") << "nothing";
        QTest::newRow("time window of channel 2") << "timewnd2";
        QTest::newRow("note") << "note";
        QTest::newRow("velocity") << "velocity";
        QTest::newRow("velocity of channel 2, channel 1 shown") << "velocity2";
        QTest::newRow("chainage") << "chainage";
    }
    void saveWritesEditedFieldsOnly()
    {
        QFETCH(QString, edit);
        open();
        const QByteArray before1 = file(0), before2 = file(1);
        // A known start value that differs from the velocity of the stored permittivity, 0.3 /
        // sqrt(6.25) = 0.12. Any velocity that Save passes on to the window can thus be told from
        // one left alone.
        window->setWaveVelocity(0.1);
        Answers ans;
        FileHeadDialog d;
        d.setGrdView(doc.get());
        auto *chan = child<QComboBox>(d, "comboBox_chan");
        if (edit == "timewnd2") {
            chan->setCurrentIndex(1);
            child<QDoubleSpinBox>(d, "doubleSpinBox_timewnd")->setValue(80);
        } else if (edit == "note") {
            child<QTextEdit>(d, "textEdit_explain")->setPlainText("隧道左线");
        } else if (edit == "velocity") {
            child<QDoubleSpinBox>(d, "doubleSpinBox_velocity")->setValue(0.15);
            // The permittivity follows the typed velocity at once, by (0.3 / v) squared: 0.3 /
            // 0.15 = 2, squared 4.0.
            QCOMPARE(child<QLineEdit>(d, "lineEdit_dielconst")->text(), QString("4.0"));
        } else if (edit == "velocity2") {
            chan->setCurrentIndex(1);
            child<QDoubleSpinBox>(d, "doubleSpinBox_velocity")->setValue(0.15);
            // Channel 1 is on show when Save is clicked, while the edit belongs to channel 2. Save
            // has to write channels that aren't shown as well.
            chan->setCurrentIndex(0);
        } else if (edit == "chainage") {
            child<QSpinBox>(d, "spinBox_beginpeg")->setValue(0);
            child<QSpinBox>(d, "spinBox_endpeg")->setValue(0);
            child<QDoubleSpinBox>(d, "doubleSpinBox_endpegadd")->setValue(50);
        }
        // The dialog isn't run with exec(); click() calls the handler directly and returns once
        // Save is done, so the result and the files can be checked right away.
        child<QPushButton>(d, "pushButton_save")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(ans.messages.isEmpty());

        const QByteArray after1 = file(0), after2 = file(1);
        RadarHeader h1, h2;
        // The header is the first 1024 bytes of the file, so it is copied straight out of what was
        // read from disk, not taken from the document in memory.
        memcpy(h1.data(), after1.constData(), 1024);
        memcpy(h2.data(), after2.constData(), 1024);
        if (edit == "nothing") {
            // Compares the whole file, stamp included: without an edit Save must not write at all.
            QCOMPARE(after1, before1);
            QCOMPARE(after2, before2);
        } else if (edit == "timewnd2") {
            QCOMPARE(after1, before1);
            QVERIFY(changedOnly(before2, after2, {{26, 29}}));
            QCOMPARE(h2.timeWnd(), 80.f);
        } else if (edit == "note") {
            // Four characters of two bytes each fill 600 to 607, and byte 861 takes the length, 8.
            // The stored note was empty.
            QVERIFY(changedOnly(before1, after1, {{600, 607}, {861, 861}}));
            QCOMPARE(after2, before2);
            QCOMPARE(h1.explain(), QString("隧道左线"));
        } else if (edit == "velocity") {
            QVERIFY(changedOnly(before1, after1, {{54, 57}}));
            QCOMPARE(after2, before2);
            // The permittivity is computed from the velocity and stored as a float, so it is
            // compared with a tolerance.
            QVERIFY(qAbs(h1.dielConst() - 4.f) < 1e-4f);
            QCOMPARE(window->waveVelocity(), 0.15);
        } else if (edit == "velocity2") {
            QCOMPARE(after1, before1);
            QVERIFY(changedOnly(before2, after2, {{54, 57}}));
            // The window takes the velocity of the channel shown at Save, and only if that was
            // edited. Channel 1 is shown and untouched, so the window keeps 0.1 and doesn't get
            // channel 1's 0.12 or channel 2's 0.15.
            QCOMPARE(window->waveVelocity(), 0.1);
        } else if (edit == "chainage") {
            // The chainage belongs to the whole profile: typed once, it goes to both channels.
            for (const RadarHeader *h : {&h1, &h2}) {
                QCOMPARE(h->pegRange().beginPeg, 0);
                QCOMPARE(h->pegRange().endPegAdd, 50.f);
                QCOMPARE(h->horRulerUnit(), 9);
            }
            // Each channel spreads the same 50 m over its own gaps between traces: 5000 cm / 1000
            // = 5 for 1001 traces and 5000 cm / 500 = 10 for 501.
            QCOMPARE(h1.scanInter(), 5.f);
            QCOMPARE(h2.scanInter(), 10.f);
            // 18 to 21 is the trace interval and 980 to 999 the five chainage fields of four bytes
            // each.
            QVERIFY(changedOnly(before1, after1, {{18, 21}, {980, 999}, {860, 860}}));
            QVERIFY(changedOnly(before2, after2, {{18, 21}, {980, 999}, {860, 860}}));
        }
    }

    // A stored window outside what may be typed reads as stored in every
    // channel, and Save without an edit keeps it; typing stays bounded.
    void storedWindowShownAsItIs_data()
    {
        QTest::addColumn<float>("window1");
        QTest::addColumn<float>("window2");
        // Typing is bounded to 1 to 5000 ns. The rows put values above it, below it and on its
        // upper end, so going from channel 1 to channel 2 needs the box to widen differently for
        // each.
        QTest::newRow("long and usual") << 20000.f << 25.f;
        QTest::newRow("short and longest") << 0.29f << 1e6f;
        QTest::newRow("usual") << 6.45f << 5000.f;
    }
    void storedWindowShownAsItIs()
    {
        QFETCH(float, window1);
        QFETCH(float, window2);
        open(300, 300);
        // The document read its headers in open(); it is dropped here and loaded again below,
        // after the windows on disk have been replaced.
        doc.reset();
        const float windows[] = {window1, window2};
        for (int c = 0; c < 2; ++c) {
            QFile f(paths.at(c));
            RadarHeader h;
            QVERIFY(f.open(QIODevice::ReadWrite) && h.read(&f));
            h.setTimeWnd(windows[c]);
            // Reading the header has moved the file position past it, so the seek comes first. The
            // rest of the file stays as it is, and f closes at the end of each round, before the
            // files are opened again.
            QVERIFY(f.seek(0) && f.write(h.data(), RadarHeader::Size) == RadarHeader::Size);
        }
        doc = doctest::openDoc({QFileInfo(paths.at(0)), QFileInfo(paths.at(1))});
        const QByteArray before1 = file(0), before2 = file(1);
        Answers ans;
        FileHeadDialog d;
        d.setGrdView(doc.get());
        auto *chan = child<QComboBox>(d, "comboBox_chan");
        auto *box = child<QDoubleSpinBox>(d, "doubleSpinBox_timewnd");
        // Compares the text and not just the value, as the text is what the user reads; a box that
        // clamped to its limits would show 5000.00 for 20000.
        QCOMPARE(box->text(), QString::number(double(window1), 'f', 2));
        chan->setCurrentIndex(1);
        QCOMPARE(box->text(), QString::number(double(window2), 'f', 2));
        child<QPushButton>(d, "pushButton_save")->click();
        QVERIFY(ans.messages.isEmpty());
        // Exact equality shows that a window outside the typing limits was neither clamped nor
        // written back rounded.
        QCOMPARE(file(0), before1);
        QCOMPARE(file(1), before2);

        // A usual profile still takes 1 to 5000 ns.
        open();
        // A new dialog on a new profile: the wider limits needed for the stored values above must
        // not stick.
        FileHeadDialog usual;
        usual.setGrdView(doc.get());
        auto *typed = child<QDoubleSpinBox>(usual, "doubleSpinBox_timewnd");
        QCOMPARE(typed->minimum(), 1.0);
        QCOMPARE(typed->maximum(), 5000.0);
    }

    // The trace interval follows the chainage only when its length changes.
    void chainageLengthMovesTheTraces_data()
    {
        QTest::addColumn<PegRange>("stored");
        QTest::addColumn<int>("beginKm");
        QTest::addColumn<double>("beginM");
        QTest::addColumn<int>("endKm");
        QTest::addColumn<double>("endM");
        QTest::addColumn<PegRange>("written");
        QTest::addColumn<double>("interval"); // 0: as stored
        // 20.8 m over 1040 traces gives 2080 / 1039 = 2.0019 cm, close to but not equal to the
        // stored 2 cm. Recomputing the interval where the length hasn't changed would therefore
        // show up in the bytes.
        const PegRange line{0, 0.f, 0, 20.8f, 10};
        QTest::newRow("moved") << line << 0 << 100.0 << 0 << 120.8 << PegRange{0, 100.f, 0, 120.8f, 10} << 0.0;
        QTest::newRow("moved a kilometre") << line << 1 << 0.0 << 1 << 20.8 << PegRange{1, 0.f, 1, 20.8f, 10}
                                           << 0.0;
        // Shown as 0.00 and 20.80: moved by what the user reads.
        QTest::newRow("moved, stored finer") << PegRange{0, 0.004f, 0, 20.796f, 10} << 0 << 100.0 << 0 << 120.8
                                             << PegRange{0, 100.f, 0, 120.8f, 10} << 0.0;
        // The length drops from 20.8 m to zero. This is accepted, but the stored interval stays,
        // since a zero length would put all traces on one spot.
        QTest::newRow("begin at end") << line << 0 << 5.0 << 0 << 5.0 << PegRange{0, 5.f, 0, 5.f, 10} << 0.0;
        // 30 m is 3000 cm over the 1039 gaps between 1040 traces, about 2.887 cm.
        QTest::newRow("longer") << line << 0 << 0.0 << 0 << 30.0 << PegRange{0, 0.f, 0, 30.f, 10}
                                << 3000.0 / 1039;
        // One centimetre is the smallest step that two decimals show. The expected value starts
        // from 120.81f because the header keeps metres as floats, and the interval follows from
        // the stored number.
        QTest::newRow("a centimetre longer") << line << 0 << 100.0 << 0 << 120.81
                                             << PegRange{0, 100.f, 0, 120.81f, 10}
                                             << (double(120.81f) - 100) * 100 / 1039;
        // The end box shows 20.80 but wasn't touched, so the stored 20.796 stays and also enters
        // the length: 1979.6 / 1039 = 1.9053 cm. With the shown 20.80 it would be 1.9057.
        QTest::newRow("begin moved only") << PegRange{0, 0.004f, 0, 20.796f, 10} << 0 << 1.0 << 0 << 20.8
                                          << PegRange{0, 1.f, 0, 20.796f, 10}
                                          << (double(20.796f) - 1) * 100 / 1039;
    }
    void chainageLengthMovesTheTraces()
    {
        QFETCH(PegRange, stored);
        QFETCH(int, beginKm);
        QFETCH(double, beginM);
        QFETCH(int, endKm);
        QFETCH(double, endM);
        QFETCH(PegRange, written);
        QFETCH(double, interval);
        // open() takes a plain function pointer, so the lambda can't capture the row's range and
        // reads this static instead. It is assigned separately because a static is initialized
        // just once, while the function runs for each row.
        static PegRange range;
        range = stored;
        open(1040, 1040, [](RadarHeader &h) { h.setPegRange(range); });
        const QByteArray before1 = file(0), before2 = file(1);
        Answers ans;
        FileHeadDialog d;
        d.setGrdView(doc.get());
        // The boxes are filled one after another, so the range can be upside down for a moment: in
        // the row "moved" the begin is at 100 while the end is still at 20.8. No message may come
        // from that; the range counts as it stands at Save.
        child<QSpinBox>(d, "spinBox_beginpeg")->setValue(beginKm);
        child<QDoubleSpinBox>(d, "doubleSpinBox_beginpegadd")->setValue(beginM);
        child<QSpinBox>(d, "spinBox_endpeg")->setValue(endKm);
        child<QDoubleSpinBox>(d, "doubleSpinBox_endpegadd")->setValue(endM);
        child<QPushButton>(d, "pushButton_save")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(ans.messages.isEmpty());
        for (int c = 0; c < 2; ++c) {
            const QByteArray before = c == 0 ? before1 : before2, after = file(c);
            RadarHeader h;
            memcpy(h.data(), after.constData(), 1024);
            QVERIFY(h.pegRange() == written);
            QCOMPARE(h.horRulerUnit(), 9);
            // After Save the header in memory has to agree with the one on disk.
            QCOMPARE(doc->header(c)->scanInter(), h.scanInter());
            if (interval == 0) {
                QCOMPARE(h.scanInter(), 2.f);
                // Bytes 18 to 21 are missing from the ranges, so a rewritten trace interval fails
                // here. The stake interval in 996 to 999 has to stay as well.
                QVERIFY(changedOnly(before, after, {{980, 995}, {860, 860}}));
            } else {
                // A relative tolerance of 1e-6 leaves room for float rounding, yet still tells a
                // length taken from stored metres from one taken from shown metres, which differ
                // by about 2e-4 in the row "begin moved only".
                QVERIFY2(std::fabs(h.scanInter() - interval) <= 1e-6 * interval,
                         qPrintable(QString("%1 cm, expected %2").arg(h.scanInter()).arg(interval)));
            }
        }
    }

    // Fields the user leaves alone keep their bytes, however the dialog
    // rounds them for showing; a field typed back to what it showed counts
    // as left alone.
    void untouchedFieldsKeepTheirBytes_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QList<int>>("changed"); // first and last byte of each changed field
        QTest::addColumn<bool>("profile");       // the change goes to every channel
        QTest::newRow("nothing") << "nothing" << QList<int>{} << false;
        QTest::newRow("typed back") << "back" << QList<int>{} << false;
        QTest::newRow("time window") << "timewnd" << QList<int>{26, 29} << false;
        QTest::newRow("trace interval") << "scaninter" << QList<int>{18, 21} << false;
        QTest::newRow("velocity") << "velocity" << QList<int>{54, 57} << false;
        // The old note fills 600 to 618 and the new one needs 11 bytes, so the range spans the
        // tail of the old text too. Byte 861 holds the length.
        QTest::newRow("note") << "note" << QList<int>{600, 618, 861, 861} << false;
        QTest::newRow("chainage type") << "pegtype" << QList<int>{74, 75} << true;
        // A new stake interval leaves the length of the line alone, so 18 to 21 isn't listed,
        // unlike in the two rows below.
        QTest::newRow("stake interval") << "showinter" << QList<int>{996, 999, 860, 860} << true;
        // Moving the begin from 12 to 11 km stretches the line from about 20.75 m to 1020.75 m, so
        // the trace interval changes with it.
        QTest::newRow("begin kilometre") << "beginkm" << QList<int>{980, 983, 18, 21, 860, 860} << true;
        QTest::newRow("end metres") << "endm" << QList<int>{992, 995, 18, 21, 860, 860} << true;
    }
    void untouchedFieldsKeepTheirBytes()
    {
        QFETCH(QString, edit);
        QFETCH(QList<int>, changed);
        QFETCH(bool, profile);
        // Both files get the same header and the same number of traces, so one list of ranges fits
        // either channel.
        open(300, 300, awkward);
        *window->pegTypes() = QStringList{"K", "DK"};
        const QByteArray before1 = file(0), before2 = file(1);
        Answers ans;
        FileHeadDialog d;
        d.setGrdView(doc.get());
        auto *timeWnd = child<QDoubleSpinBox>(d, "doubleSpinBox_timewnd");
        auto *scanInter = child<QDoubleSpinBox>(d, "doubleSpinBox_scaninter");
        auto *velocity = child<QDoubleSpinBox>(d, "doubleSpinBox_velocity");
        auto *showInter = child<QSpinBox>(d, "spinBox_showinter");
        auto *beginKm = child<QSpinBox>(d, "spinBox_beginpeg");
        auto *beginM = child<QDoubleSpinBox>(d, "doubleSpinBox_beginpegadd");
        auto *endM = child<QDoubleSpinBox>(d, "doubleSpinBox_endpegadd");
        auto *note = child<QTextEdit>(d, "textEdit_explain");
        // Makes sure that the boxes really show less than is stored, 50.12 for 50.123456 and
        // 366.43 for 366.4321. Otherwise the test would prove nothing.
        QCOMPARE(timeWnd->value(), 50.12);
        QCOMPARE(endM->value(), 366.43);
        if (edit == "back") {
            // Stepping away and back makes the boxes report changes although they end on the shown
            // value. Whether a field was edited must therefore be decided by comparing with what
            // was shown, not by a change having been reported.
            for (QDoubleSpinBox *b : {timeWnd, scanInter, velocity, beginM, endM}) {
                const double shown = b->value();
                b->setValue(shown + 1);
                b->setValue(shown);
            }
            for (QSpinBox *b : {showInter, beginKm}) {
                const int shown = b->value();
                b->setValue(shown + 1);
                b->setValue(shown);
            }
            const QString text = note->toPlainText();
            note->setPlainText("x");
            note->setPlainText(text);
        } else if (edit == "timewnd") {
            timeWnd->setValue(60);
        } else if (edit == "scaninter") {
            scanInter->setValue(2.5);
        } else if (edit == "velocity") {
            velocity->setValue(0.1);
        } else if (edit == "note") {
            note->setPlainText(QString::fromUtf8("右线K12+350"));
        } else if (edit == "pegtype") {
            auto *combo = child<QComboBox>(d, "comboBox_pegtype");
            // DK is in the combo box because the window's list was set before the dialog was
            // built; for a missing text findText would return -1.
            combo->setCurrentIndex(combo->findText("DK"));
        } else if (edit == "showinter") {
            showInter->setValue(20);
        } else if (edit == "beginkm") {
            beginKm->setValue(11);
        } else if (edit == "endm") {
            endM->setValue(400);
        }
        child<QPushButton>(d, "pushButton_save")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(ans.messages.isEmpty());

        QList<Range> ranges;
        // Takes the flat list two by two: {980, 983, 18, 21} becomes the ranges 980 to 983 and 18
        // to 21. The order of the ranges doesn't matter to changedOnly().
        for (int i = 0; i + 1 < changed.size(); i += 2)
            ranges << Range{changed[i], changed[i + 1]};
        if (ranges.isEmpty())
            QCOMPARE(file(0), before1); // not even written
        else
            QVERIFY(changedOnly(before1, file(0), ranges));
        // Chainage fields go to both files; time window, trace interval, velocity and note stay
        // with the channel shown, so the other file must be identical down to its stamp.
        if (profile)
            QVERIFY(changedOnly(before2, file(1), ranges));
        else
            QCOMPARE(file(1), before2);

        RadarHeader h;
        memcpy(h.data(), file(0).constData(), 1024);
        if (edit == "scaninter") {
            // The typed 2.5 reads back in full while the multiplier is still 10: the base value in
            // 18 to 21 is rewritten, the multiplier isn't.
            QCOMPARE(h.scanInterScale(), qint16(10));
            QCOMPARE(h.scanInter(), 2.5f);
        } else if (edit == "note") {
            QCOMPARE(h.explain(), QString::fromUtf8("右线K12+350"));
        } else if (edit == "beginkm") {
            // The begin metres share the chainage with the edited kilometre but keep 345.6789, not
            // the shown 345.68.
            QVERIFY(h.pegRange() == (PegRange{11, 345.6789f, 12, 366.4321f, 7}));
        } else if (edit == "endm") {
            QVERIFY(h.pegRange() == (PegRange{12, 345.6789f, 12, 400.f, 7}));
        }
    }

    // Switching channels keeps each channel's edits and shows them again.
    void channelsKeepTheirEdits()
    {
        open();
        window->setWaveVelocity(0.1);
        const QByteArray before1 = file(0);
        Answers ans;
        FileHeadDialog d;
        d.setGrdView(doc.get());
        auto *chan = child<QComboBox>(d, "comboBox_chan");
        auto *timeWnd = child<QDoubleSpinBox>(d, "doubleSpinBox_timewnd");
        auto *velocity = child<QDoubleSpinBox>(d, "doubleSpinBox_velocity");
        auto *dielConst = child<QLineEdit>(d, "lineEdit_dielconst");
        auto *note = child<QTextEdit>(d, "textEdit_explain");
        const double storedTimeWnd = timeWnd->value();
        chan->setCurrentIndex(1);
        timeWnd->setValue(80);
        velocity->setValue(0.15);
        note->setPlainText("second");
        chan->setCurrentIndex(0);
        // Channel 1 must show its own values again, not what was typed for channel 2.
        QCOMPARE(timeWnd->value(), storedTimeWnd);
        QCOMPARE(dielConst->text(), QString("6.25"));
        QCOMPARE(note->toPlainText(), QString());
        chan->setCurrentIndex(1);
        QCOMPARE(timeWnd->value(), 80.0);
        QCOMPARE(velocity->value(), 0.15);
        QCOMPARE(dielConst->text(), QString("4.0"));
        QCOMPARE(note->toPlainText(), QString("second"));
        child<QPushButton>(d, "pushButton_save")->click();
        // Having been shown twice without an edit doesn't make channel 1 written.
        QCOMPARE(file(0), before1);
        QCOMPARE(doc->header(1)->timeWnd(), 80.f);
        QVERIFY(qAbs(doc->header(1)->dielConst() - 4.f) < 1e-4f);
        QCOMPARE(doc->header(1)->explain(), QString("second"));
        QCOMPARE(window->waveVelocity(), 0.15); // the channel shown at Save
    }

    // Save changes every channel file or none: when the second file cannot
    // be opened for writing, or a write goes out only in part, neither file
    // nor header in memory changes, one message says why and the dialog
    // stays with what was typed. A file that does not open is told as the
    // first write of the edit: the chainage's (029) when it changed, else
    // the header's (032).
    void failedSaveChangesNoChannel_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("chainage");
        QTest::addColumn<QString>("code");
        // "folder" makes the second file impossible to open, "limit" cuts a write short. The code
        // in the message depends on the chainage only in the first case.
        QTest::newRow("second file does not open") << "folder" << false << "- 032";
        QTest::newRow("second file does not open, chainage changed") << "folder" << true << "- 029";
        QTest::newRow("a write cut short") << "limit" << false << "- 118";
        QTest::newRow("a write cut short, chainage changed") << "limit" << true << "- 118";
    }
    void failedSaveChangesNoChannel()
    {
        QFETCH(QString, failure);
        QFETCH(bool, chainage);
        QFETCH(QString, code);
        open();
        const QByteArray before1 = file(0), before2 = file(1);
        // Both files were written with the same header, so the note and the chainage of channel 1
        // serve as the reference for channel 2 below.
        const QString note1 = doc->header(0)->explain();
        const PegRange peg = doc->header(0)->pegRange();
        Answers ans;
        FileHeadDialog d;
        d.setGrdView(doc.get());
        auto *chan = child<QComboBox>(d, "comboBox_chan");
        if (chainage)
            child<QDoubleSpinBox>(d, "doubleSpinBox_endpegadd")->setValue(40);
        // Both channels get an edit, so Save has two files to change and the first could be left
        // changed alone.
        child<QTextEdit>(d, "textEdit_explain")->setPlainText("first");
        chan->setCurrentIndex(1);
        child<QTextEdit>(d, "textEdit_explain")->setPlainText("second");
        // The next test's profile is written where the folder stands.
        const QString second = paths.at(1);
        // Removes the folder however the test ends, also when a check returns early. In the
        // "limit" rows the path is an ordinary file, which rmdir leaves alone.
        const auto restore = qScopeGuard([second] { QDir().rmdir(second); });
        if (failure == "folder") {
            // A folder under the file's name can't be opened for writing whatever rights the test
            // runs with, which a read-only file wouldn't guarantee.
            QVERIFY(QFile::remove(second));
            QVERIFY(QDir().mkdir(second));
        }
        {
            // 512 bytes are less than the 1024 of a header, so its write stops halfway. The block
            // ends the limit as soon as Save returns.
            doctest::WriteLimit limit(failure == "limit" ? 512 : -1);
            child<QPushButton>(d, "pushButton_save")->click();
        }
        QCOMPARE(ans.messages.size(), 1);
        // The folder refuses the second file's open; the limit cuts the first write.
        const QString named = failure == "folder" ? second : paths.at(0);
        // The message has two lines: what failed, with file and code, and below it the reason. The
        // reason isn't compared.
        QVERIFY2(ans.messages.first().contains(code) && ans.messages.first().contains(named)
                     && ans.messages.first().count('\n') == 1,
                 qPrintable(ans.messages.first()));
        if (failure == "folder")
            QCOMPARE(ans.messages.first().section('\n', 0, 0), QString("打开数据文件%1失败！%2").arg(second, code));
        QVERIFY(d.result() != int(QDialog::Accepted));
        QCOMPARE(file(0), before1);
        // In the "folder" rows the second path is a folder now, with no bytes to compare.
        if (failure == "limit")
            QCOMPARE(file(1), before2);
        QCOMPARE(doc->header(0)->explain(), note1);
        QCOMPARE(doc->header(1)->explain(), note1);
        QVERIFY(doc->header(0)->pegRange() == peg);
        QVERIFY(doc->header(1)->pegRange() == peg);
    }

    // The chainage, the other fields and the chainage ruler are one edit:
    // a write or sync of the second channel that fails leaves the first
    // channel's chainage on disk as it was.
    void chainageAndFieldsAreOneEdit_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<int>("nth");
        // Each channel file takes one write and one sync, so the second call is the second
        // channel's. The first channel's has gone through by then, and its file must still end up
        // as it was.
        QTest::newRow("second write fails") << int(writeio::Call::Write) << 2;
        QTest::newRow("second sync fails") << int(writeio::Call::Sync) << 2;
    }
    void chainageAndFieldsAreOneEdit()
    {
        QFETCH(int, call);
        QFETCH(int, nth);
        open();
        const QByteArray before1 = file(0), before2 = file(1);
        const PegRange peg = doc->header(0)->pegRange();
        Answers ans;
        FileHeadDialog d;
        d.setGrdView(doc.get());
        child<QDoubleSpinBox>(d, "doubleSpinBox_endpegadd")->setValue(40);
        child<QTextEdit>(d, "textEdit_explain")->setPlainText("first");
        writeio::setFault({writeio::Call(call), nth, ENOSPC, false});
        // The fault is set right before this click and cleared right after it, so that it meets
        // Save and nothing else.
        child<QPushButton>(d, "pushButton_save")->click();
        const bool met = writeio::faultMet();
        writeio::clearFault();
        // Checked after clearFault(), because a failing QVERIFY returns at once and would leave
        // the fault set for the tests that follow. Without this check a fault that never struck
        // would go unnoticed.
        QVERIFY(met);
        QCOMPARE(ans.messages,
                 QStringList{QString("数据文件%1未能改写，各通道保持原样！- 118\n磁盘已满").arg(paths.at(1))});
        QVERIFY(d.result() != int(QDialog::Accepted));
        QCOMPARE(file(0), before1);
        QCOMPARE(file(1), before2);
        QVERIFY(doc->header(0)->pegRange() == peg);
        QVERIFY(doc->header(1)->pegRange() == peg);

        // Saved again with room, both files take the range and the note.
        child<QPushButton>(d, "pushButton_save")->click();
        // Nothing was typed again: the dialog kept its edits through the failure, and a second
        // click is enough.
        QCOMPARE(d.result(), int(QDialog::Accepted));
        for (int c = 0; c < 2; ++c) {
            RadarHeader h;
            QFile f(paths.at(c));
            QVERIFY(f.open(QIODevice::ReadOnly) && h.read(&f));
            QCOMPARE(h.pegRange().endPegAdd, 40.f);
            QCOMPARE(h.horRulerUnit(), 9);
        }
    }

    void chainageCheckUsesFirstChannel()
    {
        // Over the 10 gaps of channel 1, 110.01 m is 11.001 m a trace; over the 29 gaps of channel
        // 2 it is about 3.79 m. The refusal below therefore has to come from the first channel.
        open(11, 30);
        const QByteArray before1 = file(0), before2 = file(1);
        Answers ans;
        FileHeadDialog d;
        d.setGrdView(doc.get());
        child<QSpinBox>(d, "spinBox_beginpeg")->setValue(0);
        child<QSpinBox>(d, "spinBox_endpeg")->setValue(0);
        child<QDoubleSpinBox>(d, "doubleSpinBox_endpegadd")->setValue(110.01);
        child<QPushButton>(d, "pushButton_save")->click();
        QCOMPARE(ans.messages, QStringList{"桩号输入不合理，请重新输入！"});
        // Rejected is also the result a dialog starts with, so this says that Save didn't accept,
        // not that the dialog was closed.
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(file(0), before1);
        QCOMPARE(file(1), before2);
        child<QDoubleSpinBox>(d, "doubleSpinBox_endpegadd")->setValue(110);
        child<QPushButton>(d, "pushButton_save")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // 110 m, one centimetre less, is taken: 11000 cm / 10 = 1100 for channel 1 and 11000 / 29,
        // about 379.3, for channel 2.
        QCOMPARE(doc->header(0)->scanInter(), 1100.f);
        QCOMPARE(doc->header(1)->scanInter(), float(110.0 * 100 / 29));
    }

    void chainageTypes()
    {
        open();
        *window->pegTypes() = QStringList{"K"};
        const QByteArray before1 = file(0);
        Answers ans;
        {
            FileHeadDialog d;
            d.setGrdView(doc.get());
            auto *combo = child<QComboBox>(d, "comboBox_pegtype");
            auto *del = child<QPushButton>(d, "pushButton_delpeg");
            // The one type K and a last entry that is used to type a new one.
            QCOMPARE(combo->count(), 2);
            QVERIFY(!del->isEnabled());
            // Picks the last entry, which turns the combo box editable, then types and confirms
            // with Return. The QVERIFY inside leaves just the lambda when it fails, not the test.
            auto enter = [&](const QString &t) {
                combo->setCurrentIndex(combo->count() - 1);
                QVERIFY(combo->isEditable());
                combo->lineEdit()->setText(t);
                QTest::keyClick(combo, Qt::Key_Return);
            };
            enter("");
            enter("DK");
            QCOMPARE(*window->pegTypes(), (QStringList{"K", "DK"}));
            QVERIFY(del->isEnabled());
            // An accepted type is selected at once, and the label beside the begin follows it.
            QCOMPARE(child<QLabel>(d, "label_beginpeg")->text(), QString("DK"));
            // Refused as already there, so upper and lower case don't tell types apart; ABCD is
            // refused for its four bytes.
            enter("dk");
            enter("ABCD");
            QCOMPARE(*window->pegTypes(), (QStringList{"K", "DK"}));
            QCOMPARE(ans.messages, (QStringList{"桩号类型不能为空！", "该桩号类型已存在!", "桩号类型不能超过3个字节!"}));
            child<QPushButton>(d, "pushButton_cancel")->click();
        }
        // New types go to the window's list when they are entered, not at Save: Cancel leaves the
        // file alone but DK stays in the list.
        QCOMPARE(file(0), before1);
        QCOMPARE(*window->pegTypes(), (QStringList{"K", "DK"}));

        FileHeadDialog d;
        d.setGrdView(doc.get());
        auto *combo = child<QComboBox>(d, "comboBox_pegtype");
        combo->setCurrentIndex(combo->findText("DK"));
        child<QPushButton>(d, "pushButton_save")->click();
        QVERIFY(changedOnly(before1, file(0), {{74, 75}}));
        QCOMPARE(doc->header(1)->pegType(), QString("DK"));
        // The length is given because the literal holds zero bytes, at which the array would
        // otherwise end. It shows that the two bytes after the name are zero.
        QCOMPARE(file(1).mid(74, 4), QByteArray("DK\0\0", 4));

        FileHeadDialog d2;
        d2.setGrdView(doc.get());
        auto *combo2 = child<QComboBox>(d2, "comboBox_pegtype");
        combo2->setCurrentIndex(combo2->findText("DK"));
        child<QPushButton>(d2, "pushButton_delpeg")->click();
        // Deleting works at once and without Save, even though both headers hold DK at this point.
        // With one type left the button is disabled again.
        QCOMPARE(*window->pegTypes(), QStringList{"K"});
        QVERIFY(!child<QPushButton>(d2, "pushButton_delpeg")->isEnabled());
    }

    void longNoteRefused()
    {
        open();
        const QByteArray before1 = file(0);
        Answers ans;
        FileHeadDialog d;
        d.setGrdView(doc.get());
        // The limit counts bytes as stored, not characters: 128 characters of two bytes make 256,
        // one more than allowed, while 127 make 254 and fit.
        child<QTextEdit>(d, "textEdit_explain")->setPlainText(QString(128, QChar(0x96a7)));
        child<QPushButton>(d, "pushButton_save")->click();
        QCOMPARE(ans.messages, QStringList{"文件说明不能超过255个字节！"});
        QCOMPARE(file(0), before1);
        child<QTextEdit>(d, "textEdit_explain")->setPlainText(QString(127, QChar(0x96a7)));
        child<QPushButton>(d, "pushButton_save")->click();
        QCOMPARE(doc->header(0)->explain(), QString(127, QChar(0x96a7)));
        // The length is kept in a single byte, hence the limit of 255. The cast is needed where
        // char is signed, as 254 would read as -2.
        QCOMPARE(quint8(file(0).at(861)), quint8(254));
    }
};

MIRDALE_TEST(TestFileHeadDialog)
#include "tst_fileheaddialog.moc"
