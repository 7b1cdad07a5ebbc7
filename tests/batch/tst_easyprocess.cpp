/*
 * Tests one-click processing from the flow file up to the finished run in the main window. The
 * flow tests write ".bpm" bytes by hand and read them back; the dialog tests bind a generated
 * profile through Flow and drive the step lists, the pages and the confirm button by calling the
 * slots directly. The run tests open a profile in MainWindow, answer the modal dialogs from timers
 * and then look at the output folder, the histories and the opened result. A list shows a folded
 * kind while the page behind it holds the variant, so many checks compare both. Current folder,
 * message catcher and temporary folder must be in place before the dialog that uses them.
 */
#include "BatchTestSupport.h"
#include "document/DocTestSupport.h"
#include "shell/ShellTestSupport.h"
#include "support/FullDisk.h"
#include "support/ReadOnlyFolder.h"
#include "support/ResultFileWriter.h"
#include "support/ProcessGuards.h"
#include "support/TestRegistry.h"

#include "batch/BatchFileDialog.h"
#include "batch/BatchMethodDialog.h"
#include "batch/EasyProcessDialog.h"
#include "batch/ProcessFlowFile.h"
#include "batch/ProcessMethodDialog.h"
#include "batch/StepNameTable.h"
#include "core/HeaderCheck.h"
#include "core/QProcessParam.h"
#include "engine/FileProcessThread.h"
#include "engine/ProgressDialog.h"
#include "map/MapView.h"
#include "map/QMapWidget.h"
#include "processing/FilterDialog.h"
#include "processing/PlusDialog.h"
#include "processing/QSingleWaveView.h"
#include "processing/SubBkDialog.h"
#include "shell/MainWindow.h"
#include "views/QWaveView.h"

#include <QBuffer>
#include <QComboBox>
#include <QDataStream>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTabWidget>
#include <QLabel>
#include <QTableWidget>
#include <QCheckBox>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace batchtest;
using namespace doctest;

namespace {

// A widget of the dialog's own form, not of an embedded page.
template <typename T> T *child(QWidget *o, const char *name)
{
    // An embedded page is a dialog of its own and may hold a widget with the same name. The walk
    // up stops at the first dialog or at o, so a widget inside a page ends at the page and is
    // passed over.
    for (T *w : o->findChildren<T *>(QLatin1String(name))) {
        QWidget *p = w->parentWidget();
        while (p && p != o && !qobject_cast<QDialog *>(p))
            p = p->parentWidget();
        if (p == o)
            return w;
    }
    // qFatal ends the program, so callers use the result without a null check.
    qFatal("no widget %s", name);
    return nullptr;
}

QImage shown(GRDView *doc, int chan)
{
    // copy() makes a deep copy, so a picture taken before a preview stays as it was while the view
    // repaints.
    return doc->waveView(chan)->image().copy();
}

QList<int> defaults(const EasyProcessDialog &d)
{
    // The kinds are qint32 in the dialog; a QList<int> lets them be compared with plain number
    // lists.
    QList<int> k;
    for (qint32 v : d.defaultMethods())
        k << v;
    return k;
}

QList<int> kindsOf(const QList<QProcessParam *> &steps)
{
    QList<int> k;
    for (const QProcessParam *s : steps)
        k << s->type();
    return k;
}

QList<int> listKinds(EasyProcessDialog &d, int chan)
{
    // These are the folded kinds of the rows, switched-off rows included. The variant chosen on a
    // page, such as 10 under row 9, does not show here.
    QList<int> k;
    for (qint32 v : d.chanMethods(chan))
        k << v;
    return k;
}

bool allOn(EasyProcessDialog &d, int chan)
{
    // An empty list also gives true, so a test that cares about the rows compares listKinds as
    // well.
    QListWidget *l = d.processList(chan);
    for (int r = 0; r < l->count(); ++r)
        if (!l->item(r)->data(EasyProcessDialog::RoleOn).toBool())
            return false;
    return true;
}

QList<QProcessParam *> readFlow(const QString &path)
{
    QList<QProcessParam *> steps;
    // The read result is dropped: a damaged file gives an empty list, which then fails the
    // caller's comparison of kinds. The caller deletes the steps.
    flowfile::read(path, steps);
    return steps;
}

QByteArray flowBytes(const QList<QByteArray> &records, qint32 count)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    // The count is written as given and need not match the records, which is how the damaged files
    // are made. flowBytes({record(2, 12)}, 1) gives 4 + 4 + 12 = 20 bytes, and with -1 the same
    // bytes carry a false count.
    s << count;
    for (const QByteArray &r : records)
        b += r;
    return b;
}

QProcessParam *stepOf(qint32 type, ParamBlock *block)
{
    auto *s = new QProcessParam;
    s->setType(type);
    // The type and the block are not checked against each other here, so a caller can also build
    // steps that hold values no dialog would give.
    s->setParam(block);
    return s;
}

QByteArray record(qint32 type, int blockBytes)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s << type;
    // The block is zeros of the given length, so a length shorter than the kind needs makes a cut
    // record.
    return b + QByteArray(blockBytes, '\0');
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QVERIFY returns from this helper alone: the test is marked as failed, but the caller goes on
    // to its next line. The file is closed when f goes out of scope, so its bytes are on disk for
    // the read that follows.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A profile of n channels of one frequency, bound to a new one-click dialog
// that starts from the built-in flow.
struct Flow {
    // The members are destroyed in reverse order: first the dialog, then the profile it is bound
    // to, and the folder with the profile's files after both. The message catcher comes first, so
    // it is in place while the profile is opened and the dialog is built.
    Messages quiet;
    QTemporaryDir dir;
    QList<QFileInfo> files;
    std::unique_ptr<GRDView> doc;
    EasyProcessDialog dialog;
    // The marks are trace numbers. The channels are written with the same header and differ in
    // their names: Line3-1, Line3-2 and so on.
    explicit Flow(int chans = 2, int traces = 120, int scanLen = 128, const QList<int> &marks = {})
    {
        ProfileWriter w(scanLen, traces);
        w.noise(200).reflector({30, 0, 5000}).marks(marks);
        w.header().setTimeWnd(20.f);
        w.header().setFreq(900);
        QStringList names;
        for (int c = 1; c <= chans; ++c)
            names << QStringLiteral("Line3-%1").arg(c);
        files = writeProfile(dir.path(), names, w);
        doc = openDoc(files, QStringLiteral("Line3"));
        {
            const ScopedCurrentDir here(dir.path()); // no "Default.bpm" here
            // The default flow is looked up in the current folder. Loading it inside this scope
            // keeps a "Default.bpm" of the folder the tests run in from changing the expected
            // lists, and it comes before setGrdView, which fills the channel lists.
            dialog.loadDefaultMethods();
        }
        dialog.setGrdView(doc.get());
    }
};

// The row numbers used with takeItem and item in the tests below count from here: row 1 is the
// filter (9), row 2 the time zero (3), row 3 the gain (4), row 4 the background removal (11).
const QList<int> BuiltIn = {2, 9, 3, 4, 11, 13};

} // namespace

// Checks the flow file functions alone, without a dialog: how kinds fold, which bytes are refused,
// and that a write that fails leaves the old file.
class TestFlowFiles : public QObject {
    Q_OBJECT
private slots:
    // Two foldings are in use. listKind gives the kind of the row and page, so 10 becomes 9 and 23
    // becomes 22; storedKind gives the kind written to a file and keeps 10, 12 and 23, because the
    // variant would be lost otherwise. A gain such as 7 becomes 4 in both.
    void folding()
    {
        for (int k : {4, 5, 6, 7, 8, 35})
            QCOMPARE(flowfile::listKind(k), 4);
        QCOMPARE(flowfile::listKind(10), 9);
        QCOMPARE(flowfile::listKind(12), 11);
        QCOMPARE(flowfile::listKind(23), 22);
        QCOMPARE(flowfile::storedKind(7), 4);
        QCOMPARE(flowfile::storedKind(10), 10);
        QCOMPARE(flowfile::storedKind(12), 12);
        QCOMPARE(flowfile::storedKind(23), 23);
        // Kinds outside a flow include 0 and -1, so an unset or negative type read from a file is
        // refused like an unknown one.
        for (int k : {14, 15, 17, 25, 37, 99, 0, -1})
            QVERIFY(!flowfile::isFlowKind(k));
    }

    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The record itself is whole in the first two rows, so the count alone must be refused, be
        // it negative or far beyond what the bytes can hold.
        QTest::newRow("N -1") << flowBytes({record(2, 12)}, -1);
        QTest::newRow("N 10^9") << flowBytes({record(2, 12)}, 1000000000);
        // The first record is whole and the second ends early. The test expects no steps at all,
        // so the good record must not be handed out either.
        QTest::newRow("cut block") << flowBytes({record(2, 12), record(9, 20)}, 2);
        QTest::newRow("kind 14") << flowBytes({record(14, 8)}, 1);
        QTest::newRow("kind 37") << flowBytes({record(37, 0)}, 1);
        QTest::newRow("kind 99") << flowBytes({record(99, 0)}, 1);
        // The count and the record agree here, but three bytes follow them: a flow must end where
        // its last record ends.
        QTest::newRow("bytes left over") << flowBytes({record(2, 12)}, 1) + QByteArray(3, '\0');
    }
    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.bpm");
        writeBytes(path, bytes);
        QList<QProcessParam *> steps;
        QCOMPARE(flowfile::read(path, steps), flowfile::ReadResult::Damaged);
        QVERIFY(steps.isEmpty());
        // A file that is not there is told apart from a damaged one, and the same list can be
        // passed again because the refused read left it empty.
        QCOMPARE(flowfile::read(dir.filePath("none.bpm"), steps), flowfile::ReadResult::Missing);
    }

    void failedWriteKeepsTheOldFile()
    {
        QTemporaryDir dir;
        QList<QProcessParam *> steps{new QProcessParam};
        steps[0]->setType(StepType::Dewow);
        steps[0]->setParam(new FirFilterParam); // a block of another type: the record cannot be written
        const QString path = dir.filePath("f.bpm");
        // The old content is four known bytes, so a write that opened the file first and failed
        // later would show as an empty or changed file.
        writeBytes(path, "keep");
        QVERIFY(!flowfile::write(path, steps));
        QCOMPARE(readAll(path), QByteArray("keep"));
        // The list is empty here, so the step records cannot be the cause: the missing folder
        // alone makes the write fail.
        QVERIFY(!flowfile::write(dir.filePath("no/such/dir/f.bpm"), {}));
        qDeleteAll(steps);
    }
};

