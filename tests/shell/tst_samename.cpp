// Profiles of the same name from different folders (field folders repeat
// names such as LINE001) open as documents of their own.
#include "ShellTestSupport.h"
#include "support/ProfileWriter.h"
#include "support/TestRegistry.h"

#include "core/Exception.h"
#include "core/QProcessParam.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"
#include "shell/MainWindow.h"
#include "shell/MdiArea.h"
#include "shell/ObjectDock.h"

#include <QDir>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QtTest>

namespace {
// Answers every prompt with OK for as long as it lives and keeps the texts, so a test can show
// that nothing was asked. The handler holds this object's address, so an Answers has to stay where
// it was made. It is declared before the window to cover prompts up to the window's end.
struct Answers {
    QStringList messages;
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        messages << r.text;
        return prompt::Reply{true, int(QMessageBox::Ok)};
    }};
};

// LINE001.grd in `dir` (created), with the given header tag.
QList<QFileInfo> line001(const QString &dir, quint16 tag)
{
    QDir().mkpath(dir);
    ProfileWriter w(128, 60);
    // With tag 0 the window also opens a copy beside the profile, as fieldFilesAndTheirCopies
    // expects; the other cases use 3, which opens one document.
    w.header().setTag(tag);
    w.noise(2000);
    const QString path = dir + "/LINE001.grd";
    w.write(path);
    return {QFileInfo(path)};
}

QStringList tabs(MainWindow &w)
{
    QStringList titles;
    // Creation order is the order of opening and does not change when another document is
    // activated.
    for (QMdiSubWindow *s : w.mdiArea()->subWindowList(QMdiArea::CreationOrder))
        titles << s->windowTitle();
    return titles;
}

// Null when no window has the title or when it holds something other than a GRDView.
GRDView *doc(MainWindow &w, const QString &title)
{
    QMdiSubWindow *sub = w.findSubWindow(title);
    return sub ? qobject_cast<GRDView *>(sub->widget()) : nullptr;
}

QStringList topLevelTexts(ObjectDock *dock)
{
    QStringList out;
    for (int i = 0; i < dock->treeWidget()->topLevelItemCount(); ++i)
        out << dock->treeWidget()->topLevelItem(i)->text(0);
    return out;
}
} // namespace

