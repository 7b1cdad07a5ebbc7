// End-to-end run of the reports in the main window on a real display, with
// screenshots. Runs only when MIRDALE_E2E_SHOTS names the screenshot folder
// (scripts/e2e_reports.sh starts it under Xvfb); file dialogs are answered,
// the report dialogs are shown and driven through their widgets.
#include "support/Settle.h"
#include "support/TestRegistry.h"
#include "support/XlsxReader.h"

#include "document/DocTestSupport.h"
#include "reports/ReportTestSupport.h"

#include "core/Exception.h"
#include "core/HeaderCheck.h"
#include "core/Target.h"
#include "document/ChannelFileKeys.h"
#include "interpretation/ExceptioListDialog.h"
#include "platform/Desktop.h"
#include "reports/LayerReportDialog.h"
#include "reports/RPLOptDialog.h"
#include "reports/TargetListOptDialog.h"
#include "shell/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

// One long slot drives a single main window, and its steps build on each other: the profile,
// layer, anomalies and targets made at the start feed every export, and the files of earlier steps
// are copied out near the end. The steps talk to the prompt handler through shared state, so a
// step sets the answer, and the name of a box picture if it wants one, before the call or click
// that asks.
class TestReportsOnScreen : public QObject {
    Q_OBJECT

    QString m_shots;
    // QTemporaryDir deletes its folder when the test object goes, so whatever should outlive the
    // run has to be copied to the screenshot folder first.
    QTemporaryDir m_dir;
    // Texts of the prompts that are neither a file or folder choice nor a question, in the order
    // they came. The list is compared whole, so it is cleared before a step whose messages are
    // checked separately.
    QStringList m_messages;
    QStringList m_opened;
    QString m_boxShot; // the next message is shown in a box and saved under this name

    // The message as the user reads it: a box titled as asked, saved, closed.
    void showMessage(const prompt::Request &r)
    {
        // The name is taken and cleared before the box runs, so it serves one message only; a
        // later message is recorded without a box unless a new name is set.
        const QString name = m_boxShot;
        m_boxShot.clear();
        QMessageBox box(QMessageBox::Information, r.title, r.text, QMessageBox::Ok);
        // The timer is started before exec(), which blocks until the box closes, and fires inside
        // its event loop. With the box as context object, the callback cannot run once the box is
        // gone.
        QTimer::singleShot(300, &box, [this, &box, name] {
            shot(name);
            box.accept();
        });
        box.exec();
    }

    // Saves the whole screen under the given file name, extension included, after waiting for the
    // visible top-level windows. A window that is not exposed in time gives a warning and the
    // picture is still taken.
    void shot(const QString &name)
    {
        // Every window shown is on the screen and drawn.
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->isVisible() && !QTest::qWaitForWindowExposed(t))
                qWarning("%s is not exposed", t->metaObject()->className());
        settle::idle();
        // Window 0 stands for the whole screen, so dialogs and message boxes lying over the main
        // window are in the picture too.
        QGuiApplication::primaryScreen()->grabWindow(0).save(m_shots + QLatin1Char('/') + name);
    }

    template <typename T> static T *child(QWidget *d, const char *name)
    {
        // findChild searches the whole tree below the dialog by object name. A renamed widget ends
        // the program at qFatal with the missing name, so callers use the result without a null
        // check.
        T *c = d->findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("no widget %s", name);
        return c;
    }