// Drives the one-click dialog through its public slots, mostly without showing it: binding, list
// editing, flow files, the steps made from the pages, and the preview.
class TestEasyProcessDialog : public QObject {
    Q_OBJECT
private slots:
    // The step names must be in StepNameTable before the tests run: the picker test builds its
    // expected texts from it.
    void initTestCase() { fillStepNameTable(); }

    // Three loads in one dialog: no file gives the built-in flow, a good file replaces it, and a
    // damaged file brings the built-in flow back instead of leaving the one loaded before.
    void defaultFlowFile()
    {
        QTemporaryDir dir;
        {
            const ScopedCurrentDir here(dir.path());
            EasyProcessDialog d;
            d.loadDefaultMethods();
            QCOMPARE(defaults(d), BuiltIn);
            // The stored kinds 10 and 7 are variants, and the default list holds their folded
            // kinds 9 and 4. The path is relative and lands in the folder set by the scope above.
            writeBytes("Default.bpm", flowBytes({record(10, 24), record(7, 65544)}, 2));
            d.loadDefaultMethods();
            QCOMPARE(defaults(d), QList<int>({9, 4}));
            // The same gain record with 100 bytes instead of 65544 is cut, so the filter record
            // ahead of it does not count either.
            writeBytes("Default.bpm", flowBytes({record(10, 24), record(7, 100)}, 2));
            d.loadDefaultMethods();
            QCOMPARE(defaults(d), BuiltIn);
        }
    }

    void bindingResetsOnlyForAnotherProfile()
    {
        Flow f(3);
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(listKinds(f.dialog, c), BuiltIn);
            QVERIFY(allOn(f.dialog, c));
            QCOMPARE(f.dialog.processList(c)->currentRow(), 0);
            QCOMPARE(f.dialog.processList(c)->item(0)->text(), QString("零值校正"));
        }
        // Channel 3 does not exist in a profile of three, but its list can be asked for and is
        // empty.
        QCOMPARE(f.dialog.processList(3)->count(), 0);
        QCOMPARE(f.dialog.windowTitle(), QString("一键处理 - Line3"));
        QVERIFY(f.dialog.currentPage() == f.dialog.page(2));

        // A double click switches the step off and leaves it in the list. This mark and the chosen
        // channel show below whether binding the same profile again has reset anything.
        f.dialog.onListWidgetProcessItemDoubleClicked(f.dialog.processList(1)->item(2));
        child<QComboBox>(&f.dialog, "comboBox_chan")->setCurrentIndex(2);
        QCOMPARE(child<QTabWidget>(&f.dialog, "tabWidget")->currentIndex(), 2);
        // The channel chosen in the dialog is passed on to the pages: the filter page now stands
        // on channel 2 too.
        QCOMPARE(f.dialog.page(9)->currentChanIndex(), 2);
        f.dialog.setGrdView(f.doc.get());
        QVERIFY(!f.dialog.processList(1)->item(2)->data(EasyProcessDialog::RoleOn).toBool());
        QCOMPARE(f.dialog.currentChan(), 2);

