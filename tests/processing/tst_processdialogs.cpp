/*
 * Drives the dewow, background removal and running average dialogs through the named widgets of
 * their forms and compares the steps they hand back byte by byte. The usual course is to write a
 * small profile to a temporary folder, bind its document with setGrdView, edit widgets, then call
 * processParams and delete the steps it returned. Further tests follow the preview, which changes
 * the shown image until it is undone, and the easy mode, where a flow supplies the traces in place
 * of the file. One message catcher serves the whole run and is checked after each test.
 */
#include "support/TestRegistry.h"

#include "DialogTestSupport.h"

#include "core/HeaderCheck.h"
#include "core/QProcessParam.h"
#include "platform/Prompt.h"
#include "writeio/WriteIO.h"
#include "processing/AltSpinBox.h"
#include "processing/EasyProcessSource.h"
#include "processing/MoveAveDialog.h"
#include "processing/SubBkDialog.h"
#include "processing/ZeroOffDialog.h"
#include "views/QWaveView.h"

#include <QBuffer>
#include <QComboBox>
#include <QDataStream>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cerrno>

using namespace doctest;


// The tests share nothing but the message catcher: each builds its own dialog and profile, so they
// can run alone or in another order.
class TestProcessDialogs : public QObject {
    Q_OBJECT
    UnexpectedMessages unexpected; // answers every message for the whole run

private slots:
    // Qt Test calls this after each test function and after each data row, so a stray message is
    // charged to the row that has just run.
    void cleanup() { unexpected.check(); }
    void formsCarryTheirNamesAndTexts()
    {
        // The dialogs are never bound to a document here, so what is checked is the state the
        // forms have straight after construction.
        ZeroOffDialog zero;
        SubBkDialog subBk;
        MoveAveDialog moveAve;
        // Each row gives the dialog, object name, class and text. Object names repeat between the
        // forms: label_3 is the antenna frequency in one and the selected range in another, so the
        // dialog has to be part of the row.
        checkWidgets({
            {&zero, "label_chan", "QLabel", "通道选择:"},    {&zero, "label", "QLabel", "校正程度:"},
            {&zero, "label_2", "QLabel", "时窗长度:"},       {&zero, "label_4", "QLabel", "ns"},
            {&zero, "label_3", "QLabel", "天线频率:"},       {&zero, "label_5", "QLabel", "MHz"},
            {&zero, "lineEdit_timewnd", "QLineEdit", ""},    {&zero, "lineEdit_antfreq", "QLineEdit", ""},
            {&zero, "comboBox_ratio", "QComboBox", ""},      {&subBk, "label", "QLabel", "处理方法:"},
            {&subBk, "label_movewindow", "QLabel", "滑动窗口:"}, {&subBk, "label_3", "QLabel", "选择范围:"},
            {&subBk, "label_4", "QLabel", "~"},              {&subBk, "spinBox_movewindow", "AltSpinBox", ""},
            {&subBk, "spinBox_startpoint", "AltSpinBox", ""}, {&subBk, "spinBox_endpoint", "AltSpinBox", ""},
            {&moveAve, "label_2", "QLabel", "处理方法:"},    {&moveAve, "label", "QLabel", "滑动窗口:"},
            {&moveAve, "spinBox_movewindow", "AltSpinBox", ""},
        });
        // A failed check inside a helper returns from the helper alone. Without this test the
        // lines below would go on and use the result of findChild for a widget that may not exist.
        if (QTest::currentTestFailed())
            return;
        for (QDialog *d : {static_cast<QDialog *>(&zero), static_cast<QDialog *>(&subBk), static_cast<QDialog *>(&moveAve)}) {
            QCOMPARE(d->findChild<QPushButton *>("pushButton_apply")->text(), QString("预览"));
            QCOMPARE(d->findChild<QPushButton *>("pushButton_confirm")->text(), QString("确定"));
            QCOMPARE(d->findChild<QPushButton *>("pushButton_cancel")->text(), QString("取消"));
            QCOMPARE(d->font().family(), QString("Times New Roman"));
            QCOMPARE(d->font().pointSize(), 12);
            // The mask keeps just these two flags, so the comparison fails if either is set and
            // ignores the other window flags.
            QCOMPARE(d->windowFlags() & (Qt::WindowContextHelpButtonHint | Qt::WindowMinimizeButtonHint),
                     Qt::WindowFlags());
        }
        QCOMPARE(Form{&subBk}.spin("spinBox_endpoint")->buttonSymbols(), QAbstractSpinBox::NoButtons);
        QVERIFY(Form{&subBk}.spin("spinBox_endpoint")->minimumWidth() >= 80);
        QCOMPARE(Form{&zero}.combo("comboBox_ratio")->count(), 3);
        // The default is the middle of the three entries. The dewow test relies on it: an
        // untouched channel there has index 1 and stores 0.5.
        QCOMPARE(Form{&zero}.combo("comboBox_ratio")->currentText(), QString("50"));
        QCOMPARE(Form{&subBk}.spin("spinBox_movewindow")->maximum(), 2000);
        QCOMPARE(Form{&moveAve}.spin("spinBox_movewindow")->maximum(), 200);
        QCOMPARE(Form{&moveAve}.combo("comboBox_method")->itemText(0), QString("局部法"));
        QCOMPARE(Form{&subBk}.combo("comboBox_method")->itemText(1), QString("滑动法"));
    }

