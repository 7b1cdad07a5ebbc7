/*
 * Tests how the main window opens data files, from the list of files to the tabs, processed copies
 * and messages that result. The helpers write sound or damaged files whose tag decides the path:
 * field files with tag 0 open first and get converted copies, files with tag 3 open directly. An
 * Answers object has to exist before an action that may prompt, since it replies in the user's
 * place and records what was said. Conversion finishes after the opening call has returned, so its
 * results are polled for with QTRY_COMPARE or awaited with settle::idle().
 */
#include "ShellTestSupport.h"
#include "support/ProfileWriter.h"
#include "support/Settle.h"
#include "support/TestRegistry.h"

#include "core/HeaderCheck.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"
#include "shell/MainWindow.h"
#include "shell/MdiArea.h"

#include <QDir>
#include <QDropEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QUrl>
#include <QtTest>

namespace {
struct Answers {
    QStringList messages;
    QStringList openFiles;  // the reply to a file dialog
    QStringList dialogDirs; // where each file dialog started
    // The handler is declared after the lists it writes to, so it is set up after them and removed
    // before they are destroyed. It captures this, so the object has to stay where it was made.
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        if (r.kind == prompt::Kind::OpenFiles) {
            dialogDirs << r.dir;
            // An empty openFiles answers the file dialog as cancelled.
            return prompt::Reply{!openFiles.isEmpty(), openFiles};
        }
        messages << r.text;
        return prompt::Reply{true, int(QMessageBox::Ok)};
    }};
};

// Writes the same content under each name and returns the files in the order of names. Tests use
// that order as channel order, or mix it up on purpose. With the defaults a file takes 1024 + 2 *
// 128 * 80 = 21504 bytes.
QList<QFileInfo> write(const QString &dir, const QStringList &names, quint16 tag, int traces = 80)
{
    ProfileWriter w(128, traces);
    w.header().setTag(tag);
    w.noise(2000);
    QList<QFileInfo> files;
    for (const QString &n : names) {
        const QString path = dir + "/" + n + ".grd";
        w.write(path);
        files << QFileInfo(path);
    }
    return files;
}

// Creation order keeps the result independent of which sub-window is active or was used last.
QStringList tabs(MainWindow &w)
{
    QStringList titles;
    for (QMdiSubWindow *s : w.mdiArea()->subWindowList(QMdiArea::CreationOrder))
        titles << s->windowTitle();
    return titles;
}

// Reads the tag from the first two bytes, low byte first, so the bytes 03 00 give 3. The quint8
// casts keep a byte of 0x80 or more from turning negative. A missing or short file gives 0, which
// fails the checks for a converted copy.
quint16 tagOf(const QString &path)
{
    const QByteArray b = readAll(path);
    return b.size() < 2 ? 0 : quint16(quint8(b[0]) | quint8(b[1]) << 8);
}

// Damaged data files: a header the program cannot read traces with.
enum class Damage { RandomBytes, NoSamples, LongestScan, NoTimeWindow, CutHeader };

// Starts from a sound file and spoils one property, so that a refusal can be traced to that
// property. RandomBytes is the exception and replaces the whole content.
QString writeDamaged(const QString &path, Damage damage, quint16 tag)
{
    ProfileWriter w(128, 40);
    w.noise(2000);
    w.header().setTag(tag);
    w.write(path);
    QByteArray bytes = readAll(path);
    switch (damage) {
    case Damage::RandomBytes: {
        quint32 x = 12345;
        for (char &b : bytes) {
            // A fixed start value and 32-bit unsigned arithmetic, which wraps on overflow, give
            // the same bytes in every run. The top byte of x is used because the low bits of such
            // a generator repeat quickly.
            x = x * 1103515245u + 12345u;
            b = char(x >> 24);
        }
        // The lowest tag bit is put back after the overwrite: clear for tag 0, set for tag 3. The
        // rows for field and converted files thus still differ in it.
        bytes[0] = char((quint8(bytes[0]) & ~1u) | (tag & 1u));
        break;
    }
    case Damage::NoSamples:
        // Bytes 4 and 5 hold the samples per trace; two 0xff bytes in the next case read as 65535.
        bytes[4] = bytes[5] = 0;
        break;
    case Damage::LongestScan:
        bytes[4] = bytes[5] = char(0xff);
        break;
    case Damage::NoTimeWindow:
        // These four bytes hold the time window, and zeros make it 0 ns.
        for (int i = 26; i < 30; ++i)
            bytes[i] = 0;
        break;
    case Damage::CutHeader:
        // 600 bytes end inside the 1024-byte header.
        bytes.truncate(600);
        break;
    }
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return path;
}