        // A closed profile counts as another one.
        ProfileWriter w(128, 50);
        auto other = openDoc(writeProfile(f.dir.path(), {"Other"}, w), "Other");
        // The old profile is destroyed before the new one is bound, so the dialog has to notice
        // this without using the old view. The new profile has one channel: the channel choice is
        // hidden, and the current channel goes from 2 back to 0.
        f.doc.reset();
        f.dialog.setGrdView(other.get());
        QVERIFY(allOn(f.dialog, 0));
        QVERIFY(child<QComboBox>(&f.dialog, "comboBox_chan")->isHidden());
        QVERIFY(child<QLabel>(&f.dialog, "label_chan")->isHidden());
        QCOMPARE(f.dialog.currentChan(), 0);
    }

    void editingTheList()
    {
        Flow f(2);
        QListWidget *l = f.dialog.processList(0);
        // Row 2 is kind 3. Moving it up turns 2, 9, 3 into 2, 3, 9, and the current row goes with
        // it to 1, so a second press would move the same step again.
        l->setCurrentRow(2);
        f.dialog.on_toolButton_up_clicked();
        QCOMPARE(listKinds(f.dialog, 0), QList<int>({2, 3, 9, 4, 11, 13}));
        QCOMPARE(l->currentRow(), 1);
        // The last row cannot go further down: the list and the current row stay as they are, and
        // the delete that follows takes 13 from that row.
        l->setCurrentRow(5);
        f.dialog.on_toolButton_down_clicked();
        QCOMPARE(l->currentRow(), 5);
        f.dialog.on_toolButton_delete_clicked();
        QCOMPARE(listKinds(f.dialog, 0), QList<int>({2, 3, 9, 4, 11}));
        QCOMPARE(listKinds(f.dialog, 1), BuiltIn);

        // The picker offers the kinds with a page that the list lacks, in order.
        BatchMethodDialog picker(&f.dialog);
        picker.setMethods(f.dialog.chanMethods(0));
        QCOMPARE(picker.windowTitle(), QString("处理方法"));
        QStringList offered;
        for (int r = 0; r < child<QListWidget>(&picker, "listWidget_method")->count(); ++r)
            offered << child<QListWidget>(&picker, "listWidget_method")->item(r)->text();
        QStringList expected;
        // The expected names follow the order of pageKinds, not of the step list, with the kinds
        // already in the channel's list left out.
        for (qint32 k : f.dialog.pageKinds())
            if (!f.dialog.chanMethods(0).contains(k))
                expected << StepNameTable.value(k);
        QCOMPARE(offered, expected);
        QVERIFY(offered.contains("滑动平均"));
        QListWidgetItem *item = child<QListWidget>(&picker, "listWidget_method")->findItems("滑动平均", Qt::MatchExactly).first();
        // Choosing an item appends its kind to the list of the dialog's current channel and takes
        // the item out of the picker, so one kind cannot be picked twice in a row. Channel 1 keeps
        // its own list.
        picker.on_listWidget_method_itemDoubleClicked(item);
        QCOMPARE(child<QListWidget>(&picker, "listWidget_method")->count(), offered.size() - 1);
        QCOMPARE(listKinds(f.dialog, 0).last(), 13);
        QCOMPARE(listKinds(f.dialog, 1), BuiltIn);

        QVERIFY(f.dialog.page(9));
        // After the move above, row 2 holds the filter (9). Pressing it shows that page inside the
        // dialog, not as a window of its own.
        f.dialog.onListWidgetProcessItemPressed(f.dialog.processList(0)->item(2));
        QVERIFY(f.dialog.currentPage() == f.dialog.page(9));
        QVERIFY(!f.dialog.page(9)->isWindow());
    }

    // The variants live on the pages and the order lives in the lists; saving joins the two, and
    // loading has to split them again. The first half goes through IIR and sliding variants, the
    // second through the ones the pages start with.
    void saveAndLoadFlows()
    {
        Flow f(2);
        Messages msgs;
        // IIR filter, exponential gain, sliding background removal.
        QProcessParam iir, sliding;
        iir.setType(StepType::IirFilter);
        auto *ip = new IirFilterParam;
        ip->bandKind = 3;
        ip->lowFreq = 200;
        ip->highFreq = 1500;
        iir.setParam(ip);
        // This puts the values on the page that serves the step's folded kind: an IIR step goes to
        // page 9 and the sliding removal to page 11. The lists are not touched.
        f.dialog.setPageProcessParam(&iir);
        sliding.setType(StepType::SubBkWindow);
        auto *sp = new SubBkWindowParam;
        sp->window = 31;
        sliding.setParam(sp);
        f.dialog.setPageProcessParam(&sliding);
        auto *plus = static_cast<PlusDialog *>(f.dialog.page(4));
        child<QComboBox>(plus, "comboBox_plustype")->setCurrentIndex(PlusDialog::Exponential);
        QCOMPARE(plus->plusType(0), int(PlusDialog::Exponential));

        const QString path = f.dir.filePath("iir.bpm");
        QVERIFY(f.dialog.saveProcessFlow(path));
        // The count takes 4 bytes and the six types 24, which leaves 65600 bytes for the blocks. A
        // change of any block's layout shows here as another size.
        QCOMPARE(QFileInfo(path).size(), qint64(65628));
        QList<QProcessParam *> saved = readFlow(path);
        // The filter and the background removal keep their variants 10 and 12 in the file, while
        // the gain is stored as 4 although its page stands on Exponential.
        QCOMPARE(kindsOf(saved), QList<int>({2, 10, 3, 4, 12, 13}));
        QCOMPARE(saved.at(4)->paramAs<SubBkWindowParam>()->window, 31);
        qDeleteAll(saved);

        // Loaded into four channels: equal lists, all on, the variants back on their pages.
        Flow four(4);
        // The flow was saved from a profile of two channels and is loaded into one of four: a flow
        // file holds one list, and each channel gets it.
        QVERIFY(four.dialog.loadProcessFlow(path));
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(listKinds(four.dialog, c), BuiltIn);
            QVERIFY(allOn(four.dialog, c));
        }
        // The caller owns the step made by the page. It is asked for on the last channel here, and
        // on the first one below, to show that the values reached both ends.
        QProcessParam *filter = four.dialog.pageProcessParam(9, 3);
        QCOMPARE(filter->type(), qint32(StepType::IirFilter));
        QCOMPARE(filter->paramAs<IirFilterParam>()->lowFreq, 200.0);
        delete filter;
        QProcessParam *bk = four.dialog.pageProcessParam(11, 0);
        QCOMPARE(bk->type(), qint32(StepType::SubBkWindow));
        QCOMPARE(bk->paramAs<SubBkWindowParam>()->window, 31);
        delete bk;

        // FIR and the whole-profile mean: switched-off steps and channel 2 are not saved.
        Flow g(2);
        // The list takes a kind it already holds, so a second 13 becomes row 6. It is switched off
        // at once, and the saved flow must then equal the built-in one.
        g.dialog.addMethod(13, 0);
        g.dialog.onListWidgetProcessItemDoubleClicked(g.dialog.processList(0)->item(6));
        // Saving follows the list of channel 0: an empty list for the other channel neither stops
        // it nor changes the file.
        g.dialog.processList(1)->clear();
        const QString fir = g.dir.filePath("fir.bpm");
        QVERIFY(g.dialog.saveProcessFlow(fir));
        // Without the 28 bytes for count and types the blocks take 131140 bytes, 65540 more than
        // in the first file, because the variants on the filter and background pages need other
        // blocks.
        QCOMPARE(QFileInfo(fir).size(), qint64(131168));
        saved = readFlow(fir);
        QCOMPARE(kindsOf(saved), BuiltIn);
        qDeleteAll(saved);
        QVERIFY(msgs.texts.isEmpty());

        // A folder that takes no file: 061 with the user's file and why.
        const QString locked = g.dir.filePath("locked");
        QVERIFY(QDir().mkpath(locked));
        {
            ReadOnlyFolder ro(locked);
            // The refusal is checked just where the folder could really be locked.
            if (ro.isValid()) {
                QVERIFY(!g.dialog.saveProcessFlow(locked + "/fir.bpm"));
                // The message is looked up in g.quiet, not in msgs: g was made later, and the
                // catcher made last receives the texts.
                QCOMPARE(g.quiet.texts, QStringList{"保存处理流程文件" + locked + "/fir.bpm失败！- 061\n" + ro.refusal()});
                QVERIFY(!QFileInfo::exists(locked + "/fir.bpm"));
            }
        }
    }

    void damagedFlowChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("N -1") << flowBytes({}, -1);
        QTest::newRow("N 10^9") << flowBytes({record(2, 12)}, 1000000000);
        // The second record is a gain with 100 bytes, so the file breaks off after a good first
        // step. This is the case where a step-by-step load would have changed the lists already.
        QTest::newRow("cut block") << flowBytes({record(2, 12), record(4, 100)}, 2);
        QTest::newRow("kind 14") << flowBytes({record(2, 12), record(14, 8)}, 2);
    }
    void damagedFlowChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        Flow f(2);
        Messages msgs;
        // Taking out the filter makes channel 0 differ from both the file and the built-in flow,
        // so a reset would show as well as a partial load. takeItem hands the item over, hence the
        // delete.
        delete f.dialog.processList(0)->takeItem(1);
        const QString path = f.dir.filePath("bad.bpm");
        writeBytes(path, bytes);
        QVERIFY(!f.dialog.loadProcessFlow(path));
        QCOMPARE(msgs.texts, QStringList{"打开处理流程文件" + path + "失败！- 060"});
        QCOMPARE(listKinds(f.dialog, 0), QList<int>({2, 3, 4, 11, 13}));
        QCOMPARE(listKinds(f.dialog, 1), BuiltIn);
    }

    // A flow whose record no executor could run is refused as a whole, with
    // the file and the step named; nothing of it reaches the lists or pages.
    void unrunnableFlowIsRefused_data()
    {
        // Each row gives the file, the number of the refused step counted from 1, and the step
        // name that the message must hold. A row breaks one value and fills in the others it
        // needs, such as timeWnd 50 beside bandKind 7.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("name");
        // A step that passes the check. Put before the bad one it moves the expected number: two
        // of them ahead of the 9000 samples make it step 3.
        auto dewow = [] {
            auto *p = new ZeroOffParam;
            p->freq = 400, p->timeWnd = 50.f, p->ratio = 0.5f;
            return stepOf(StepType::Dewow, p);
        };
        auto scans = new ScansStdParam;
        QTest::newRow("distance to 0 traces") << stepListBytes({dewow(), stepOf(StepType::ScansStd, scans)}) << 2 << "距离规范";
        auto marks = new ScansStdParam;
        marks->stdType = 1, marks->count = 10, marks->markDistance = -1.f;
        QTest::newRow("negative mark distance") << stepListBytes({stepOf(StepType::ScansStd, marks)}) << 1 << "距离规范";
        QTest::newRow("0 samples") << stepListBytes({stepOf(StepType::VerResample, new VerResampleParam)}) << 1 << "垂直采样";
        auto tall = new VerResampleParam;
        tall->newScanLen = 9000;
        QTest::newRow("9000 samples") << stepListBytes({dewow(), dewow(), stepOf(StepType::VerResample, tall)}) << 3
                                      << "垂直采样";
        auto hor = new HorResampleParam;
        // The mode is set along with the count, so that the negative n is what gets refused.
        hor->mode = 1, hor->n = -2;
        QTest::newRow("insert -2") << stepListBytes({stepOf(StepType::HorResample, hor)}) << 1 << "水平采样";
        auto zero = new ZeroPointParam;
        zero->zeroSample = -5;
        QTest::newRow("time zero -5") << stepListBytes({stepOf(StepType::ZeroPoint, zero), dewow()}) << 1 << "零时校正";
        QTest::newRow("gain of 0 samples") << stepListBytes({stepOf(StepType::AutoGain, new PlusParam)}) << 1 << "自动增益";
        auto nan = new PlusParam;
        // With scanLen left at its default the step would be refused like the row above; set to
        // 512, the one factor that is not a number is what remains.
        nan->scanLen = 512;
        nan->factors[7] = std::nan("");
        QTest::newRow("gain NaN") << stepListBytes({stepOf(StepType::ManualGain, nan)}) << 1 << "手动增益";
        auto fir = new FirFilterParam;
        fir->timeWnd = 50, fir->bandKind = 7;
        QTest::newRow("filter band 7") << stepListBytes({dewow(), stepOf(StepType::FirFilter, fir)}) << 2 << "FIR滤波";
        auto firLong = new FirFilterParam;
        firLong->timeWnd = 50, firLong->length = 1 << 30;
        QTest::newRow("filter length 2^30") << stepListBytes({stepOf(StepType::FirFilter, firLong)}) << 1 << "FIR滤波";
        auto iir = new IirFilterParam;
        QTest::newRow("IIR time window 0") << stepListBytes({stepOf(StepType::IirFilter, iir)}) << 1 << "IIR滤波";
        auto ave = new MoveAveParam;
        ave->window = -3;
        QTest::newRow("window -3") << stepListBytes({stepOf(StepType::MoveAve, ave)}) << 1 << "滑动平均";
    }
    void unrunnableFlowIsRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, step);
        QFETCH(QString, name);
        Flow f(2);
        Messages msgs;
        // As in the damaged case, channel 0 is made different first, so that a reset to the
        // built-in flow would be noticed.
        delete f.dialog.processList(0)->takeItem(1);
        const QString path = f.dir.filePath("unrunnable.bpm");
        writeBytes(path, bytes);
        QVERIFY(!f.dialog.loadProcessFlow(path));
        QCOMPARE(msgs.texts.size(), 1);
        const QString text = msgs.texts.first();
        // One message must name the file, the step by number and the step by name, so that a user
        // can find it in a flow that holds the same kind twice.
        QVERIFY2(text.contains("- 093") && text.contains(path) && text.contains(QString("第%1步").arg(step))
                     && text.contains(name),
                 qPrintable(text));
        QCOMPARE(listKinds(f.dialog, 0), QList<int>({2, 3, 4, 11, 13}));
        QCOMPARE(listKinds(f.dialog, 1), BuiltIn);
    }

    // The automatic gain of a flow is the curve the gain dialog estimates
    // on the profile the flow's earlier steps produce: estimated from the
    // same traces by the same rule, so it clips no more than the dialog's.
    void flowGainIsTheDialogsEstimate_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("automatic") << int(PlusDialog::Automatic);
        QTest::newRow("compensation") << int(PlusDialog::Compensation);
    }
    void flowGainIsTheDialogsEstimate()
    {
        // The curve is made twice: by the flow dialog from its own steps, and by hand with a batch
        // job for the three steps before the gain followed by the estimate. Both must give the
        // same numbers.
        QFETCH(int, type);
        Messages quiet;
        QTemporaryDir dir;
        // A strong direct wave over a weak dipping interface: the traces on
        // screen are no sample of the profile.
        ProfileWriter w(256, 3000);
        w.noise(150).reflector({20, 0, 24000}).reflector({60, 0.05, 3000}).reflector({200, -0.04, 1500});
        w.header().setTimeWnd(30.f);
        w.header().setFreq(400);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"Line400"}, w);
        auto doc = openDoc(files, QStringLiteral("Line400"));
        doc->resize(600, 400);
        doc->show();
        QVERIFY(QTest::qWaitForWindowExposed(doc.get()));
        EasyProcessDialog flow;
        {
            const ScopedCurrentDir here(dir.path());
            flow.loadDefaultMethods();
        }
        flow.setGrdView(doc.get());
        // zero offset, filter, time zero, gain
        delete flow.processList(0)->takeItem(5);
        delete flow.processList(0)->takeItem(4);
        QCOMPARE(listKinds(flow, 0), QList<int>({2, 9, 3, 4}));
        auto *plus = static_cast<PlusDialog *>(flow.page(4));
        child<QComboBox>(plus, "comboBox_plustype")->setCurrentIndex(type);
        QList<QProcessParam *> steps;
        // Asking for the steps makes the page estimate its curve on the data that the steps before
        // it produce, so the last step already holds the finished factors.
        QVERIFY(flow.chanProcessParams(steps, 0));
        QCOMPARE(kindsOf(steps), QList<int>({2, 9, 3, PlusDialog::stepTypeOf(type)}));
        // The profile has 256 samples per trace; the factors behind them are not used and not
        // compared.
        const QVector<double> flowCurve = steps.last()->paramAs<PlusParam>()->factors.mid(0, 256);

        // The profile the earlier steps make, by the batch job, and the
        // dialog's estimate on it.
        FileProcessThread t;
        t.setJobKind(JobKind::Batch);
        t.setBatchFiles({{files.first()}});
        // The job frees the steps it is given, so it gets clones and the originals can still be
        // deleted at the end. The gain step is left out, because its estimate needs the data in
        // front of it.
        t.setBatchParams({{steps.at(0)->clone(), steps.at(1)->clone(), steps.at(2)->clone()}});
        t.setChanFiles({files.first().filePath()});
        t.start();
        // wait() blocks until the job has ended, so the output named by outFiles() is complete
        // when the estimate reads it.
        t.wait();
        QCOMPARE(t.outFiles().size(), 1);
        // The buffer is far longer than the 256 samples used, since the estimate is handed a bare
        // pointer without a length.
        QVector<double> dialogCurve(8192, 1.0);
        QVERIFY(type == PlusDialog::Automatic ? t.calcAutoGain(t.outFiles().first(), dialogCurve.data())
                                              : t.calcCompensationGain(t.outFiles().first(), dialogCurve.data()));
        // The tolerance is relative, with a floor for small factors: a factor of 200 may differ by
        // 2e-7, a factor of 0.1 by 1e-9.
        for (int i = 0; i < 256; ++i)
            QVERIFY2(qAbs(flowCurve.at(i) - dialogCurve.at(i)) <= 1e-9 * qMax(1.0, qAbs(dialogCurve.at(i))),
                     qPrintable(QString("sample %1: %2, dialog %3").arg(i).arg(flowCurve.at(i)).arg(dialogCurve.at(i))));
        qDeleteAll(steps); // the job frees its copies
    }

    void markIntervals()
    {
        Flow f(1, 3000, 64, {10, 13, 2013});
        int shortest = 0, longest = 0;
        f.dialog.markIntervalRange(shortest, longest, 0);
        // Both marks count as part of an interval: 10 to 13 gives 13 - 10 + 1 = 4 traces, and 13
        // to 2013 gives 2001.
        QCOMPARE(shortest, 4);
        QCOMPARE(longest, 2001);
    }

    void pickerOffersTheMissingKinds()
    {
        Flow f(1);
        BatchMethodDialog picker(&f.dialog);
        picker.setMethods(f.dialog.chanMethods(0));
        QListWidget *l = child<QListWidget>(&picker, "listWidget_method");
        QStringList offered;
        for (int r = 0; r < l->count(); ++r)
            offered << l->item(r)->text();
        // The offered order is the order of the pages, not of the numbers: the item at row 3 is
        // kind 22, behind 20, 21 and 24.
        QCOMPARE(offered, QStringList({"垂直采样", "水平采样", "距离规范", "剖面翻转"}));
        picker.on_listWidget_method_itemDoubleClicked(l->item(3));
        QCOMPARE(listKinds(f.dialog, 0).last(), 22);
        // With the six built-in kinds, 22 and these three, the ten kinds that have a page are used
        // up and nothing is left to offer.
        picker.setMethods(f.dialog.chanMethods(0) + QList<qint32>({20, 21, 24}));
        QCOMPARE(l->count(), 0);
    }

    void distanceNormalisationChecks_data()
    {
        QTest::addColumn<int>("traces");
        QTest::addColumn<QList<int>>("marks");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("message");
        // The limits are a factor of 20 both ways. With a target of 100, an interval of 4 would
        // have to grow 25 times, while 5 grows exactly 20 times and passes in the next row; there
        // 2001 / 100 = 20.01 is too much. This row breaks both limits and tells the insertion
        // alone.
        QTest::newRow("gaps 4, 2001") << 3000 << QList<int>{10, 13, 2013} << 1 << 100 << "规范需插入道数过多！";
        QTest::newRow("gaps 5, 2001") << 3000 << QList<int>{10, 14, 2014} << 1 << 100 << "规范需抽取道数过少！";
        QTest::newRow("one mark") << 3000 << QList<int>{10} << 1 << 100 << "标记个数小于2，不满足规范要求！";
        // Without marks the whole profile counts: 1000 / 50 = 20 and 20000 / 1000 = 20 still pass,
        // while 49 and 20001 are one trace over the limit.
        QTest::newRow("whole 50") << 1000 << QList<int>{} << 0 << 50 << "";
        QTest::newRow("whole 20000") << 1000 << QList<int>{} << 0 << 20000 << "";
        QTest::newRow("whole 49") << 1000 << QList<int>{} << 0 << 49 << "规范需抽取道数过少！";
        QTest::newRow("whole 20001") << 1000 << QList<int>{} << 0 << 20001 << "规范需插入道数过多！";
    }
    void distanceNormalisationChecks()
    {
        QFETCH(int, traces);
        QFETCH(QList<int>, marks);
        QFETCH(int, type);
        QFETCH(int, target);
        QFETCH(QString, message);
        Flow f(1, traces, 16, marks);
        Messages msgs;
        QProcessParam norm;
        norm.setType(StepType::ScansStd);
        auto *p = new ScansStdParam;
        p->stdType = type;
        p->count = target;
        norm.setParam(p);
        f.dialog.setPageProcessParam(&norm);
        // The values wait on the page. The list is emptied afterwards, so that the normalisation
        // is the one step asked for and no other page can fail or add a message.
        f.dialog.processList(0)->clear();
        f.dialog.addMethod(StepType::ScansStd, 0);
        QList<QProcessParam *> steps;
        const bool ok = f.dialog.chanProcessParams(steps, 0);
        QCOMPARE(ok, message.isEmpty());
        // A refusal leaves the list of steps empty, so a caller never runs half a flow.
        QCOMPARE(steps.size(), ok ? 1 : 0);
        if (ok)
            QCOMPARE(steps.first()->paramAs<ScansStdParam>()->count, target);
        else
            QCOMPARE(msgs.texts, QStringList{message});
        qDeleteAll(steps);
    }

    // Traces reversed (22) and polarity reversed (23) share one page and one row. The row says 22
    // from start to end, and the page decides which of the two is saved.
    void polarityFoldsUnderTheFlip()
    {
        Flow f(2);
        QProcessParam pol;
        pol.setType(StepType::ReversePolarity);
        f.dialog.setPageProcessParam(&pol);
        f.dialog.processList(0)->clear();
        f.dialog.addMethod(StepType::ReverseTraces, 0);
        const QString path = f.dir.filePath("pol.bpm");
        QVERIFY(f.dialog.saveProcessFlow(path));
        QList<QProcessParam *> saved = readFlow(path);
        QCOMPARE(kindsOf(saved), QList<int>({23}));
        qDeleteAll(saved);
        // After loading, channel 1 has the row too. Its kind and text are those of the shared row,
        // and only the step taken from the page shows that the polarity variant came back.
        QVERIFY(f.dialog.loadProcessFlow(path));
        QCOMPARE(listKinds(f.dialog, 1), QList<int>({22}));
        QCOMPARE(f.dialog.processList(1)->item(0)->text(), QString("剖面翻转"));
        QProcessParam *step = f.dialog.pageProcessParam(22, 1);
        QCOMPARE(step->type(), qint32(StepType::ReversePolarity));
        delete step;
    }

    void confirming()
    {
        Flow f(2);
        f.dialog.on_toolButton_confirm_triggered(f.dialog.currentOnlyAction());
        QCOMPARE(f.dialog.result(), int(QDialog::Accepted));
        // The outer index of both lists is the channel. Each step also carries its channel, and
        // the files beside it hold the one file of that channel, since nothing was added.
        const auto lists = f.dialog.processParamLists();
        QCOMPARE(lists.size(), 2);
        QCOMPARE(kindsOf(lists.at(1)).size(), 6);
        for (const QProcessParam *s : lists.at(1))
            QCOMPARE(s->chan(), 1);
        const auto files = f.dialog.fileLists();
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.at(1), QList<QFileInfo>{f.files.at(1)});

        Messages msgs;
        // The first confirm left Accepted behind; without this reset the check at the end could
        // not tell a refusal from the old result.
        f.dialog.setResult(0);
        QListWidget *l = f.dialog.processList(1);
        // Channel 0 still has its six steps on. One channel without a step is enough to refuse the
        // confirm, with one message.
        for (int r = 0; r < l->count(); ++r)
            f.dialog.onListWidgetProcessItemDoubleClicked(l->item(r));
        f.dialog.on_toolButton_confirm_triggered(f.dialog.currentOnlyAction());
        QCOMPARE(msgs.texts, QStringList{"请至少选择一种处理方法！"});
        QCOMPARE(f.dialog.result(), 0);
    }

    // Background removal's mean trace cannot be written to its private
    // folder (a full disk): told once, naming the channel's file and why,
    // and nothing is confirmed without the step; no private file is left.
    void pageThatCannotMakeItsStepIsToldOnce()
    {
        Flow f(2);
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        // On Unix, Qt takes its folder for temporary files from TMPDIR, so the mean trace file of
        // the background page lands on the disk that has no room.
        const ScopedEnv tmpdir("TMPDIR", QFile::encodeName(disk.path()));
        const QVariantMap r = disk.run(0, [&] {
            Messages msgs;
            f.dialog.on_toolButton_confirm_triggered(f.dialog.currentOnlyAction());
            // What happened is packed into plain values and compared after run() has returned.
            // This includes the files left on the disk, which have to be listed while it is still
            // there.
            return QVariantMap{{"messages", msgs.texts},
                               {"result", f.dialog.result()},
                               {"lists", f.dialog.processParamLists().size()},
                               {"left", disk.entries()}};
        });
        QVERIFY2(!r.contains("crashed"), qPrintable(r.value("crashed").toString()));
        QCOMPARE(r["messages"].toStringList(),
                 QStringList{"批量处理数据文件" + f.doc->filePath(0) + "失败！- 084\n" + disk.shortageReason()});
        QCOMPARE(r["result"].toInt(), 0);
        QCOMPARE(r["lists"].toInt(), 0);
        QCOMPARE(r["left"].toStringList(), QStringList());
    }

    // The gain page's estimate on a flow that cannot run (a full disk): each
    // choice of an estimated type, the type shown included, tries again and
    // tells its failure once; looking at the page again tells nothing; once
    // there is room the next choice gives the estimated curve.
    void gainPageRetriesAFailedFlow()
    {
        Flow f(1, 400);
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        auto *plus = static_cast<PlusDialog *>(f.dialog.page(4));
        QComboBox *type = child<QComboBox>(plus, "comboBox_plustype");
        // What the user's choice does: the index changes (unless it is the
        // one shown), then the item is activated.
        const auto choose = [type](int index) {
            type->setCurrentIndex(index);
            emit type->activated(index);
        };
        const auto flat = [plus] {
            // The curve is flat when samples 1 to 127 equal sample 0. A failed estimate must leave
            // it so.
            for (int i = 1; i < 128; ++i)
                if (qAbs(plus->waveView(0)->gainAt(i) - plus->waveView(0)->gainAt(0)) > 1e-9)
                    return false;
            return true;
        };
        const ScopedEnv tmpdir("TMPDIR", QFile::encodeName(disk.path()));
        const QVariantMap r = disk.run(0, [&] {
            Messages msgs;
            QVariantList told;
            choose(PlusDialog::Automatic);
            told << msgs.texts.size() << flat();
            // Showing the page again must use the failure already known; a new try here would
            // raise the count from 1 to 2.
            plus->showParams(0); // the page looked at again
            told << msgs.texts.size();
            choose(PlusDialog::Automatic); // the type shown, chosen again
            told << msgs.texts.size();
            choose(PlusDialog::Time);
            told << msgs.texts.size() << flat();
            // The flow is confirmed: the curve is tried once more, and
            // without it the flow is refused, never run with a flat gain.
            QList<QProcessParam *> steps;
            // Since C++17 the operands of << are evaluated from left to right, so the message
            // count is read after the call it belongs to.
            told << f.dialog.chanProcessParams(steps, 0) << msgs.texts.size();
            qDeleteAll(steps);
            // From here on the estimate can write its files. The count must stay at 4, and the
            // curve must stop being flat.
            disk.makeRoom();
            choose(PlusDialog::Automatic);
            told << msgs.texts.size() << flat();
            steps.clear();
            told << f.dialog.chanProcessParams(steps, 0) << msgs.texts.size();
            qDeleteAll(steps);
            return QVariantMap{{"told", told}, {"messages", msgs.texts}};
        });
        QVERIFY2(!r.contains("crashed"), qPrintable(r.value("crashed").toString()));
        // Read in pairs with the calls above: the first choice tells 1, the second look still 1,
        // the same type again 2, Time 3, the refused flow 4. With room the count stays at 4, the
        // curve is not flat and the flow is accepted.
        QCOMPARE(r["told"].toList(), (QVariantList{1, true, 1, 2, 3, true, false, 4, 4, false, true, 4}));
        // Each of the four messages must name the file and end with the reason, so a repeated one
        // is as complete as the first.
        for (const QString &text : r["messages"].toStringList())
            QVERIFY2(text.contains(f.doc->filePath(0)) && text.endsWith(disk.shortageReason()), qPrintable(text));
    }

    void stepsBeforeAPage()
    {
        Flow f(1, 80, 128);
        char *raw = nullptr;
        // The raw data is handed over in a new array, which the test changes in place below and
        // deletes at the end.
        const int bytes = f.doc->readViewData(&raw, 0);
        QVERIFY(bytes > 0);
        // Gain off: the walk runs past it; time zero off: it is left out.
        QListWidget *l = f.dialog.processList(0);
        f.dialog.onListWidgetProcessItemDoubleClicked(l->item(3));
        f.dialog.onListWidgetProcessItemDoubleClicked(l->item(2));
        QList<QProcessParam *> steps;
        // The steps are asked for up to the background removal (11). Row 3, the gain, and row 2,
        // the time zero, are off, which leaves 2 and 9 out of the four rows before it.
        QVERIFY(f.dialog.chanProcessParamsBefore(steps, 0, StepType::SubMeanTrace));
        QCOMPARE(kindsOf(steps), QList<int>({2, 9}));
        auto *expected = reinterpret_cast<qint16 *>(raw);
        for (QProcessParam *s : steps) {
            FileProcessThread exec;
            // A trace takes 128 samples of 2 bytes, so bytes / 256 is the number of traces. Each
            // step works on the result of the one before, in the same buffer.
            exec.processBlock(expected, 128, bytes / 256, s);
        }
        short *got = nullptr;
        // The dialog reads and processes the data itself here and must arrive at the same bytes as
        // the steps run by hand.
        QCOMPARE(f.dialog.readDataBeforeSubBk(&got, 0), bytes);
        QVERIFY(std::equal(got, got + bytes / 2, expected));
        delete[] got;
        delete[] raw;
    }

    void previewAndUndo()
    {
        Flow f(2);
        f.dialog.show();
        // Channel 1 is watched while channel 0 is the current one, so the preview has to reach the
        // channels that are not in front too.
        const QImage before = shown(f.doc.get(), 1);
        f.dialog.on_pushButton_apply_clicked();
        QVERIFY(f.dialog.isPreviewing());
        QCOMPARE(child<QPushButton>(&f.dialog, "pushButton_apply")->text(), QString("撤销"));
        QVERIFY(shown(f.doc.get(), 1) != before);
        // The same button undoes the preview. The picture must then equal the one from before, not
        // merely look similar.
        f.dialog.on_pushButton_apply_clicked();
        QCOMPARE(child<QPushButton>(&f.dialog, "pushButton_apply")->text(), QString("预览"));
        QCOMPARE(shown(f.doc.get(), 1), before);

        // Three ways out of the dialog: the cancel button, closing the window and the Escape key.
        // Each must take the preview back. The dialog is shown again each time because the way
        // before has closed it.
        for (int way = 0; way < 3; ++way) {
            f.dialog.show();
            f.dialog.on_pushButton_apply_clicked();
            QVERIFY(shown(f.doc.get(), 1) != before);
            if (way == 0)
                f.dialog.on_pushButton_cancel_clicked();
            else if (way == 1)
                f.dialog.close();
            else
                QTest::keyClick(&f.dialog, Qt::Key_Escape);
            QVERIFY(!f.dialog.isPreviewing());
            QCOMPARE(shown(f.doc.get(), 1), before);
        }
    }

    void longTracesStayInTheWorkTrace()
    {
        Flow f(1, 20, 8192 + 16);
        f.dialog.show();
        // The trace has 8208 samples, 16 more than the work trace named here. The test has nothing
        // to compare; it passes when the call returns without harm.
        QVector<short> trace(8192 + 16, 7);
        f.dialog.setScanData(trace.constData(), 0); // nothing written past the work trace
        Flow g(1, 20, 128);
        g.dialog.show();
        g.dialog.setScanData(QVector<short>(128, 100).constData(), 0);
    }
};