    // Checks that each channel keeps its own dewow settings while one set of boxes shows them in
    // turn, and that a stored step replaces the settings.
    void dewowPerChannelAndItsBlock()
    {
        TwoChannels p;
        ZeroOffDialog d;
        d.setGrdView(p.doc.get());
        const Form ui{&d};
        QCOMPARE(d.windowTitle(), QString("零值校正 - L1-L2"));
        QVERIFY(!ui.combo("comboBox_chan")->isHidden());
        QCOMPARE(ui.combo("comboBox_chan")->count(), 2);
        QCOMPARE(ui.edit("lineEdit_timewnd")->text(), QString("20.0"));
        QCOMPARE(ui.edit("lineEdit_antfreq")->text(), QString("900"));

        // Edits reach the selected channel only; text that is no number stores 0.
        ui.combo("comboBox_chan")->setCurrentIndex(1);
        // Choosing a channel loads its own values into the boxes: 15.5 and 1500 here against 20.0
        // and 900 for the first channel.
        QCOMPARE(ui.edit("lineEdit_timewnd")->text(), QString("15.5"));
        QCOMPARE(ui.edit("lineEdit_antfreq")->text(), QString("1500"));
        ui.edit("lineEdit_antfreq")->selectAll();
        QTest::keyClicks(ui.edit("lineEdit_antfreq"), "abc");
        // Entry 2 is 100 percent and is stored as the fraction 1.0. The edit must be kept when the
        // selector goes back to channel 0 on the next line, without leaking into that channel.
        ui.combo("comboBox_ratio")->setCurrentIndex(2);
        ui.combo("comboBox_chan")->setCurrentIndex(0);
        QCOMPARE(ui.edit("lineEdit_antfreq")->text(), QString("900"));
        QCOMPARE(ui.combo("comboBox_ratio")->currentIndex(), 1);

        // One step per channel, in channel order. The caller owns the steps and has to delete
        // them.
        QList<QProcessParam *> steps = d.processParams();
        QCOMPARE(steps.size(), 2);
        QCOMPARE(steps[0]->filePath(), p.files[0].absoluteFilePath());
        QCOMPARE(steps[1]->chan(), 1);
        QCOMPARE(steps[1]->scanNum(), 300);
        // The block is the frequency as an integer, then the window and the fraction as floats.
        // Channel 0 was never edited, so it holds 900, 20 and 0.5; channel 1 holds 0 for the typed
        // letters, its own 15.5 and the chosen 1.0.
        QCOMPARE(stored(steps[0]), Le().i32(2).i32(900).f32(20.f).f32(0.5f).bytes);
        QCOMPARE(stored(steps[1]), Le().i32(2).i32(0).f32(15.5f).f32(1.0f).bytes);
        // The range comes back through the arguments. As first starts at 0, finding 4 shows that
        // the call wrote it.
        qint32 first = 0, margin = 0;
        steps[0]->sampleRange(first, margin);
        QCOMPARE(first, 4);
        QCOMPARE(margin, 0);
        qDeleteAll(steps);

        // Binding the same profile again keeps the edits; a stored step sets
        // every channel.
        d.setGrdView(p.doc.get());
        QCOMPARE(ui.combo("comboBox_chan")->currentIndex(), 0);
        // The box shows whole percent. A float such as 0.2 is not exact, so the expected text is
        // rounded: 0.2 gives 20, 0.5 gives 50 and 1.0 gives 100.
        for (float fraction : {0.2f, 0.5f, 1.0f}) {
            QProcessParam stored;
            auto *b = new ZeroOffParam;
            b->freq = 250;
            b->timeWnd = 40.f;
            b->ratio = fraction;
            stored.setType(StepType::Dewow);
            stored.setParam(b);
            d.setProcessParam(&stored);
            QCOMPARE(ui.combo("comboBox_ratio")->currentText(), QString::number(qRound(fraction * 100)));
            QCOMPARE(ui.edit("lineEdit_antfreq")->text(), QString("250"));
        }
    }

