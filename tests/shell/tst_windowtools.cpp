/*
 * Checks what MainWindow does outside its documents: starting system programs, saving captures and
 * showing the about box. Programs are small shell scripts written to a temporary folder, which
 * leave a file beside themselves as proof that they ran. PromptLog records the file dialogs and
 * messages and supplies the file name for a save, so no test waits for a user. PATH, the settings
 * and the signal disposition belong to the whole process, so each test that changes one relies on
 * its being put back before the next.
 */
#include "core/HeaderCheck.h"
#include "DocumentFixture.h"
#include "ShellTestSupport.h"
#include "support/ProcessGuards.h"
#include "support/TestRegistry.h"

#include "platform/FileSizeLimit.h"
#include "shell/MyAboutDialog.h"
#include "shell/ProgramSettings.h"

#include <cerrno>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>

// System programs, captures saved as pictures, and the about box.
class TestWindowTools : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;
    std::unique_ptr<ScopedEnv> m_path; // PATH as the run found it

    // A failed QVERIFY in here returns from this helper only; the calling test goes on and fails
    // later for want of the program.
    static void writeProgram(const QString &path)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // $0 is the path of the script, so pinta creates pinta.started. The script uses only shell
        // built-ins and therefore still works when PATH holds nothing but the temporary folder.
        f.write("#!/bin/sh\n: > \"$0.started\"\n");
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
    }