// Checks how files added to a batch are sorted into the channels of the open profile, which ones
// are refused, and how the list is edited. A file must match a channel in frequency, time window
// and samples; its name decides just between channels that match equally.
class TestBatchFileDialog : public QObject {
    Q_OBJECT

    static QString file(const QString &dir, const QString &name, int freq, float wnd = 20.f, int scanLen = 64)
    {
        // Ten traces are enough, because the dialog compares what the header says. The path is
        // returned in the form in which channelOf looks for it.
        ProfileWriter w(scanLen, 10);
        w.header().setFreq(freq);
        w.header().setTimeWnd(wnd);
        return writeFile(dir + "/" + name + ".grd", w);
    }
    // Channels count from 1 here, so 0 is free to mean that the file is in no list.
    static int channelOf(BatchFileDialog &d, const QString &path)
    {
        QList<QList<QFileInfo>> lists;
        d.getFileLists(lists);
        for (int c = 0; c < lists.size(); ++c)
            for (const QFileInfo &fi : lists.at(c))
                if (fi.filePath() == path)
                    return c + 1;
        return 0;
    }

private slots:
    void namesChooseAmongEqualFrequencies()
    {
        QTemporaryDir dir;
        Answers a;
        BatchFileDialog d;
        d.setCurrentFiles({file(dir.path(), "A1", 900), file(dir.path(), "A2", 900)});
        // The ending -2 names the channel, also when -P or -P with two digits follows. In the
        // other names -12 and -3 point to channels the profile lacks, and -P1 has one digit too
        // few, so these files go to the first channel that matches.
        const QStringList two = {"Line3-2", "Line3-2-P", "Line3-2-P01"};
        const QStringList one = {"Line3", "Line3-12", "Line3-3", "Line3-2-P1"};
        QStringList paths;
        for (const QString &n : two + one)
            paths << file(dir.path(), n, 900);
        d.addPaths(paths);
        // The names for channel 2 come first in paths, so the index alone tells which channel is
        // expected.
        for (int i = 0; i < paths.size(); ++i)
            QCOMPARE(channelOf(d, paths.at(i)), i < two.size() ? 2 : 1);
        QVERIFY(a.messages.isEmpty());
    }