    void oneChannelHidesTheSelector()
    {
        QTemporaryDir dir;
        auto doc = openDoc(writeProfile(dir.path(), {"A"}, ProfileWriter(128, 50)), "A");
        MoveAveDialog d;
        d.setGrdView(doc.get());
        // The dialog is never shown, so isVisible would be false for every widget in it. isHidden
        // tells the ones hidden on purpose from those merely waiting for their parent.
        QVERIFY(Form{&d}.combo("comboBox_chan")->isHidden());
        QVERIFY(Form{&d}.get("label_chan")->isHidden());
        QVERIFY(!Form{&d}.button("pushButton_apply")->isHidden());
        const QList<QProcessParam *> steps = d.processParams();
        QCOMPARE(steps.size(), 1);
        qDeleteAll(steps);
    }

    void runningAverageSharesTheMethod()
    {
        TwoChannels p;
        MoveAveDialog d;
        d.setGrdView(p.doc.get());
        const Form ui{&d};
        QCOMPARE(ui.combo("comboBox_method")->currentIndex(), 0);
        QCOMPARE(ui.spin("spinBox_movewindow")->value(), 3);
        // The box stops at its maximum of 200, and 200 is what the step of channel 0 stores below.
        ui.spin("spinBox_movewindow")->setValue(500); // clamped by the range
        ui.combo("comboBox_method")->setCurrentIndex(1);
        ui.combo("comboBox_chan")->setCurrentIndex(1);
        // The method belongs to the dialog and the window to the channel: after the switch the
        // method is still entry 1, while the window is back at the default 3.
        QCOMPARE(ui.combo("comboBox_method")->currentIndex(), 1);
        QCOMPARE(ui.spin("spinBox_movewindow")->value(), 3);
        ui.spin("spinBox_movewindow")->setValue(7);
        QList<QProcessParam *> steps = d.processParams();
        QCOMPARE(stored(steps[0]), Le().i32(13).i32(1).i32(200).bytes);
        QCOMPARE(stored(steps[1]), Le().i32(13).i32(1).i32(7).bytes);
        qDeleteAll(steps);

        // A stored step sets every channel; an odd method reads as stacking.
        QProcessParam step;
        // The block is handed to the step by setParam and is not deleted here.
        auto *b = new MoveAveParam;
        b->method = 5;
        b->window = 9;
        step.setType(StepType::MoveAve);
        step.setParam(b);
        d.setProcessParam(&step);
        steps = d.processParams();
        // Method 5 is not one of the known ones and comes back as 1, while the window 9 is taken
        // as it is.
        QCOMPARE(stored(steps[0]), Le().i32(13).i32(1).i32(9).bytes);
        qDeleteAll(steps);
    }

    void backgroundRangesAndMethods()
    {
        // 300 traces of 256 samples. The range boxes count samples from 1, so the end box starts
        // at 256.
        TwoChannels p(300, 256);
        SubBkDialog d;
        d.setGrdView(p.doc.get());
        const Form ui{&d};
        QCOMPARE(d.windowTitle(), QString("背景消除 - L1-L2"));
        // The window has no meaning for the first method, so its box is off until the sliding
        // method is chosen.
        QVERIFY(!ui.spin("spinBox_movewindow")->isEnabled());
        QCOMPARE(ui.spin("spinBox_startpoint")->value(), 1);
        QCOMPARE(ui.spin("spinBox_endpoint")->value(), 256);

        // The two range boxes bound each other.
        ui.spin("spinBox_startpoint")->setValue(100);
        QCOMPARE(ui.spin("spinBox_endpoint")->minimum(), 100);
        ui.spin("spinBox_endpoint")->setValue(200);
        QCOMPARE(ui.spin("spinBox_startpoint")->maximum(), 200);
        // The end box stands at 200 and bounds this one, so 250 becomes 200. Start and end are now
        // the same sample, which the range check below depends on.
        ui.spin("spinBox_startpoint")->setValue(250);
        QCOMPARE(ui.spin("spinBox_startpoint")->value(), 200);

        ui.combo("comboBox_method")->setCurrentIndex(1);
        QVERIFY(ui.spin("spinBox_movewindow")->isEnabled());
        ui.spin("spinBox_movewindow")->setValue(64);
        QList<QProcessParam *> steps = d.processParams();
        QCOMPARE(steps.size(), 2);
        QCOMPARE(stored(steps[0]), Le().i32(12).i32(64).bytes);
        // Channel 1 gets the sliding method as well, since the method is shared, but keeps the
        // default window of 400.
        QCOMPARE(stored(steps[1]), Le().i32(12).i32(400).bytes);
        qint32 first = 0, margin = 0;
        // The step counts from 0 and gives the samples left out at the end: start 200 becomes
        // first 199, and end 200 of 256 leaves a margin of 56.
        steps[0]->sampleRange(first, margin);
        QCOMPARE(first, 199);
        QCOMPARE(margin, 56);
        steps[1]->sampleRange(first, margin);
        QCOMPARE(first, 4);
        QCOMPARE(margin, 0);
        qDeleteAll(steps);

        // Binding again, even to the same profile, restores the defaults.
        d.setGrdView(p.doc.get());
        QCOMPARE(ui.combo("comboBox_method")->currentIndex(), 0);
        QCOMPARE(ui.spin("spinBox_startpoint")->value(), 1);
        QCOMPARE(ui.spin("spinBox_movewindow")->value(), 400);
    }

