/*
 * Runs the main window's vocabulary and style editors and its mark editor through their dialogs,
 * with the answers scripted in advance. A test arms onNextModal with the clicks to make, then
 * calls the edit method or triggers the ribbon action that opens the dialog, and afterwards reads
 * the outcome back from the window. Colour, text and message prompts are answered by a scoped
 * prompt handler. The tests share one TempSettings object, cleared before each of them so that
 * values saved by one don't reach the next.
 */
#include "ShellTestSupport.h"
#include "support/TestRegistry.h"

#include "interpretation/InterpTestSupport.h"
#include "interpretation/MarkEditDialog.h"
#include "platform/Prompt.h"
#include "shell/MainWindow.h"
#include "core/Mark.h"
#include "document/GRDView.h"
#include "support/ProfileWriter.h"
#include "views/ViewHost.h"

#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <QComboBox>
#include <QListWidget>
#include <QTableWidget>
#include <QtTest>

using namespace interptest;

// The "自定义" editors of the main window: copies in, results kept only when
// accepted, and kept across a restart through the settings.
class TestInterpretationVocabulary : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;

private slots:
    void initTestCase() { settings = new TempSettings; }
    void cleanupTestCase() { delete settings; }
    void init() { settings->clear(); }

    void cancelledStyleKeepsTheColour()
    {
        MainWindow w;
        const QRgb before = w.exceptionStyle().frameColor;
        prompt::ScopedHandler colour([](const prompt::Request &) { return prompt::Reply{true, QColor(Qt::green)}; });
        // Armed before the edit call, because the dialog is worked while editExceptionStyle() is
        // still running. The colour is picked first and cancelled after, so a write straight to
        // the window instead of to a copy would show in the comparison.
        onNextModal([](QDialog *d) {
            clickChild(d, "pushButton_framecolor");
            clickChild(d, "pushButton_cancel");
        });
        w.editExceptionStyle();
        QCOMPARE(w.exceptionStyle().frameColor, before);
    }

    // The inner block is the first session, and its end destroys that window. The second
    // MainWindow has to get its values from the settings, which is why writeSettings() is called
    // before the block closes.
    void acceptedValuesSurviveARestart()
    {
        {
            MainWindow w;
            // Types: uncheck the first, add one after it.
            prompt::ScopedHandler answers([](const prompt::Request &r) {
                // One handler serves the four editors: a text prompt names the new type, a colour
                // prompt gives 0x123456, and other prompts are answered with Ok.
                if (r.kind == prompt::Kind::Text)
                    return prompt::Reply{true, QStringLiteral("渗水")};
                if (r.kind == prompt::Kind::Color)
                    return prompt::Reply{true, QColor(0x12, 0x34, 0x56)};
                return prompt::Reply{true, int(QMessageBox::Ok)};
            });
            onNextModal([](QDialog *d) {
                auto *list = d->findChild<QListWidget *>(QStringLiteral("listWidget_exctype"));
                list->item(0)->setCheckState(Qt::Unchecked);
                // Row 0 is made current because the new type goes in after the current row: it is
                // expected at index 1 and checked, while index 0 stays unchecked.
                list->setCurrentRow(0);
                clickChild(d, "pushButton_add");
                clickChild(d, "pushButton_confirm");
            });
            w.editExcTypes();
            onNextModal([](QDialog *d) {
                clickChild(d, "pushButton_add");
                clickChild(d, "pushButton_confirm");
            });
            w.editTargetTypes();
            onNextModal([](QDialog *d) {
                clickChild(d, "pushButton_framecolor");
                // Index 4 is the fifth entry; the restarted window is expected to report a frame
                // width of 5.
                d->findChild<QComboBox *>(QStringLiteral("comboBox_framewidth"))->setCurrentIndex(4);
                clickChild(d, "pushButton_confirm");
            });
            w.editExceptionStyle();
            onNextModal([](QDialog *d) {
                clickChild(d, "pushButton_color");
                clickChild(d, "pushButton_confirm");
            });
            w.editExplainStyle();
            w.writeSettings();
        }
        MainWindow w;
        QVariantList checks;
        const QStringList types = w.excTypes(checks);
        QCOMPARE(types.size(), 10);
        QCOMPARE(types.at(1), QStringLiteral("渗水"));
        QCOMPARE(checks.at(0).toBool(), false);
        QCOMPARE(checks.at(1).toBool(), true);
        QCOMPARE(w.targetTypes().size(), 6);
        QCOMPARE(w.targetTypes().last().name, QStringLiteral("自定义"));
        QCOMPARE(w.targetTypes().last().radius, qint16(10));
        QCOMPARE(w.targetTypes().first().word2, qint16(18));
        // The picked colour is opaque, so rgba() yields 0xff123456 and the comparison covers the
        // alpha byte too.
        QCOMPARE(w.exceptionStyle().frameColor, QColor(0x12, 0x34, 0x56).rgba());
        QCOMPARE(w.exceptionStyle().frameWidth, 5);
        QCOMPARE(w.explainStyle().titleColor, QColor(0x12, 0x34, 0x56).rgba());
    }

    void markInfoBindsTheActiveDocument()
    {
        // Declared before the window so that it is destroyed after it, which keeps the .grd files
        // on disk while the document is open.
        QTemporaryDir dir;
        ProfileWriter writer(64, 500);
        QList<QFileInfo> files;
        for (const char *name : {"M1", "M2"}) {
            const QString path = dir.path() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".grd");
            writer.write(path);
            files << QFileInfo(path);
        }
        MainWindow w;
        GRDView *doc = w.openGrdView(files, QStringLiteral("M1-M2"), false);
        QVERIFY(doc);
        FoundControl c = findRibbonControl(w.ribbonBar(), QStringLiteral("数据编辑"), QStringLiteral("编辑标记"),
                                           QStringLiteral("标记信息"));
        QVERIFY(c.action);
        c.action->trigger();
        MarkEditDialog *marks = w.markEditDialog();
        QVERIFY(marks->isVisible());
        QCOMPARE(marks->grdView(), doc);
        QCOMPARE(marks->windowTitle(), QStringLiteral("标记信息 - M1-M2"));
        auto *table = marks->findChild<QTableWidget *>(QStringLiteral("tableWidget_mark"));
        QCOMPARE(table->rowCount(), 0);

        // A mark set with the radargram's mark tool reaches the shown editor.
        doc->addMark(new Mark(41, 0));
        ViewHost::instance()->marksChanged(doc);
        QCOMPARE(table->rowCount(), 1);
        // The table counts from one: the mark made with 41 reads 42.
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("42"));

        // Closing the document hides the editor.
        w.findSubWindow(QStringLiteral("M1-M2"))->close();
        // Polled, since the editor may be hidden only after further events have been processed.
        QTRY_VERIFY(!marks->isVisible());
        QCOMPARE(marks->grdView(), nullptr);
    }

    void ribbonCommandsReachTheEditors()
    {
        MainWindow w;
        QVERIFY(w.markEditDialog());
        const char *const captions[] = {"异常类型", "异常样式", "目标类型", "说明样式"};
        const char *const titles[] = {"异常类型", "异常样式", "目标类型", "说明样式"};
        for (int i = 0; i < 4; ++i) {
            FoundControl c = findRibbonControl(w.ribbonBar(), QStringLiteral("系统"), QStringLiteral("自定义"),
                                               QString::fromUtf8(captions[i]));
            QVERIFY(c.action);
            QVERIFY(c.action->isEnabled());
            QString seen;
            // seen can be captured by reference because the handler runs inside trigger(). If no
            // dialog appears it stays empty and the title comparison fails.
            onNextModal([&seen](QDialog *d) {
                seen = d->windowTitle();
                clickChild(d, "pushButton_cancel");
            });
            c.action->trigger();
            QCOMPARE(seen, QString::fromUtf8(titles[i]));
        }
    }
};

MIRDALE_TEST(TestInterpretationVocabulary)
#include "tst_interpvocabulary.moc"