    void onlyMatchingChannels()
    {
        QTemporaryDir dir;
        Answers a;
        BatchFileDialog d;
        d.setCurrentFiles({file(dir.path(), "A1", 400), file(dir.path(), "A2", 400), file(dir.path(), "B3", 900)});
        const QString three = file(dir.path(), "Line3-3", 900);
        const QString two = file(dir.path(), "Line3-2", 900);
        // Both files have 900 MHz and just the third channel has that, so the -2 in a name does
        // not count. The third path is the first one in upper case and must not add a row.
        d.addPaths({three, two, three.toUpper()});
        QCOMPARE(channelOf(d, three), 3);
        QCOMPARE(channelOf(d, two), 3);
        QCOMPARE(d.findChild<QTableWidget *>("tableWidget_filelist")->rowCount(), 2);
    }

    void rejections()
    {
        QTemporaryDir dir;
        Answers a;
        BatchFileDialog d;
        d.setCurrentFiles({file(dir.path(), "A1", 900, 50.f), file(dir.path(), "A2", 900, 2.f)});
        QFile small(dir.filePath("small.grd"));
        QVERIFY(small.open(QIODevice::WriteOnly));
        // One file is a byte short of 1024 and the other is 1024 zero bytes. Neither gives a
        // usable header with traces behind it.
        small.write(QByteArray(1023, '\0'));
        small.close();
        QFile header(dir.filePath("header.grd"));
        QVERIFY(header.open(QIODevice::WriteOnly));
        header.write(QByteArray(1024, '\0'));
        header.close();
        // qFuzzyCompare would take these windows as equal: for floats 50 and 50.00001 the
        // difference times 100000 is about 1.1, well below 50. They must be refused, so the
        // comparison has to be stricter than that.
        const QString near50 = file(dir.path(), "w50", 900, 50.00001f);
        const QString near2 = file(dir.path(), "w2", 900, 2.000002f);
        // The time window matches channel 1, but 128 samples stand against 64: a file must agree
        // in both.
        const QString samples = file(dir.path(), "s", 900, 50.f, 128);
        const QString ok = file(dir.path(), "ok", 900, 2.f);
        d.addPaths({small.fileName(), header.fileName(), near50, near2, samples, ok});
        // The refused files are gathered into one message instead of one each, and the good file
        // among them is still added.
        QCOMPARE(a.messages.size(), 1);
        const QString summary = a.messages.first();
        QVERIFY(summary.startsWith("以下文件不可以与当前文件一起批量处理：\r\n"));
        for (const QString &p : {small.fileName(), header.fileName(), near50, near2, samples})
            QVERIFY2(summary.contains(p), qPrintable(p));
        QVERIFY(!summary.contains(ok));
        QVERIFY(!summary.endsWith('\n'));
        QCOMPARE(channelOf(d, ok), 2);
        QCOMPARE(d.checkBoxes().keys(), QStringList{ok});
    }