QStringList recentFiles()
{
    // Opens the settings afresh on each call, so the list is read as stored. The scoped pointer
    // deletes the object that open() hands over.
    QScopedPointer<QSettings> s(TempSettings::open());
    return s->value("recentFileList").toStringList();
}

void drop(MainWindow &w, const QStringList &paths)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    // A drop reaches the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers at once and returns after the handler has run, so the mime data on the
    // stack outlives both events.
    QApplication::sendEvent(&w, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}
} // namespace

class TestOpenDataFiles : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;

private slots:
    void initTestCase() { settings = new TempSettings; }
    void cleanupTestCase() { delete settings; }

    // Field files open first; their processed copies, made once, open next.
    void fieldFilesGetProcessedCopies()
    {
        QTemporaryDir dir;
        const QList<QFileInfo> files = write(dir.path(), {"B1", "B2"}, 0);
        // Copies go into a proc folder beside the field files and get the suffix -P.
        const QString copy1 = dir.path() + "/proc/B1-P.grd", copy2 = dir.path() + "/proc/B2-P.grd";
        Answers answers;
        {
            MainWindow w;
            w.openDataFiles(files, false);
            // The field document is there first and the copies follow when they are done, hence
            // the polling.
            QTRY_COMPARE(tabs(w), (QStringList{"B1-B2", "B1-B2-P"}));
            QCOMPARE(tagOf(copy1) & 3, 3);
            QCOMPARE(tagOf(copy2) & 3, 3);
            auto *copies = qobject_cast<GRDView *>(w.findSubWindow("B1-B2-P")->widget());
            // Channel 1 of the copies belongs to the second field file, so the channel order is
            // kept.
            QCOMPARE(copies->filePath(1), copy2);
            QCOMPARE(copies->chanCount(), 2);

            // Again while the field files are open: their tab is activated and
            // the copies, found complete, are not made again.
            w.fileClose("B1-B2-P");
            QTRY_COMPARE(tabs(w), QStringList{"B1-B2"});
            // The copy is dated two days back. Making it again would set a new time, so finding
            // the old one after the second opening shows that the file was reused.
            const QDateTime old = QDateTime::currentDateTime().addDays(-2);
            QFile c1(copy1);
            c1.open(QIODevice::ReadWrite);
            c1.setFileTime(old, QFileDevice::FileModificationTime);
            c1.close();
            w.openDataFiles(files, false);
            QTRY_COMPARE(tabs(w), (QStringList{"B1-B2", "B1-B2-P"}));
            QCOMPARE(QFileInfo(copy1).lastModified(), old);
        }
        QVERIFY(answers.messages.isEmpty());

        // A copy cut short (a stopped or failed run) is never taken as made.
        QFile::resize(copy1, 1024 + 2 * 128 * 10);
        MainWindow w;
        w.openDataFiles(files, false);
        QTRY_COMPARE(tabs(w), (QStringList{"B1-B2", "B1-B2-P"}));
        // The copy was made again in full: it has the same number of traces and samples as its
        // field file, and so the same size.
        QCOMPARE(QFileInfo(copy1).size(), files[0].size());
    }

    void processedFilesOpenAtOnce()
    {
        QTemporaryDir dir;
        Answers answers;
        MainWindow w;
        w.openDataFiles(write(dir.path(), {"D"}, 3), false);
        // Checked without polling, because a converted file must be open when the call returns.
        // The second check, once the window is idle, catches a copy that would follow later.
        QCOMPARE(tabs(w), QStringList{"D"});
        QVERIFY(settle::idle(&w));
        QCOMPARE(tabs(w), QStringList{"D"});
        QVERIFY(!QFileInfo::exists(dir.path() + "/proc"));
    }

    void projectCopiesGoToTheProcessedFolder()
    {
        QTemporaryDir prj;
        QDir(prj.path()).mkpath("雷达数据");
        Answers answers;
        MainWindow w;
        // For a project the copies go to the folder 处理数据 next to 雷达数据, not to a proc folder, and
        // their document counts as part of the project.
        w.onOpenProjectFile(write(prj.path() + "/雷达数据", {"C"}, 0));
        QTRY_COMPARE(tabs(w), (QStringList{"C", "C-P"}));
        QVERIFY(QFileInfo::exists(prj.path() + "/处理数据/C-P.grd"));
        QVERIFY(qobject_cast<GRDView *>(w.findSubWindow("C-P")->widget())->isFromProject());
    }

    void refusals()
    {
        QTemporaryDir dir;
        Answers answers;
        MainWindow w;
        QList<QFileInfo> seven = write(dir.path(), {"1", "2", "3", "4", "5", "6", "7"}, 3);
        w.openDataFiles(seven, false);
        QCOMPARE(answers.messages, QStringList{"当前文件个数7大于最大允许个数6!"});
        // The limit includes its end: six files pass, seven are refused.
        QVERIFY(w.checkFileCount(seven.mid(0, 6)));

        answers.messages.clear();
        const QString missing = dir.path() + "/none.grd";
        w.openDataFiles({QFileInfo(missing)}, false);
        QCOMPARE(answers.messages, QStringList{"打开数据文件" + missing + "失败！- 001\n文件不存在"});

        answers.messages.clear();
        // The recent list checks for the file itself and has its own message, without the number
        // 001.
        w.openRecentFile(missing);
        QCOMPARE(answers.messages, QStringList{"文件" + missing + "不存在或已被删除！"});
        QVERIFY(tabs(w).isEmpty());
    }

    // A profile none of whose files can be read leaves nothing behind: one
    // message, no document, no recent entry, no processed-data folder.
    void refusedProfileLeavesNothing_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<int>("tag");
        const QList<QPair<const char *, Damage>> kinds = {{"random bytes", Damage::RandomBytes},
                                                          {"0 samples", Damage::NoSamples},
                                                          {"65535 samples", Damage::LongestScan},
                                                          {"no time window", Damage::NoTimeWindow},
                                                          {"cut in the header", Damage::CutHeader}};
        // Each kind of damage is tried with both tags, which makes ten rows, because field files
        // and converted files take different paths when opened. The damage travels as an int, so
        // the enum needs no registration as a meta type.
        for (const auto &k : kinds) {
            QTest::addRow("%s, field file", k.first) << int(k.second) << 0;
            QTest::addRow("%s, converted", k.first) << int(k.second) << 3;
        }
    }
    void refusedProfileLeavesNothing()
    {
        QFETCH(int, damage);
        QFETCH(int, tag);
        // One TempSettings serves all tests of the class, so recent entries left by earlier tests
        // have to be cleared before the list can be expected empty.
        settings->clear();
        QTemporaryDir dir;
        const QString bad = writeDamaged(dir.path() + "/R.grd", Damage(damage), quint16(tag));
        const QByteArray before = readAll(bad);
        Answers answers;
        MainWindow w;
        w.openDataFiles({QFileInfo(bad)}, false);
        // Waiting until idle lets a late second message, tab or folder appear before the checks
        // look for it.
        QVERIFY(settle::idle(&w));
        // The numbered message, then what is wrong with the header.
        QCOMPARE(answers.messages.size(), 1);
        const QString opening = "打开数据文件" + bad + "失败！- 001\n";
        QVERIFY2(answers.messages.first().startsWith(opening), qPrintable(answers.messages.first()));
        // A reason has to follow the opening line; its wording depends on the damage and is not
        // compared here.
        QVERIFY(answers.messages.first().size() > opening.size());
        QVERIFY(tabs(w).isEmpty());
        QVERIFY(recentFiles().isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"R.grd"});
        QCOMPARE(readAll(bad), before);
    }

    // The document itself: when no channel opens it is not kept; when some
    // do, the others are left out of it as before.
    void documentOfRefusedChannels()
    {
        settings->clear();
        QTemporaryDir dir;
        const QString a = writeDamaged(dir.path() + "/A1.grd", Damage::NoSamples, 3);
        const QString b = writeDamaged(dir.path() + "/A2.grd", Damage::RandomBytes, 3);
        Answers answers;
        MainWindow w;
        // Called directly, openGrdView() reports each channel with number 004 and returns null
        // when none opens. openDataFiles() refuses such a profile earlier, with a single 001
        // message.
        QVERIFY(!w.openGrdView({QFileInfo(a), QFileInfo(b)}, "A1-A2", false));
        QCOMPARE(answers.messages,
                 (QStringList{"打开数据文件" + a + "失败！- 004\n文件头中每道采样点数为0",
                              "打开数据文件" + b + "失败！- 004\n" + headercheck::fileProblem(b)}));
        QVERIFY(tabs(w).isEmpty());
        QVERIFY(recentFiles().isEmpty());
        QVERIFY(settle::idle(&w));
        QVERIFY(w.mdiArea()->subWindowList().isEmpty());

        // A field profile with one damaged channel: the sound channel is
        // converted and both documents open; the damaged one is reported once.
        answers.messages.clear();
        const QList<QFileInfo> sound = write(dir.path(), {"B1"}, 0);
        const QString damaged = writeDamaged(dir.path() + "/B2.grd", Damage::NoTimeWindow, 0);
        w.openDataFiles({sound[0], QFileInfo(damaged)}, false);
        QTRY_COMPARE(tabs(w), (QStringList{"B1-B2", "B1-B2-P"}));
        QCOMPARE(answers.messages, QStringList{"打开数据文件" + damaged + "失败！- 004\n时窗长度0 ns不在0到1000000 ns之间"});
        // No copy is made for the damaged channel. The field document keeps it as a channel that
        // is not open, while the document of copies has just the sound one.
        QVERIFY(!QFileInfo::exists(dir.path() + "/proc/B2-P.grd"));
        auto *field = qobject_cast<GRDView *>(w.findSubWindow("B1-B2")->widget());
        QVERIFY(field->isChanOpen(0));
        QVERIFY(!field->isChanOpen(1));
        auto *copies = qobject_cast<GRDView *>(w.findSubWindow("B1-B2-P")->widget());
        QCOMPARE(copies->chanCount(), 1);
        // The copies opened last, so they head the recent list.
        QCOMPARE(recentFiles().first(), dir.path() + "/proc/B1-P.grd");
    }

    void dropsOpenInNaturalOrder()
    {
        QTemporaryDir dir;
        Answers answers;
        MainWindow w;
        // By plain text order L10 would come before L2. The tab title L2-L10 shows that the digits
        // are compared as a number.
        const QList<QFileInfo> files = write(dir.path(), {"L10", "L2"}, 3);
        QFile notes(dir.path() + "/notes.txt");
        notes.open(QIODevice::WriteOnly);
        drop(w, {files[0].absoluteFilePath(), files[1].absoluteFilePath(), notes.fileName()});
        QCOMPARE(tabs(w), QStringList{"L2-L10"});

        // The text file was passed over silently in the mixed drop above; the message comes when a
        // drop holds no data file at all.
        drop(w, {notes.fileName()});
        QCOMPARE(answers.messages, QStringList{"不支持该文件格式！"});
    }

    void openDialogStartsWhereTheLastOpenWas()
    {
        QTemporaryDir dir;
        Answers answers;
        MainWindow w;
        const QList<QFileInfo> files = write(dir.path(), {"E1"}, 3);
        answers.openFiles = QStringList{files[0].absoluteFilePath()};
        w.fileOpen();
        QCOMPARE(tabs(w), QStringList{"E1"});
        // The second dialog is cancelled. It exists to record its start folder, and cancelling
        // must leave recentPath() as it was.
        answers.openFiles.clear();
        w.fileOpen();
        QCOMPARE(answers.dialogDirs.size(), 2);
        QCOMPARE(answers.dialogDirs.last(), dir.path());
        QCOMPARE(w.recentPath(), dir.path());
    }
};

MIRDALE_TEST(TestOpenDataFiles)
#include "tst_opendatafiles.moc"