class TestSameName : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;
    // Shared by the cases of the class, so each case writes under subfolders of its own: site,
    // field and proc.
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { settings = new TempSettings; }
    void cleanupTestCase() { delete settings; }
    // Runs before each case, so that the recent files of one do not turn up in the next.
    void init() { settings->clear(); }

    void twoFoldersTwoDocuments()
    {
        const QString a = m_dir.filePath("site1/LINE001.grd"), b = m_dir.filePath("site2/LINE001.grd");
        line001(m_dir.filePath("site1"), 3);
        line001(m_dir.filePath("site2"), 3);
        Answers answers;
        MainWindow w;
        w.openDataFiles({QFileInfo(a)}, false);
        w.openDataFiles({QFileInfo(b)}, false);
        QCOMPARE(tabs(w), (QStringList{"LINE001", "LINE001 (2)"}));
        QCOMPARE(doc(w, "LINE001")->filePath(0), a);
        QCOMPARE(doc(w, "LINE001 (2)")->filePath(0), b);
        QCOMPARE(w.mdiArea()->activeSubWindow(), w.findSubWindow("LINE001 (2)"));
        // Outputs are still named after the profile.
        QCOMPARE(doc(w, "LINE001 (2)")->profileName(), QStringLiteral("LINE001"));

        // The same file by another spelling activates its document.
        w.openDataFiles({QFileInfo(m_dir.filePath("site2/../site1/./LINE001.grd"))}, false);
        // The path leads through site2 back to site1, so the match has to be made on the resolved
        // path and not on its text.
        QCOMPARE(tabs(w), (QStringList{"LINE001", "LINE001 (2)"}));
        QCOMPARE(w.mdiArea()->activeSubWindow(), w.findSubWindow("LINE001"));

        // The recent files keep both.
        QScopedPointer<QSettings> s(TempSettings::open());
        const QStringList recent = s->value("recentFileList").toStringList();
        QVERIFY2(recent.contains(a) && recent.contains(b), qPrintable(recent.join('\n')));

        // Each document has its own entries in the docks; closing one leaves
        // the other's.
        doc(w, "LINE001")->addExc(new Exception(QRectF(5, 5, 10, 10)), 0);
        doc(w, "LINE001 (2)")->addExc(new Exception(QRectF(20, 5, 10, 10)), 0);
        QCOMPARE(topLevelTexts(w.anomalyDock()), (QStringList{"LINE001", "LINE001 (2)"}));
        QCOMPARE(w.anomalyDock()->profileItem("LINE001")->childCount(), 1);
        w.fileClose("LINE001 (2)");
        QTRY_COMPARE(tabs(w), QStringList{"LINE001"});
        QCOMPARE(topLevelTexts(w.anomalyDock()), QStringList{"LINE001"});

        // A third folder takes the first free number.
        line001(m_dir.filePath("site3"), 3);
        // Closing freed (2), so site3 gets it, and site2's profile, opened again, becomes (3): its
        // former number is not kept for it.
        w.openDataFiles(line001(m_dir.filePath("site3"), 3), false);
        w.openDataFiles({QFileInfo(b)}, false);
        QCOMPARE(tabs(w), (QStringList{"LINE001", "LINE001 (2)", "LINE001 (3)"}));
        QCOMPARE(doc(w, "LINE001 (3)")->filePath(0), b);
        QVERIFY(answers.messages.isEmpty());
    }

    // Field files: each folder's copies open after its field files.
    void fieldFilesAndTheirCopies()
    {
        const auto one = line001(m_dir.filePath("field1"), 0), two = line001(m_dir.filePath("field2"), 0);
        Answers answers;
        MainWindow w;
        w.openDataFiles(one, false);
        // The copy opens after its field file, and waiting for it here fixes the tab order
        // compared below.
        QTRY_COMPARE(tabs(w), (QStringList{"LINE001", "LINE001-P"}));
        w.openDataFiles(two, false);
        QTRY_COMPARE(tabs(w), (QStringList{"LINE001", "LINE001-P", "LINE001 (2)", "LINE001-P (2)"}));
        // The number goes on the tab title, while the copy's file, in the proc folder of its own
        // site, keeps the plain name.
        QCOMPARE(doc(w, "LINE001-P (2)")->filePath(0), m_dir.filePath("field2/proc/LINE001-P.grd"));
        QVERIFY(answers.messages.isEmpty());
    }

    // Processing a profile while another folder's result of the same name is
    // open makes and opens the new result.
    void processingBesideAnOpenNamesake()
    {
        const auto one = line001(m_dir.filePath("proc1"), 3), two = line001(m_dir.filePath("proc2"), 3);
        Answers answers;
        MainWindow w;
        w.openDataFiles(one, false);
        // Builds one moving-average step with a window of 3, for channel 0 and the view's full
        // scan count. A new one is made at each call, since it carries the path of its own source
        // file.
        const auto step = [](GRDView *view) {
            auto *s = new QProcessParam;
            s->setType(StepType::MoveAve);
            s->setFilePath(view->filePath(0));
            s->setChan(0);
            s->setScanNum(view->scanCount(0));
            auto *p = new MoveAveParam;
            p->window = 3;
            s->setParam(p);
            return s;
        };
        doc(w, "LINE001")->applyProcess({step(doc(w, "LINE001"))});
        QTRY_COMPARE_WITH_TIMEOUT(tabs(w).size(), 2, 20000);
        // The full title is read from the tab and just its start is fixed here; the second result
        // must repeat it with (2).
        const QString result = tabs(w).at(1);
        QVERIFY(result.startsWith("LINE001-P"));
        w.openDataFiles(two, false);
        doc(w, "LINE001 (2)")->applyProcess({step(doc(w, "LINE001 (2)"))});
        QTRY_COMPARE_WITH_TIMEOUT(tabs(w), (QStringList{"LINE001", result, "LINE001 (2)", result + " (2)"}), 20000);
        const QFileInfo out(doc(w, result + " (2)")->filePath(0));
        // The result lies beside its own source, not beside the namesake processed first.
        QCOMPARE(out.path(), m_dir.filePath("proc2"));
        // Both jobs finish before the window closes.
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(out.filePath()).size(), two.first().size(), 20000);
        // A result as long as its source counts as fully written. The QFileInfo is made anew at
        // each retry, because one object may keep the size it read first.
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(doc(w, result)->filePath(0)).size(), one.first().size(), 20000);
        QVERIFY2(answers.messages.isEmpty(), qPrintable(answers.messages.join('\n')));
    }
};

MIRDALE_TEST(TestSameName)
#include "tst_samename.moc"