    // Works out the mean trace from the raw file and compares it with the block of the
    // whole-profile method, so the expected values do not come from the dialog.
    void wholeMethodCarriesTheMeanTrace()
    {
        TwoChannels p(120, 128);
        SubBkDialog d;
        d.setGrdView(p.doc.get());
        QList<QProcessParam *> steps = d.processParams();
        QCOMPARE(steps.size(), 2);
        // The mean of every sample position over the file's traces.
        ProfileWriter w(128, 120);
        QVector<double> mean(128, 0.0);
        QVector<qint16> trace(128);
        const QByteArray all = readAll(p.files[0].absoluteFilePath());
        // The samples are 16 bit integers after a 1024 byte header, one trace after another, so
        // sample j of trace k is at k * 128 + j. The pointer reads into all, which must stay alive
        // and unchanged.
        const auto *samples = reinterpret_cast<const qint16 *>(all.constData() + 1024);
        for (int k = 0; k < 120; ++k)
            for (int j = 0; j < 128; ++j)
                mean[j] += samples[k * 128 + j];
        // The block has a fixed length of 8192 doubles, or 65536 bytes, whatever the trace length.
        // Positions from 128 on must be zero.
        Le expected;
        expected.i32(11);
        for (int j = 0; j < 8192; ++j)
            expected.f64(j < 128 ? mean[j] / 120.0 : 0.0);
        const QByteArray bytes = stored(steps[0]);
        QCOMPARE(bytes.size(), 4 + 65536);
        // The sums of 16 bit integers are exact in a double, so a single division by the trace
        // count gives the same bits and no tolerance is needed.
        QCOMPARE(bytes, expected.bytes);
        qDeleteAll(steps);
    }

    void meanOfAnUnreadableFileIsReportedNotApplied()
    {
        TwoChannels p(50, 128);
        SubBkDialog d;
        d.setGrdView(p.doc.get());
        // Only the second channel's file goes, and only after binding. The first could still be
        // averaged, yet the list must come back empty: a partial set of steps is not handed out.
        QFile::remove(p.files[1].absoluteFilePath());
        // Catches the messages of this test, so it has to exist before the call that raises one.
        Messages messages;
        QVERIFY(d.processParams().isEmpty());
        QCOMPARE(messages.texts, QStringList{"打开数据文件" + p.files[1].absoluteFilePath() + "失败！- 039"});
        // No preview is shown either.
        Form{&d}.button("pushButton_apply")->click();
        QVERIFY(!d.isPreviewing());
        QCOMPARE(Form{&d}.button("pushButton_apply")->text(), QString("预览"));
    }