    void deleteAndConfirm()
    {
        QTemporaryDir dir;
        Answers a;
        BatchFileDialog d;
        d.setCurrentFiles({file(dir.path(), "A1", 900)});
        // The slot is called directly, so the empty list is refused by the slot itself, whatever
        // state the button is in.
        d.on_pushButton_confirm_clicked();
        QVERIFY(a.said("请先添加文件！"));
        const QString x = file(dir.path(), "x", 900), y = file(dir.path(), "y", 900);
        d.addPaths({y, x});
        d.on_pushButton_delete_clicked();
        QVERIFY(a.said("请先选中文件！"));
        // Ticking a box enables the delete button, and removing the ticked file disables it again,
        // as no box is ticked any more.
        d.checkBoxes().value(y)->setChecked(true);
        auto *del = d.findChild<QPushButton *>("pushButton_delete");
        QVERIFY(del->isEnabled());
        d.on_pushButton_delete_clicked();
        // There is one question although two deletes were tried: with nothing ticked the user is
        // told to choose, not asked to confirm.
        QCOMPARE(a.questions, QStringList{"确认删除文件?"});
        QCOMPARE(d.checkBoxes().keys(), QStringList{x});
        QVERIFY(!del->isEnabled());
        QCOMPARE(channelOf(d, x), 1);
        QCOMPARE(channelOf(d, y), 0);
        d.on_pushButton_confirm_clicked();
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
};

// Checks the texts of the history viewer, first on single steps and then on the history of an
// opened profile.
class TestProcessMethodDialog : public QObject {
    Q_OBJECT

    static QStringList lines(const QProcessParam &s)
    {
        // The item belongs to the caller, and its children go with it. A step that has no entry
        // gives no item, which comes out as an empty list; otherwise the title is first and the
        // parameters follow.
        std::unique_ptr<QTreeWidgetItem> item(ProcessMethodDialog::stepItem(s));
        if (!item)
            return {};
        QStringList out{item->text(0)};
        for (int i = 0; i < item->childCount(); ++i)
            out << item->child(i)->text(0);
        return out;
    }

private slots:
    void vocabulary()
    {
        QProcessParam s;
        s.setType(StepType::ZeroPoint);
        s.setParam(new ZeroPointParam);
        // The same label carries different numbers for blocks with default values: the time-zero
        // step shows 1, the migration shows 0.
        QCOMPARE(lines(s), QStringList({"零时校正", "零时位置:1"}));
        s.setType(StepType::Migration);
        s.setParam(new MigrationParam);
        QCOMPARE(lines(s).at(1), QString("零时位置:0"));
        s.setType(StepType::FirFilter);
        auto *fir = new FirFilterParam;
        // A band kind without a name is shown as unknown instead of being left out, and the
        // frequencies are shown in whole MHz: 100.4 as 100.
        fir->bandKind = 5;
        fir->lowFreq = 100.4;
        fir->highFreq = 900.2;
        s.setParam(fir);
        QCOMPARE(lines(s), QStringList({"FIR滤波", "滤波方式:未知", "低频:100MHz", "高频:900MHz"}));
        s.setType(StepType::MathOpn);
        auto *math = new MathOpnParam;
        math->operation = 7;
        s.setParam(math);
        QCOMPARE(lines(s), QStringList({"数学运算", "运算方式:指数", "归一化:否"}));
        s.setType(StepType::SubMeanTrace);
        s.setParam(new SubBkParam);
        QCOMPARE(lines(s), QStringList({"背景消除", "类型:整体法"}));
        s.setType(StepType::SubBkWindow);
        auto *win = new SubBkWindowParam;
        win->window = 9;
        s.setParam(win);
        QCOMPARE(lines(s), QStringList({"背景消除", "类型:滑动法", "滑动窗口:9"}));
        s.setParam(nullptr);
        // Two cases without a block: these kinds have no entry at all, while 7 and 36 below have a
        // title but no parameter lines. The viewer must therefore not read a block that is not
        // there.
        for (int t : {18, 19, 37, 0, -3}) {
            s.setType(t);
            QVERIFY(lines(s).isEmpty());
        }
        for (int t : {7, 36}) {
            s.setType(t);
            QCOMPARE(lines(s).size(), 1);
        }
    }