private slots:
    void initTestCase()
    {
        settings = new TempSettings;
        m_path.reset(new ScopedEnv("PATH"));
    }
    void cleanupTestCase()
    {
        m_path.reset();
        delete settings;
    }
    // Qt Test calls this after every test function, failed ones included, so a test may overwrite
    // PATH without restoring it.
    void cleanup() { m_path->restore(); }

    void programsAreFoundOnThePath()
    {
        QTemporaryDir bin;
        writeProgram(bin.path() + "/pinta");  // the second paint program
        writeProgram(bin.path() + "/xcalc");
        // Replaces PATH instead of extending it, so programs installed on the machine cannot be
        // found and the missing editor below is certain.
        qputenv("PATH", bin.path().toLocal8Bit());
        MainWindow w;
        PromptLog log;
        QCOMPARE(MainWindow::programPath(0), bin.path() + "/pinta");
        w.startProgram(0);
        // The program is a separate process, so its marker file appears some time after
        // startProgram returns.
        QTRY_VERIFY(QFile::exists(bin.path() + "/pinta.started"));
        w.startProgram(2);
        QTRY_VERIFY(QFile::exists(bin.path() + "/xcalc.started"));
        QVERIFY(log.requests.isEmpty());

        // No text editor anywhere: the user is told.
        w.startProgram(1);
        QCOMPARE(log.texts(), QStringList{"未找到记事本程序，请在设置中指定！"});

        // An empty PATH finds nothing either.
        qputenv("PATH", "");
        w.startProgram(0);
        QCOMPARE(log.texts().last(), QString("未找到画图程序，请在设置中指定！"));
    }

    void aSettingChoosesTheProgram()
    {
        QTemporaryDir bin;
        writeProgram(bin.path() + "/my-editor");
        QScopedPointer<QSettings> s(TempSettings::open());
        s->setValue("notepadProgram", bin.path() + "/my-editor");
        // Writes the value out, so that other QSettings objects on the same file can read it.
        s->sync();
        MainWindow w;
        PromptLog log;
        w.startProgram(1);
        QTRY_VERIFY(QFile::exists(bin.path() + "/my-editor.started"));
        // A chosen program that does not exist ends in the message; PATH is left as it was, and no
        // editor found there may step in.
        s->setValue("notepadProgram", bin.path() + "/gone");
        s->sync();
        w.startProgram(1);
        QCOMPARE(log.texts(), QStringList{"未找到记事本程序，请在设置中指定！"});
        // The settings file is shared by all tests of this class, so the key must not stay behind.
        s->remove("notepadProgram");
    }

    // The program outlives a write past a file-size limit; the programs it
    // starts do not inherit that: they start with the default disposition,
    // as from a shell. The program started by a ribbon command writes the
    // ignored signals of its own status beside itself.
    void startedProgramsGetTheDefaultFileSizeSignal()
    {
        struct sigaction before = {};
        sigaction(SIGXFSZ, nullptr, &before);
        filesizelimit::survive(); // as at start-up
        // The disposition is process-wide. The guard restores it on every way out, including the
        // early return of a failed check.
        const auto restore = qScopeGuard([&] { sigaction(SIGXFSZ, &before, nullptr); });

        QTemporaryDir bin;
        const QString program = bin.path() + "/my-paint";
        {
            QFile f(program);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The shell itself opens /proc/self/status, so it reads its own signal masks. The
            // value goes to a .tmp file that is then renamed, so the test never reads a
            // half-written .sigign.
            f.write("#!/bin/sh\n"
                    "while read -r key value; do\n"
                    "  [ \"$key\" = SigIgn: ] && echo \"$value\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.sigign\"\n"
                    "done < /proc/self/status\n");
            f.close();
            f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
        }
        QScopedPointer<QSettings> s(TempSettings::open());
        s->setValue("paintProgram", program);
        s->sync();
        PromptLog log;
        MainWindow w;
        w.startProgram(programs::Paint);
        // Removed before the checks, so a failing one cannot leave the setting to later tests.
        s->remove("paintProgram");
        const QString written = program + ".sigign";
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(written), 10000);
        bool ok = false;
        const qulonglong ignored = readAll(written).trimmed().toULongLong(&ok, 16);
        QVERIFY2(ok, readAll(written).constData());
        // The mask is hexadecimal, with signal n at bit n - 1. Where SIGXFSZ is 25, ignoring it
        // would set bit 24, and 1000000 would give 1 here; 0 means the signal is not ignored.
        QCOMPARE((ignored >> (SIGXFSZ - 1)) & 1, 0ull);
        QVERIFY(log.requests.isEmpty());
    }

    void windowCaptureIsSavedWhole()
    {
        QTemporaryDir dir;
        MainWindow w;
        w.resize(640, 480);
        PromptLog log;
        log.saveAnswer = dir.path() + "/shot.png";
        w.captureMainWindow();
        QCOMPARE(log.requests.size(), 1);
        // Without a document there is no folder to suggest, only the bare file name.
        QCOMPARE(log.requests[0].dir, QString("无标题.jpg"));
        QCOMPARE(log.requests[0].filter, QString("JPG图像 (*.jpg);;PNG图像 (*.png);;BMP图像 (*.bmp)"));
        QImage shot(log.saveAnswer);
        QVERIFY(!shot.isNull());
        QCOMPARE(shot.size(), w.grab().size());

        // A region capture goes the same way, as the suffix says.
        log.saveAnswer = dir.path() + "/region.bmp";
        QPixmap region(30, 20);
        region.fill(Qt::green);
        w.onCompleteCature(region);
        // An exact colour can be compared because BMP is lossless; JPG could shift it.
        QCOMPARE(QImage(log.saveAnswer).pixel(3, 3), QColor(Qt::green).rgb());

        // A name without an offered type's extension gets the chosen type's.
        log.saveAnswer = dir.path() + "/shot.xyz";
        w.onCompleteCature(region);
        // The extension is appended, not exchanged: shot.xyz becomes shot.xyz.jpg.
        QCOMPARE(QImage(dir.path() + "/shot.xyz.jpg").size(), region.size());
        QVERIFY(!QFile::exists(log.saveAnswer));

        // A failed save is reported and leaves the earlier picture alone.
        const QByteArray before = readAll(dir.path() + "/shot.png");
        log.saveAnswer = dir.path() + "/missing/shot.png";
        w.onCompleteCature(region);
        QCOMPARE(log.texts().last(), QString("保存截图%1失败！- 114\n").arg(log.saveAnswer) + headercheck::writeProblem(ENOENT));
        QCOMPARE(readAll(dir.path() + "/shot.png"), before);

        // Cancelled: nothing is saved, nothing is said.
        const int asked = log.requests.size();
        // An empty answer stands for a cancelled dialog. The count then grows by one, for the
        // dialog itself; an error message would add another.
        log.saveAnswer.clear();
        w.onCompleteCature(region);
        QCOMPARE(log.requests.size(), asked + 1);
    }

    void captureFoldersOfDocuments()
    {
        QTemporaryDir project;
        const QString data = project.path() + "/雷达数据";
        QDir().mkpath(data);
        MainWindow w;
        PromptLog log;
        GRDView *doc = openProfile(w, data, "A");
        QVERIFY(doc);
        w.captureMainWindow(); // not from a project: the data folder
        QCOMPARE(log.requests.last().dir, data + "/无标题.jpg");

        doc->setFromProject(true); // no image folder: the data folder again
        w.captureMainWindow();
        QCOMPARE(log.requests.last().dir, data + "/无标题.jpg");

        // The image folder lies beside the data folder, not in it. It is created after the
        // document was opened, so it has to be looked up at each capture.
        QDir().mkpath(project.path() + "/图形图像");
        w.captureMainWindow(); // the project's image folder
        QCOMPARE(log.requests.last().dir, project.path() + "/图形图像/无标题.jpg");
        w.onCompleteCature(QPixmap(4, 4)); // a region: the document's own folder
        QCOMPARE(log.requests.last().dir, data + "/无标题.jpg");
    }

    void aboutBox()
    {
        MyAboutDialog about;
        QCOMPARE(about.windowTitle(), QString("关于Mirdale"));
        QCOMPARE(about.objectName(), QString("MyAboutDialog"));
        QCOMPARE(about.versionLabel()->text(), QString("V1.2.2"));
        QVERIFY(about.nameLabel()->text().endsWith("（Mirdale）"));
        QVERIFY(about.rightsLabel()->text().contains("Vesk"));
        QVERIFY(about.linkLabel()->text().contains("https://www.example.com/"));
        QVERIFY(about.linkLabel()->openExternalLinks());
        QVERIFY(about.linkLabel()->textInteractionFlags() & Qt::LinksAccessibleByKeyboard);
        QCOMPARE(about.windowFlags() & Qt::WindowContextHelpButtonHint, Qt::WindowFlags());
        QCOMPARE(about.font().family(), QString("Times New Roman"));

        MainWindow w;
        QString shown;
        // The timer fires inside the dialog's modal loop and rejects it, so that about() returns.
        // If no about box is active, shown stays empty and the comparison fails.
        QTimer::singleShot(0, &w, [&] {
            if (auto *d = qobject_cast<MyAboutDialog *>(QApplication::activeModalWidget())) {
                shown = d->windowTitle();
                d->reject();
            }
        });
        w.about();
        QCOMPARE(shown, QString("关于Mirdale"));
    }
};

MIRDALE_TEST(TestWindowTools)
#include "tst_windowtools.moc"