    void previewThenRestore_data()
    {
        QTest::addColumn<int>("dialogKind");
        QTest::addColumn<int>("howRestored"); // 0 second click, 1 cancel, 2 close
        QTest::newRow("dewow, second click") << 0 << 0;
        QTest::newRow("background, cancel") << 1 << 1;
        QTest::newRow("running average, close") << 2 << 2;
    }
    // Each row pairs one dialog with one way out of the preview. All of them must bring back both
    // channels' images and the button text.
    void previewThenRestore()
    {
        QFETCH(int, dialogKind);
        QFETCH(int, howRestored);
        TwoChannels p(400, 256);
        const QByteArray file0 = readAll(p.files[0].absoluteFilePath());
        const QImage before0 = shown(p.doc.get(), 0), before1 = shown(p.doc.get(), 1);
        // Two null images compare equal, so without this check the comparisons after the undo
        // could pass with nothing drawn.
        QVERIFY(!before0.isNull());

        std::unique_ptr<ProcessDialog> d;
        if (dialogKind == 0)
            d.reset(new ZeroOffDialog);
        else if (dialogKind == 1)
            d.reset(new SubBkDialog);
        else
            d.reset(new MoveAveDialog);
        d->setGrdView(p.doc.get());
        // The wider average, 31 traces instead of 3, makes a change in the picture that is easy to
        // tell from the original.
        if (auto *m = qobject_cast<MoveAveDialog *>(d.get()))
            Form{m}.spin("spinBox_movewindow")->setValue(31);
        d->show();
        auto *apply = d->findChild<QPushButton *>("pushButton_apply");
        apply->click();
        QVERIFY(d->isPreviewing());
        QCOMPARE(apply->text(), QString("撤销"));
        QVERIFY(shown(p.doc.get(), 0) != before0);
        QVERIFY(shown(p.doc.get(), 1) != before1);

        if (howRestored == 0)
            apply->click();
        else if (howRestored == 1)
            d->findChild<QPushButton *>("pushButton_cancel")->click();
        else
            d->close();
        QVERIFY(!d->isPreviewing());
        QCOMPARE(apply->text(), QString("预览"));
        QCOMPARE(shown(p.doc.get(), 0), before0);
        QCOMPARE(shown(p.doc.get(), 1), before1);
        // The preview works on the display alone: the data file has the same bytes as before.
        QCOMPARE(readAll(p.files[0].absoluteFilePath()), file0);
    }

    void easyModePages()
    {
        TwoChannels p(100, 128);
        SubBkDialog d;
        // Easy mode, the flow and the channel are all set before the document is bound, so the
        // dialog knows where its traces come from when it loads.
        d.setEasyMode(true);
        FlowSource flow;
        flow.traces.fill(0, 100 * 128);
        for (int k = 0; k < 100; ++k)
            flow.traces[k * 128 + 10] = qint16(k); // mean 49.5 at sample 10
        d.setEasyProcessDialog(&flow);
        d.setChanIndex(0);
        d.setGrdView(p.doc.get());
        const Form ui{&d};
        for (QWidget *w : {static_cast<QWidget *>(ui.get("label_chan")), static_cast<QWidget *>(ui.combo("comboBox_chan")),
                           static_cast<QWidget *>(ui.button("pushButton_apply")), static_cast<QWidget *>(ui.button("pushButton_confirm")),
                           static_cast<QWidget *>(ui.button("pushButton_cancel"))})
            QVERIFY(w->isHidden());

        // Edits go to the page's channel.
        d.setChanIndex(1);
        d.showParams(1);
        ui.spin("spinBox_startpoint")->setValue(20);
        // Changing the page takes two calls: setChanIndex says where edits go and showParams fills
        // the boxes from that channel.
        d.setChanIndex(0);
        d.showParams(0);
        QCOMPARE(ui.spin("spinBox_startpoint")->value(), 1);

        // The mean comes from the flow's traces, through a file of our own
        // that is gone afterwards and never lies beside the data.
        QList<QProcessParam *> steps = d.processParams();
        QCOMPARE(steps.size(), 2);
        const auto *block = steps[0]->paramAs<SubBkParam>();
        QVERIFY(block);
        // Trace k holds k at sample 10, so the sum is 4950 over 100 traces, or 49.5. The
        // neighbouring sample stays 0.
        QCOMPARE(block->mean.at(10), 49.5);
        QCOMPARE(block->mean.at(11), 0.0);
        qDeleteAll(steps);
        // Subfolders and hidden files are searched too, so a leftover temporary file is found
        // wherever it lies under the data folder.
        QDirIterator it(p.dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            QVERIFY2(!it.next().contains("batch"), qPrintable(it.filePath()));

        // A private folder that cannot be made is told with why.
        QStringList told;
        const prompt::ScopedHandler answer([&](const prompt::Request &r) {
            told << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        // Makes creating a folder fail with a full disk. The fault is cleared right after the
        // call, before any check can return early and leave it set for later tests.
        writeio::setFault({writeio::Call::MakeFolder, 1, ENOSPC});
        steps = d.processParams();
        writeio::clearFault();
        QVERIFY(steps.isEmpty());
        // One message for the whole call, although there are two channels.
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().endsWith(QString::fromUtf8("失败！- 084\n在%1中创建临时文件夹失败！- 124\n")
                                           .arg(QDir::toNativeSeparators(QDir::tempPath()))
                                       + headercheck::writeProblem(ENOSPC)),
                 qPrintable(told.first()));
    }
};

MIRDALE_TEST(TestProcessDialogs)
#include "tst_processdialogs.moc"