private slots:
    void initTestCase()
    {
        m_shots = qEnvironmentVariable("MIRDALE_E2E_SHOTS");
        // A skip in initTestCase skips the test slots of the class as well, so without a folder
        // name no window is opened.
        if (m_shots.isEmpty())
            QSKIP("set MIRDALE_E2E_SHOTS to run on a display");
        QDir().mkpath(m_shots);
        QVERIFY(m_dir.isValid());
    }

    void reportsFromTheWindow()
    {
        // Records the path and reports success, so the exports believe the file was opened while
        // no outside program starts.
        desktop::setCheckedOpener([this](const QString &p) { m_opened << p; return true; });
        // The handler holds this by reference: one handler serves the whole run, and each step
        // only changes the path that the next file or folder prompt returns.
        QString answer;
        QStringList questions;
        prompt::ScopedHandler h([&](const prompt::Request &r) {
            switch (r.kind) {
            case prompt::Kind::SaveFile:
            case prompt::Kind::OpenFile:
            case prompt::Kind::Directory: return prompt::Reply{true, answer};
            // Questions get a yes so that the run would not stop at one, but their texts are kept;
            // the last check demands that there were none.
            case prompt::Kind::Question: questions << r.text; return prompt::Reply{true, int(QMessageBox::Yes)};
            default:
                m_messages << r.text;
                if (!m_boxShot.isEmpty())
                    showMessage(r);
                return prompt::Reply{true, int(QMessageBox::Ok)};
            }
        });

        // A two-channel profile with an interface, rebar hyperbolas and a track.
        ProfileWriter w(512, 1000);
        w.noise(300).reflector({150, 0.02, 9000});
        // Nine hyperbolas, at traces 100 to 900. The targets added further down sit at the same
        // traces and at the same height, 80.
        for (int t = 100; t < 1000; t += 100)
            w.diffractor({double(t), 80, 12000});
        w.header().setPegRange(1, 0.f, 1, 100.f, 10);
        const QString dir = m_dir.path();
        const auto files = doctest::writeProfile(dir, {QStringLiteral("demo-1"), QStringLiteral("demo-2")}, w);
        // The track has 1000 points, as many as the profile has traces.
        for (const QString &n : {QStringLiteral("demo-1"), QStringLiteral("demo-2")})
            writeIdxFile(dir + QLatin1Char('/') + n + QStringLiteral(".idx"), straightTrack(1000));

        MainWindow mw;
        mw.show();
        GRDView *doc = mw.openGrdView(files, QStringLiteral("demo"), false);
        QVERIFY(doc);
        QVERIFY(QTest::qWaitForWindowExposed(&mw));
        QVERIFY(settle::idle(&mw));

        // The interface as a picked layer with thicknesses; anomalies; targets.
        Layer *layer = reporttest::addThickLayer(doc, tr("第1层"), 1000, [](int i) { return int(150 + 0.02 * i); });
        doc->setPegRange(1, 0.f, 1, 100.f, 10);
        layer->select();
        // The left edges are 200, 450 and 700, each rectangle 80 wide, so the three do not overlap
        // and stay within the 1000 traces. The middle one has a type of its own, which gives the
        // first file two types.
        for (int i = 0; i < 3; ++i) {
            auto *e = new Exception(QRectF(200 + 250 * i, 60, 80, 120));
            e->setTypeName(i == 1 ? QStringLiteral("管线") : QStringLiteral("脱空"));
            doc->appendExc(e, 0);
            doc->calcExcPos(e, 0);
        }
        // The second file's one anomaly: both files have positions to export.
        auto *second = new Exception(QRectF(500, 60, 80, 120));
        second->setTypeName(QStringLiteral("空洞"));
        doc->appendExc(second, 1);
        for (int t = 100; t < 1000; t += 100) {
            auto *target = new Target;
            target->setPos(t, 80);
            target->setTypeName(QStringLiteral("钢筋"));
            doc->appendTarget(target, 0);
            doc->calcTargetPos(target, 0);
        }
        doc->repaintViews();

        // Thickness report dialog with two design segments typed in the panel.
        doc->showLayerReport();
        LayerReportDialog *d = mw.layerReportDialog();
        QVERIFY(d->isVisible());
        QVERIFY(!d->isSegPanelVisible());
        shot(QStringLiteral("reports-1a-thickness-dialog-closed.png"));
        child<QPushButton>(d, "pushButton_segdesignthick")->click();
        const struct {
            double begin, end;
            int design;
        } segs[2] = {{10, 30, 320}, {50, 80, 280}};
        for (const auto &s : segs) {
            child<QSpinBox>(d, "spinBox_beginpeg2")->setValue(1);
            child<QDoubleSpinBox>(d, "doubleSpinBox_beginpegadd2")->setValue(s.begin);
            child<QSpinBox>(d, "spinBox_endpeg2")->setValue(1);
            child<QDoubleSpinBox>(d, "doubleSpinBox_endpegadd2")->setValue(s.end);
            child<QSpinBox>(d, "spinBox_designthick2")->setValue(s.design);
            child<QPushButton>(d, "pushButton_insert")->click();
        }
        auto *table = child<QTableWidget>(d, "tableWidget_segdesignthick");
        // Two separate segments inside the range 0 to 100 cut it into five stretches: 0 to 10, 10
        // to 30, 30 to 50, 50 to 80 and 80 to 100. The design segments are therefore rows 1 and 3,
        // the ones ticked below.
        QCOMPARE(table->rowCount(), 5);
        shot(QStringLiteral("reports-1-thickness-dialog.png"));

        // Segment file out and back in.
        answer = dir + QStringLiteral("/segments.txt");
        child<QPushButton>(d, "pushButton_export")->click();
        // One line for each segment typed in, and none for the gaps between them.
        QCOMPARE(readAll(answer).count('\n'), 2);
        // Emptied first, so the two segments counted after the import can only have come from the
        // file.
        d->clearSegments();
        child<QPushButton>(d, "pushButton_import")->click();
        QCOMPARE(d->designSegments().size(), 2);
        QCOMPARE(table->rowCount(), 5);

        // Segment report of the two design segments.
        table->cellWidget(1, 4)->findChild<QCheckBox *>()->setChecked(true);
        table->cellWidget(3, 4)->findChild<QCheckBox *>()->setChecked(true);
        child<QSpinBox>(d, "spinBox_evallength")->setValue(10);
        answer = dir + QStringLiteral("/demo-第1层-分段.xlsx");
        child<QPushButton>(d, "pushButton_segreport")->click();
        // value(0) gives an empty string when nothing was opened, so a missing call fails the
        // comparison instead of reading past the end of the list.
        QCOMPARE(m_opened.value(0), answer);
        XlsxReader x;
        QVERIFY(x.load(answer));
        shot(QStringLiteral("reports-2-after-segment-report.png"));

        // Target list and rebar check through their option dialogs.
        const auto confirmLater = [this](QDialog *dialog, const QString &name) {
            QTimer::singleShot(300, dialog, [this, dialog, name] {
                shot(name);
                child<QPushButton>(dialog, "pushButton_confirm")->click();
            });
        };
        answer = dir + QStringLiteral("/targets.xlsx");
        confirmLater(mw.targetListOptDialog(), QStringLiteral("reports-3-target-options.png"));
        mw.exportTargetListReport(doc, {QStringLiteral("demo-1")});
        QVERIFY(x.load(answer));
        QCOMPARE(x.lastRow(), 13); // 9 targets, then the depth note
        answer = dir + QStringLiteral("/rebar.xlsx");
        confirmLater(mw.rplOptDialog(), QStringLiteral("reports-4-rebar-options.png"));
        mw.exportRPLReport(doc, {QStringLiteral("demo-1")});
        QVERIFY(x.load(answer));
        QCOMPARE(x.text(15, 1), QStringLiteral("合格率"));

        // Anomaly table, CSV and KML of both files; per-point thickness.
        answer = dir + QStringLiteral("/out");
        QDir().mkpath(answer);
        // From the anomaly list, all channels.
        ExceptioListDialog list(&mw);
        list.setGrdView(doc, channelFileKeys(doc->fileList()));
        list.show();
        // The two files take entries 0 and 1; entry 2 stands for all channels.
        child<QComboBox>(&list, "comboBox_chan")->setCurrentIndex(2);
        shot(QStringLiteral("reports-5-anomaly-list.png"));
        for (const char *b : {"pushButton_reportforms", "pushButton_coor", "pushButton_kml"})
            child<QPushButton>(&list, b)->click();
        // Hidden so that it does not cover the main window in the later pictures.
        list.hide();
        for (const QString &f : {QStringLiteral("demo-1-异常报表.xlsx"), QStringLiteral("demo-2-异常报表.xlsx"),
                                 QStringLiteral("demo-1-位置列表.csv"), QStringLiteral("demo-1-异常.kml")})
            QVERIFY2(QFile::exists(answer + QLatin1Char('/') + f), qPrintable(f));
        QVERIFY(x.load(answer + QStringLiteral("/demo-1-异常报表.xlsx")));
        QCOMPARE(x.lastColumn(2), 11);
        answer = dir + QStringLiteral("/thick.xlsx");
        doc->exportLayerThick();
        QVERIFY(x.load(answer));
        // Four messages for the whole run so far: the segment file, then the three buttons of the
        // anomaly list in click order. The segment report, target list, rebar check and point
        // thickness add none when they succeed.
        QCOMPARE(m_messages, (QStringList{QStringLiteral("导出分段设计值成功！"), QStringLiteral("导出异常报表成功！"),
                                          QStringLiteral("导出异常坐标成功！"), QStringLiteral("导出KML文件成功！")}));
        shot(QStringLiteral("reports-6-window-after-exports.png"));

        // Failures as they are read: the first file's KML and report names
        // are taken by folders; the second file's are still written, and
        // the message names both.
        const QString fail = dir + QStringLiteral("/fail");
        answer = fail;
        // A folder under the file's own name makes opening it for writing fail with EISDIR,
        // whatever rights the user running the test has.
        QDir().mkpath(fail + QStringLiteral("/demo-1-异常.kml"));
        QDir().mkpath(fail + QStringLiteral("/demo-1-异常报告.docx"));
        m_messages.clear();
        m_boxShot = QStringLiteral("reports-7-kml-failure.png");
        doc->exportExcKml(channelFileKeys(doc->fileList()));
        QCOMPARE(m_messages, QStringList{QStringLiteral("创建KML文件") + fail + QStringLiteral("/demo-1-异常.kml失败！- 090\n")
                                         + headercheck::writeProblem(EISDIR) + QStringLiteral("\n已写入: ") + fail
                                         + QStringLiteral("/demo-2-异常.kml")});
        m_messages.clear();
        m_opened.clear();
        m_boxShot = QStringLiteral("reports-8-report-failure.png");
        doc->exportExcReport(channelFileKeys(doc->fileList()));
        // Waits for the message instead of expecting it at once, so the report may finish after
        // the call has returned.
        QTRY_COMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains(QStringLiteral("- 092\n") + headercheck::writeProblem(EISDIR))
                     && m_messages.first().endsWith(QStringLiteral("已写入的报告: ") + fail
                                                    + QStringLiteral("/demo-2-异常报告.docx")),
                 qPrintable(m_messages.first()));
        // Only the report that was written is opened, not the one that failed.
        QCOMPARE(m_opened, QStringList{fail + QStringLiteral("/demo-2-异常报告.docx")});
        // The workbooks beside the screenshots, to be looked at.
        const QString books = m_shots + QStringLiteral("/workbooks");
        // Copies of an earlier run are removed first, because QFile::copy does not overwrite and
        // returns false when the target exists.
        QDir(books).removeRecursively();
        QDir().mkpath(books);
        const QStringList written{dir + QStringLiteral("/demo-第1层-分段.xlsx"), dir + QStringLiteral("/targets.xlsx"),
                                  dir + QStringLiteral("/rebar.xlsx"), dir + QStringLiteral("/out/demo-1-异常报表.xlsx"),
                                  dir + QStringLiteral("/out/demo-1-异常.kml"), dir + QStringLiteral("/out/demo-1-位置列表.csv")};
        for (const QString &f : written)
            QVERIFY(QFile::copy(f, books + QLatin1Char('/') + QFileInfo(f).fileName()));

        // A desktop with no program for workbooks (a display without
        // xdg-open has none; elsewhere one that takes nothing stands in):
        // each workbook says where it was written.
        const bool viewer = !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
        desktop::setCheckedOpener(viewer ? desktop::CheckedOpener([](const QString &) { return false; }) : nullptr);
        const QString unshown = dir + QStringLiteral("/unshown");
        QDir().mkpath(unshown);
        QStringList expected;
        // Prepares one export: the path to answer with, the message expected for it and the
        // picture of its box. It must run right before its export, since the next call replaces
        // the answer and the picture name.
        const auto written111 = [&](const QString &name, const QString &shotName) {
            answer = unshown + QLatin1Char('/') + name;
            expected << QStringLiteral("未能启动打开报告的程序！- 111\n已写入的报告: ") + QDir::toNativeSeparators(answer);
            m_boxShot = shotName;
        };
        m_messages.clear();
        written111(QStringLiteral("targets.xlsx"), QStringLiteral("reports-9a-target-list-no-program.png"));
        confirmLater(mw.targetListOptDialog(), QStringLiteral("reports-9-target-options.png"));
        mw.exportTargetListReport(doc, {QStringLiteral("demo-1")});
        written111(QStringLiteral("rebar.xlsx"), QStringLiteral("reports-9b-rebar-no-program.png"));
        confirmLater(mw.rplOptDialog(), QStringLiteral("reports-9-rebar-options.png"));
        mw.exportRPLReport(doc, {QStringLiteral("demo-1")});
        written111(QStringLiteral("thick.xlsx"), QStringLiteral("reports-9c-point-thickness-no-program.png"));
        doc->exportLayerThick();
        doc->showLayerReport();
        d = mw.layerReportDialog();
        QVERIFY(d->isVisible());
        child<QSpinBox>(d, "spinBox_evallength")->setValue(10);
        written111(QStringLiteral("report.xlsx"), QStringLiteral("reports-9d-thickness-report-no-program.png"));
        child<QPushButton>(d, "pushButton_report")->click();
        // Four exports, one message each, in the order they were prepared.
        QCOMPARE(m_messages, expected);
        // The workbooks must be complete and readable even though no program showed them.
        for (const QString &f : {QStringLiteral("targets.xlsx"), QStringLiteral("rebar.xlsx"), QStringLiteral("thick.xlsx"),
                                 QStringLiteral("report.xlsx")})
            QVERIFY2(x.load(unshown + QLatin1Char('/') + f), qPrintable(f));
        // Drops the test's opener, so it does not stay in force for code that runs later in the
        // same process.
        desktop::setCheckedOpener(nullptr);
        QCOMPARE(questions, QStringList()); // every file new: nothing to replace
    }
};

MIRDALE_TEST(TestReportsOnScreen)
#include "tst_reportsonscreen.moc"