    // A history holding steps no executor could run is shown whole, the
    // values no one could have set in the viewer's word for unknown.
    void showsStepsNoExecutorCouldRun()
    {
        QTemporaryDir dir;
        ProfileWriter w(128, 40);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"U"}, w);
        auto *fir = new FirFilterParam;
        // The band kind has no name and the high frequency is not a number, while the low one is
        // ordinary. This mixes known and unknown values in one step.
        fir->timeWnd = 0, fir->bandKind = 5, fir->lowFreq = 100.4, fir->highFreq = std::nan("");
        auto *mig = new MigrationParam;
        mig->velocity = std::numeric_limits<double>::infinity();
        mig->scanInter = 2;
        // The history stands beside the profile under the same base name and must be there before
        // the profile is opened. Unlike a flow file with such values, it is taken over without a
        // message.
        writeBytes(dir.filePath("U.dpm"), stepListBytes({stepOf(StepType::FirFilter, fir),
                                                          stepOf(StepType::Migration, mig)}));
        Messages msgs;
        auto doc = openDoc(files, "U");
        QVERIFY(msgs.texts.isEmpty());
        ProcessMethodDialog d;
        d.setGrdView(doc.get());
        auto *tree = child<QTreeWidget>(&d, "treeWidget");
        QCOMPARE(tree->topLevelItemCount(), 2);
        auto lines = [tree](int i) {
            QStringList out{tree->topLevelItem(i)->text(0)};
            for (int k = 0; k < tree->topLevelItem(i)->childCount(); ++k)
                out << tree->topLevelItem(i)->child(k)->text(0);
            return out;
        };
        QCOMPARE(lines(0), QStringList({"FIR滤波", "滤波方式:未知", "低频:100MHz", "高频:未知"}));
        // An infinite velocity is shown as unknown, and the values around it keep their normal
        // form.
        QCOMPARE(lines(1), QStringList({"偏移归位", "零时位置:0", "传播速度:未知", "双曲线宽:0", "道间距离:2.000"}));
    }

    void showsTheDocumentHistory()
    {
        Flow f(1);
        ProcessMethodDialog d;
        d.setGrdView(f.doc.get());
        QCOMPARE(d.windowTitle(), QString("处理信息 - Line3"));
        QVERIFY(child<QComboBox>(&d, "comboBox_chan")->isHidden());
        QCOMPARE(child<QTreeWidget>(&d, "treeWidget")->topLevelItemCount(), f.doc->processParamCount(0));
    }
};

namespace {

// A two-channel profile with results beside each channel file, open in
// the main window, and the one-click flow without its time-zero step (so
// that the results go with the outputs).
struct OneClickProfile {
    // The settings come first among the members, so they are in place before the main window is
    // built and last until it is gone. The folder is filled from the temporary one, which
    // therefore has to stand before it.
    TempSettings settings;
    QTemporaryDir temporary;
    QString folder;
    QList<QFileInfo> files;
    QString extra; // a file that may be added to the second channel
    MainWindow win;
    GRDView *source = nullptr;
    // In folder when given; the second channel holds secondTraces traces.
    explicit OneClickProfile(const QString &in = QString(), int secondTraces = 150)
        : folder(in.isEmpty() ? temporary.path() : in)
    {
        ProfileWriter w(128, 150);
        w.noise(200).reflector({30, 0, 5000});
        w.header().setFreq(900);
        files = writeProfile(folder, {"Line3-1"}, w);
        // The second channel is written by its own call because it may be longer than the first;
        // with the default of 150 traces the two are equal.
        ProfileWriter longer(128, secondTraces);
        longer.noise(200).reflector({30, 0, 5000});
        longer.header().setFreq(900);
        files += writeProfile(folder, {"Line3-2"}, longer);
        for (const QFileInfo &fi : files)
            writeResultFile(fi.path() + "/" + fi.completeBaseName() + ".rst");
        // This file has the name of the second channel but lies in another folder, so its outputs
        // go to a folder of their own.
        extra = writeFile(folder + "/more/Line3-2.grd", w);
        win.show();
        win.openDataFiles(files, false);
        source = win.activeGrdView();
    }
    // Runs the flow on the profile alone, or with extra added to channel 2.
    void run(bool withExtra, const std::function<void()> &confirmed = {})
    {
        // runOneClickProcessing stays in the dialog's own event loop, so the answers must be
        // queued before the call. The timer fires inside that loop, when the dialog is up.
        QTimer::singleShot(0, &win, [this, withExtra, confirmed] {
            EasyProcessDialog *d = win.easyProcessDialog();
            // Row 2 is the time zero. Without it five steps remain, which is the number the
            // histories are checked for.
            for (int c = 0; c < 2; ++c)
                delete d->processList(c)->takeItem(2);
            if (withExtra) {
                // The batch action opens the file dialog from within the confirm below, so a
                // second timer has to be waiting for it. The file to add comes from the queue of
                // the test's Answers.
                QTimer::singleShot(0, [] {
                    auto *files = qobject_cast<BatchFileDialog *>(QApplication::activeModalWidget());
                    QVERIFY(files);
                    files->on_pushButton_add_clicked();
                    files->on_pushButton_confirm_clicked();
                });
            }
            d->on_toolButton_confirm_triggered(withExtra ? d->batchAction() : d->currentOnlyAction());
            if (confirmed)
                confirmed();
        });
        win.runOneClickProcessing(source);
    }
    QStringList batchEntries() const
    {
        // Hidden entries are listed too, so a work file left behind by a run would show. The
        // entries come sorted by name.
        return QDir(folder + "/批量处理").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

// Steps in a ".dpm" that reads to its end; -1 when it does not.
qint32 historyCount(const QString &dpm)
{
    QFile f(dpm);
    QList<QProcessParam *> steps;
    // Both conditions matter: the steps must read without an error, and nothing may follow them.
    // An empty history would give 0, which is why a failure is -1.
    const bool ok = f.open(QIODevice::ReadOnly) && QProcessParam::readList(&f, steps) && f.atEnd();
    const int n = steps.size();
    qDeleteAll(steps);
    return ok ? n : -1;
}

QStringList outputEntries(const QStringList &outputs)
{
    QStringList names;
    // The order is that of a folder sorted by name: ".dpm", ".grd", ".rst" for one output before
    // the next. The outputs must be given in that order too.
    for (const QString &out : outputs)
        names << out + ".dpm" << out + ".grd" << out + ".rst";
    return names;
}

} // namespace

// The whole run from the main window: flow, batch job, result tab, history.
class TestOneClickRun : public QObject {
    Q_OBJECT
private slots:
    // The user stops the run while a file runs: nothing opens, and every
    // output finished before it stays with its results and history.
    void stopKeepsFinishedOutputs_data()
    {
        // Files are counted from 0 in the order they run: 0 is Line3-1, 1 is Line3-2 and 2 is the
        // added file. The finished ones before the stop are the ones kept.
        QTest::addColumn<int>("stopAt"); // the file running when the stop comes
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("at the second channel") << 1 << QStringList{"Line3-1-B00"};
        QTest::newRow("at an added file") << 2 << QStringList{"Line3-1-B00", "Line3-2-B00"};
    }
    void stopKeepsFinishedOutputs()
    {
        QFETCH(int, stopAt);
        QFETCH(QStringList, kept);
        OneClickProfile p;
        QVERIFY(p.source);
        Answers answers;
        if (stopAt == 2)
            answers.files.enqueue(QStringList{p.extra});
        // Between the file's first two steps the job waits for the user's
        // stop: the progress window is closed and the stop confirmed.
        MainWindow *win = &p.win;
        // The probe is handed the job's thread object when a job starts. Setting it returns the
        // one before, which is put back after the run so that later tests are not stopped.
        const auto probe = FileProcessThread::setJobStartProbe([win, stopAt](FileProcessThread *t) {
            // The counter is shared with the connected lambda because the probe itself returns
            // before the first signal comes. It starts at -1, so the first file raises it to 0.
            auto file = std::make_shared<int>(-1);
            QObject::connect(t, qOverload<int, int, int, const QVariant &>(&FileProcessThread::processProgressChanged),
                             t,
                             [t, win, file, stopAt](int step, int, int chan, const QVariant &) {
                                 if (step != 20)
                                     return;
                                 // A signal with channel -1 opens a new file, so this line counts
                                 // files. The one with channel 1 is the place inside the file
                                 // where the job is held.
                                 if (chan == -1)
                                     ++*file;
                                 if (chan != 1 || *file != stopAt)
                                     return;
                                 // Windows may be touched from the main thread alone, so the close
                                 // is queued to the main window. It leads to the question whether
                                 // to stop, which Answers confirms.
                                 QMetaObject::invokeMethod(win, [win] {
                                     for (ProgressDialog *d : win->findChildren<ProgressDialog *>())
                                         if (d->isVisible())
                                             d->close();
                                 }, Qt::QueuedConnection);
                                 // The job is held here until the stop has arrived, so the outcome
                                 // does not depend on how fast the file runs.
                                 while (!t->isStopRequested())
                                     QThread::msleep(1);
                             },
                             Qt::DirectConnection);
        });
        p.run(stopAt == 2);
        FileProcessThread::setJobStartProbe(probe);
        QCOMPARE(answers.questions, QStringList{"确认终止批量处理?"});
        QCOMPARE(answers.messages, QStringList());
        QCOMPARE(p.win.activeGrdView(), p.source);
        QCOMPARE(p.win.findChildren<QMdiSubWindow *>().size(), 1);
        // The stopped file must leave nothing behind: neither an unfinished output nor its results
        // or history appear beside the kept ones.
        QCOMPARE(p.batchEntries(), outputEntries(kept));
        QCOMPARE(historyCount(p.folder + "/批量处理/" + kept.first() + ".dpm"), 5);
        QVERIFY(!QFileInfo::exists(p.folder + "/more/批量处理")); // made by the run, left empty
    }

    // The second channel fails (the disk fills while its copy is made): one
    // message says why, nothing opens, and the first channel's output stays
    // with its results and history.
    void failedChannelKeepsTheFirst()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        OneClickProfile p(disk.path(), 2000);
        QVERIFY(p.source);
        const QString second = p.source->filePath(1);
        // Room for the first channel's run; the second's copy is larger.
        const QVariantMap r = disk.run(8 * p.files.first().size(), [&] {
            Answers answers;
            p.run(false);
            return QVariantMap{{"messages", answers.messages},
                               {"opened", p.win.activeGrdView() != p.source},
                               {"tabs", p.win.findChildren<QMdiSubWindow *>().size()},
                               {"outputs", p.batchEntries()},
                               {"history", historyCount(p.folder + "/批量处理/Line3-1-B00.dpm")}};
        });
        QVERIFY2(!r.contains("crashed"), qPrintable(r.value("crashed").toString()));
        // The failing output is named with its full path in the output folder, followed by the
        // reason given by the disk.
        QCOMPARE(r["messages"].toStringList(),
                 QStringList{"拷贝文件" + QFileInfo(second).path() + "/批量处理/" + QFileInfo(second).baseName()
                             + "-B00.grd失败！- 054\n" + disk.shortageReason()});
        QCOMPARE(r["opened"].toBool(), false);
        QCOMPARE(r["tabs"].toInt(), 1);
        QCOMPARE(r["outputs"].toStringList(), outputEntries({"Line3-1-B00"}));
        QCOMPARE(r["history"].toInt(), 5);
    }

    void runOnTwoChannels()
    {
        TempSettings settings;
        QTemporaryDir dir;
        ProfileWriter w(128, 150);
        w.noise(200).reflector({30, 0, 5000});
        w.header().setFreq(900);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"Line3-1", "Line3-2"}, w);
        const QString extra = writeFile(dir.path() + "/more/Line3-2.grd", w);
        MainWindow win;
        win.show();
        win.openDataFiles(files, false);
        QTRY_VERIFY(win.activeGrdView());
        GRDView *source = win.activeGrdView();
        // The display gain and the scales are set to unusual values first, so that the result can
        // be seen to take them over from the source.
        source->setShowPlus(2.0f);
        source->setViewScale(2.f, 1.5f);
        const int before = source->processParamCount(0);
        Answers answers;
        answers.files.enqueue(QStringList{extra});

        QTimer::singleShot(0, &win, [&] {
            EasyProcessDialog *d = win.easyProcessDialog();
            QVERIFY(d->isModal() && d->isVisible());
            QCOMPARE(d->parentWidget(), &win);
            // Batch: the added file joins channel 2 through the file dialog.
            QTimer::singleShot(0, [] {
                auto *files = qobject_cast<BatchFileDialog *>(QApplication::activeModalWidget());
                QVERIFY(files);
                files->on_pushButton_add_clicked();
                files->on_pushButton_confirm_clicked();
            });
            d->on_toolButton_confirm_triggered(d->batchAction());
        });
        // This returns when the run is over and its result is open, so the active view can be read
        // on the next line.
        win.runOneClickProcessing(source);

        GRDView *result = win.activeGrdView();
        QVERIFY(result && result != source);
        // The name joins the outputs of the profile's own two channels. The added file is
        // processed as well, but it goes to the folder beside it and is not opened, so there are
        // two windows in the end.
        QCOMPARE(result->profileName(), QString("Line3-1-B00-Line3-2-B00"));
        QCOMPARE(result->chanCount(), 2);
        // The result's history is the one from before plus the six steps of the flow.
        QCOMPARE(result->processParamCount(1), before + 6);
        QCOMPARE(result->showPlus(), 2.0f);
        float hor = 0, ver = 0;
        result->viewScale(&hor, &ver);
        QCOMPARE(hor, 2.f);
        QCOMPARE(ver, 1.5f);
        QVERIFY(QFileInfo::exists(dir.path() + "/more/批量处理/Line3-2-B00.grd"));
        QCOMPARE(win.findChildren<QMdiSubWindow *>().size(), 2);

        // Its history in the viewer.
        ProcessMethodDialog history;
        history.setGrdView(result);
        QCOMPARE(child<QTreeWidget>(&history, "treeWidget")->topLevelItemCount(), before + 6);
        // Index before is the first entry behind the old history, so the new steps must follow the
        // old ones in the order of the flow.
        QCOMPARE(child<QTreeWidget>(&history, "treeWidget")->topLevelItem(before)->text(0), QString("零值校正"));
    }

    // Outputs whose traces keep their places get each channel's ".idx" and
    // open with the profile's track on the map; a flow that reverses the
    // traces gives them none.
    void outputsKeepTheTrack_data()
    {
        QTest::addColumn<bool>("reversed");
        QTest::newRow("gain and filter") << false;
        QTest::newRow("traces reversed") << true;
    }
    void outputsKeepTheTrack()
    {
        QFETCH(bool, reversed);
        OneClickProfile p;
        QVERIFY(p.source);
        QList<QByteArray> indexes;
        for (int c = 0; c < p.files.size(); ++c) {
            const QString idx = p.folder + QStringLiteral("/Line3-%1.idx").arg(c + 1);
            // There is one track point per trace, and the longitude differs by one degree between
            // the channels, so an index copied from the wrong channel would not match.
            QVERIFY(writeIdxFile(idx, straightTrack(150, 116.3 + c, 39.9)));
            indexes << readAll(idx);
        }
        Answers answers;
        QTimer::singleShot(0, &p.win, [&] {
            EasyProcessDialog *d = p.win.easyProcessDialog();
            for (int c = 0; c < 2; ++c) {
                // The time zero is taken out, and in the second row the reversal is added at the
                // end, for both channels alike.
                delete d->processList(c)->takeItem(2);
                if (reversed)
                    d->addMethod(StepType::ReverseTraces, c);
            }
            d->on_toolButton_confirm_triggered(d->currentOnlyAction());
        });
        p.win.runOneClickProcessing(p.source);
        GRDView *result = p.win.activeGrdView();
        QVERIFY(result && result != p.source);
        QCOMPARE(answers.messages, QStringList());
        for (int c = 0; c < 2; ++c) {
            const QString idx = p.folder + QStringLiteral("/批量处理/Line3-%1-B00.idx").arg(c + 1);
            // A reversed output has its traces in another order than the index, so it must have no
            // index instead of one that puts the traces at the wrong end.
            QCOMPARE(QFileInfo::exists(idx), !reversed);
            if (!reversed)
                QCOMPARE(readAll(idx), indexes.at(c));
        }
        QCOMPARE(result->hasIdxFile(), !reversed);
        const QMapWidget *map = result->mapView()->mapWidget();
        if (reversed) {
            QVERIFY(!result->mapView()->isVisible());
            return;
        }
        // The first channel's track.
        QTRY_COMPARE(map->trackPoints().size(), 150);
        // The map shows channel 0, which starts at 116.3; channel 1 would start at 117.3.
        QCOMPARE(map->trackPoints().first().lon, 116.3);
    }

    // An output still open holds its history in memory only; processed in
    // one click, its whole history goes on, steps no executor could run
    // included, and the flow runs only its own steps.
    void historyOfAnOpenOutputGoesOn()
    {
        TempSettings settings;
        QTemporaryDir dir;
        ProfileWriter w(128, 150);
        w.noise(200).reflector({30, 0, 5000});
        w.header().setFreq(900);
        const QList<QFileInfo> files = writeProfile(dir.path(), {"Line5"}, w);
        auto *fir = new FirFilterParam;
        // No executor could run this filter: its time window is 0 and its band kind is unknown. If
        // the run tried the old history again, it would fail on this step.
        fir->timeWnd = 0, fir->bandKind = 5;
        const QByteArray old = stepListBytes({stepOf(StepType::FirFilter, fir)});
        // The history must be on disk before the profile is opened, because it is read then.
        writeBytes(dir.filePath("Line5.dpm"), old);
        MainWindow win;
        win.show();
        Messages quiet;
        win.openDataFiles(files, false);
        QTRY_VERIFY(win.activeGrdView());
        GRDView *source = win.activeGrdView();
        auto *step = new QProcessParam;
        step->setType(StepType::ReversePolarity);
        step->setFilePath(source->filePath(0));
        source->applyProcess({step});
        // The new view is active as soon as the step is applied and already carries two steps, the
        // old filter and the new reversal.
        GRDView *output = win.activeGrdView();
        QVERIFY(output && output != source);
        QCOMPARE(output->processParamCount(0), 2);
        // The data file is written in the background and the run needs it, so the test waits for
        // it. That no ".dpm" exists beside it proves that the history can come from memory alone.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(output->filePath(0)), 20000);
        QVERIFY(!QFileInfo::exists(dir.filePath("Line5-P00.dpm")));

        QTimer::singleShot(0, &win, [&] {
            EasyProcessDialog *d = win.easyProcessDialog();
            d->on_toolButton_confirm_triggered(d->currentOnlyAction());
        });
        win.runOneClickProcessing(output);
        GRDView *result = win.activeGrdView();
        QVERIFY(result && result != output);
        // Two old steps plus the six of the built-in flow, which is not shortened here.
        QCOMPARE(result->processParamCount(0), 2 + 6);
        QCOMPARE(result->processParam(0, 0)->paramAs<FirFilterParam>()->bandKind, 5);
        QCOMPARE(result->processParam(1, 0)->type(), qint32(StepType::ReversePolarity));
        // The first 4 bytes hold the number of steps, which has grown from 1 to 8, so they are
        // skipped. The old record behind them must be carried over byte for byte, its unusable
        // values included.
        QCOMPARE(readAll(dir.filePath(QString::fromUtf8("批量处理/Line5-P00-B00.dpm"))).mid(4, old.size() - 4),
                 old.mid(4));
        QVERIFY(quiet.texts.isEmpty());
    }
};

// The test classes carry Q_OBJECT inside a .cpp file, so the generated .moc has to be included
// below, after their declarations.
MIRDALE_TEST(TestFlowFiles)
MIRDALE_TEST(TestEasyProcessDialog)
MIRDALE_TEST(TestBatchFileDialog)
MIRDALE_TEST(TestProcessMethodDialog)
MIRDALE_TEST(TestOneClickRun)
#include "tst_easyprocess.moc"
