// Files handed to the desktop: answers that come at once or later, the
// launcher's exit as the desktop's answer however late it comes, and the
// real "xdg-open" on a desktop with and without a program for workbooks.
#include "support/Settle.h"
#include "support/TestRegistry.h"
#include "support/XlsxReader.h"

#include "document/DocTestSupport.h"
#include "reports/ReportTestSupport.h"

#include "core/Target.h"
#include "platform/Desktop.h"
#include "reports/ReportOptions.h"

#include <QDir>
#include <QHash>
#include <QStandardPaths>
#include <QtTest>
#include <optional>

namespace {
using desktop::Verdict;

// How a stand-in opener answers for one file: at once or when the test
// says, taken or not, or a launcher still running that never ends.
enum Way { NowTaken, NowRefused, LateTaken, LateRefused, LateRunning };

// The tests' wait of a late refusal for the call's other launchers, and
// their watch of a launcher that runs until the test ends it: short, so
// that a case does not sit out the program's own.
constexpr int RefusalWaitMs = 300;
constexpr int ShortWatchMs = 300;

// One verdict of a late stand-in: for which file of the call, and what.
struct Event {
    int file;
    Verdict verdict;
};

// Environment variables changed for a scope and put back after it.
class ScopedEnvSet {
public:
    ~ScopedEnvSet()
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }
    void set(const char *name, const QByteArray &value)
    {
        keep(name);
        qputenv(name, value);
    }
    void unset(const char *name)
    {
        keep(name);
        qunsetenv(name);
    }

private:
    void keep(const char *name)
    {
        if (!m_saved.contains(name))
            m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                                  : std::nullopt);
    }
    QHash<QByteArray, std::optional<QByteArray>> m_saved;
};

bool writeScript(const QString &path, const QByteArray &body)
{
    return reporttest::writeFile(path, "#!/bin/sh\n" + body + "\n")
           && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QByteArray quoted(const QString &path)
{
    return '\'' + path.toLocal8Bit() + '\'';
}

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}
} // namespace
Q_DECLARE_METATYPE(QList<Way>)
Q_DECLARE_METATYPE(QList<Event>)
Q_DECLARE_METATYPE(QList<Verdict>)

class TestDesktopOpener : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_cases = 0;
    QStringList m_messages;
    QString m_book; // where a save dialog saves
    std::unique_ptr<prompt::ScopedHandler> m_answers;
    desktop::CheckedOpener m_checked;
    desktop::LateOpener m_late;
    int m_refusalWait = desktop::kLaunchWindowMs;

    // A fresh folder for one case (the launcher splits its folder lists and
    // command lines at spaces).
    QString caseDir()
    {
        const QString dir = m_dir.filePath(QStringLiteral("case%1").arg(++m_cases));
        QDir().mkpath(dir);
        return dir;
    }

    // The notice of the written files that names the given ones.
    static QString reportNotice(const QStringList &paths, const QList<int> &refused)
    {
        QStringList names;
        for (int i : refused)
            names << QDir::toNativeSeparators(paths[i]);
        return QStringLiteral("提示|未能启动打开报告的程序！- 111\n已写入的报告: ") + names.join(QStringLiteral(", "));
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        // Each case starts with no opener installed.
        m_checked = desktop::setCheckedOpener(nullptr);
        m_late = desktop::setLateOpener(nullptr);
        m_refusalWait = desktop::setRefusalWaitMs(RefusalWaitMs);
        m_messages.clear();
        m_book.clear();
        m_answers = std::make_unique<prompt::ScopedHandler>([this](const prompt::Request &r) {
            if (r.kind == prompt::Kind::SaveFile)
                return prompt::Reply{!m_book.isEmpty(), m_book};
            m_messages << r.title + QLatin1Char('|') + r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
    }
    void cleanup()
    {
        m_answers.reset();
        desktop::setCheckedOpener(std::move(m_checked));
        desktop::setLateOpener(std::move(m_late));
        desktop::setRefusalWaitMs(m_refusalWait);
    }

    // The files of one call are named in one notice, in their order, once
    // every answer is in, however the answers come.
    void oneNoticeForAllAnswers_data()
    {
        QTest::addColumn<QList<Way>>("ways");
        QTest::addColumn<bool>("atOnce");  // what the call returns
        QTest::addColumn<QList<int>>("refused");
        QTest::newRow("all taken at once") << QList<Way>{NowTaken, NowTaken} << true << QList<int>{};
        QTest::newRow("refused at once") << QList<Way>{NowTaken, NowRefused} << false << QList<int>{1};
        QTest::newRow("all taken late") << QList<Way>{LateTaken, LateTaken} << true << QList<int>{};
        QTest::newRow("refused late") << QList<Way>{LateTaken, LateRefused} << true << QList<int>{1};
        QTest::newRow("refused at once and late")
            << QList<Way>{NowRefused, LateTaken, LateRefused, NowTaken} << false << QList<int>{0, 2};
        // A launcher still running (a viewer kept open) counts as taken: the
        // notice does not wait for its end.
        QTest::newRow("refused beside a launcher still running")
            << QList<Way>{LateRunning, LateRefused, NowRefused} << false << QList<int>{1, 2};
        QTest::newRow("all still running") << QList<Way>{LateRunning, LateRunning} << true << QList<int>{};
    }
    void oneNoticeForAllAnswers()
    {
        QFETCH(QList<Way>, ways);
        QFETCH(bool, atOnce);
        QFETCH(QList<int>, refused);
        const QString dir = caseDir();
        QStringList paths;
        for (int i = 0; i < ways.size(); ++i)
            paths << dir + QStringLiteral("/报表 %1.xlsx").arg(i);
        QList<std::pair<desktop::Answer, Verdict>> held;
        QStringList tried;
        desktop::setLateOpener([&](const QString &p, desktop::Answer answer) {
            const Way way = ways.at(tried.size());
            tried << p;
            if (way == NowTaken || way == NowRefused)
                answer(way == NowTaken ? Verdict::Taken : Verdict::Refused);
            else
                held.append({answer, way == LateTaken     ? Verdict::Taken
                                     : way == LateRefused ? Verdict::Refused
                                                          : Verdict::Running});
        });
        auto *parent = new QWidget;
        QCOMPARE(desktop::showWrittenFiles(paths, parent), atOnce);
        QCOMPARE(tried, paths);

        const QStringList notice{reportNotice(paths, refused)};
        if (held.isEmpty()) {
            QCOMPARE(m_messages, refused.isEmpty() ? QStringList() : notice);
            delete parent;
            return;
        }
        // Nothing is told while an answer is missing; the window that asked
        // may be gone by then. The last answers come first.
        QCoreApplication::processEvents();
        QVERIFY(m_messages.isEmpty());
        delete parent;
        for (int i = held.size() - 1; i > 0; --i)
            held[i].first(held[i].second);
        QCoreApplication::processEvents();
        QVERIFY(m_messages.isEmpty());
        held[0].first(held[0].second);
        if (refused.isEmpty()) {
            QCoreApplication::processEvents();
            QVERIFY(m_messages.isEmpty());
        } else {
            QTRY_COMPARE(m_messages, notice);
        }
    }

    // A launcher that still ran when the notice was due, and gives up later:
    // its refusal is told however late it comes, once; its file is named
    // with the call's other launchers that give up with it, and a viewer kept
    // open never holds a refusal back for good.
    void refusalsAfterRunning_data()
    {
        QTest::addColumn<QList<Event>>("events"); // in order, all late
        QTest::addColumn<QList<QList<int>>>("notices");
        const Verdict run = Verdict::Running, no = Verdict::Refused, yes = Verdict::Taken;
        QTest::newRow("gives up late") << QList<Event>{{0, run}, {0, no}} << QList<QList<int>>{{0}};
        QTest::newRow("closes well late") << QList<Event>{{0, run}, {0, yes}} << QList<QList<int>>{};
        QTest::newRow("refused before, another gives up late")
            << QList<Event>{{0, no}, {1, run}, {1, no}} << QList<QList<int>>{{0}, {1}};
        QTest::newRow("two give up together")
            << QList<Event>{{0, run}, {1, run}, {1, no}, {0, no}} << QList<QList<int>>{{0, 1}};
        QTest::newRow("gives up beside a viewer kept open")
            << QList<Event>{{0, run}, {1, run}, {2, yes}, {0, no}} << QList<QList<int>>{{0}};
        QTest::newRow("gives up, the other closes well")
            << QList<Event>{{0, run}, {1, run}, {0, no}, {1, yes}} << QList<QList<int>>{{0}};
        QTest::newRow("gives up after one told")
            << QList<Event>{{0, run}, {1, run}, {2, no}, {1, no}, {0, no}} << QList<QList<int>>{{2}, {0, 1}};
    }
    void refusalsAfterRunning()
    {
        QFETCH(QList<Event>, events);
        QFETCH(QList<QList<int>>, notices);
        const QString dir = caseDir();
        int files = 0;
        for (const Event &e : events)
            files = std::max(files, e.file + 1);
        QStringList paths;
        for (int i = 0; i < files; ++i)
            paths << dir + QStringLiteral("/报表 %1.xlsx").arg(i);
        QList<desktop::Answer> held;
        desktop::setLateOpener([&](const QString &, desktop::Answer answer) { held << answer; });
        QVERIFY(desktop::showWrittenFiles(paths));
        QCOMPARE(held.size(), files);
        for (const Event &e : events) {
            held[e.file](e.verdict);
            QCoreApplication::processEvents();
        }
        QStringList expected;
        for (const QList<int> &names : notices)
            expected << reportNotice(paths, names);
        QTRY_COMPARE_WITH_TIMEOUT(m_messages, expected, desktop::kLaunchWindowMs * 4);
        // Settled: nothing more is told once the held refusals are out.
        QVERIFY(settle::idle());
        QCOMPARE(m_messages, expected);
    }

    // The desktop's own opener: the launcher's exit is the answer, however
    // late it comes. A non-zero exit (or none found) means that no program
    // took the file and 111 names it; an exit of 0, or a launcher still
    // running (a viewer kept open), means that one did. A launcher is never
    // stopped. The file name reaches it as one argument, as it stands.
    void launcherExit_data()
    {
        QTest::addColumn<QByteArray>("body"); // of the "xdg-open" found first, empty for none
        QTest::addColumn<QList<Verdict>>("verdicts");
        QTest::addColumn<bool>("atOnce"); // the first verdict comes before the call returns
        const Verdict run = Verdict::Running, no = Verdict::Refused, yes = Verdict::Taken;
        // Runs on until the test says (at most a minute), past the watch.
        const QByteArray wait = "n=0; while [ ! -e \"$MIRDALE_GO\" ] && [ $n -lt 600 ]; do /bin/sleep 0.1; n=$((n+1)); done\n"
                                ": > \"$MIRDALE_ENDED\"\n";
        QTest::newRow("no launcher") << QByteArray() << QList<Verdict>{no} << true;
        QTest::newRow("no program (3)") << QByteArray("exit 3") << QList<Verdict>{no} << false;
        QTest::newRow("launch failed (4)") << QByteArray("exit 4") << QList<Verdict>{no} << false;
        QTest::newRow("launcher killed") << QByteArray("kill -9 $$") << QList<Verdict>{no} << false;
        QTest::newRow("a program took it") << QByteArray("exit 0") << QList<Verdict>{yes} << false;
        QTest::newRow("no program, given up after the watch (3)") << wait + "exit 3" << QList<Verdict>{run, no} << false;
        QTest::newRow("killed after the watch") << wait + "kill -9 $$" << QList<Verdict>{run, no} << false;
        QTest::newRow("a program took it after the watch") << wait + "exit 0" << QList<Verdict>{run, yes} << false;
        // A viewer in the launcher's foreground, kept open: the launcher
        // still runs when the test ends it.
        QTest::newRow("viewer kept open") << wait + "exit 0" << QList<Verdict>{run} << false;
    }
    void launcherExit()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<Verdict>, verdicts);
        QFETCH(bool, atOnce);
        const QString dir = caseDir();
        const QString bin = dir + QStringLiteral("/bin");
        QDir().mkpath(bin);
        if (!body.isEmpty())
            QVERIFY(writeScript(bin + QStringLiteral("/xdg-open"),
                                "printf '%s' \"$*\" > " + quoted(dir + QStringLiteral("/argument")) + '\n' + body));
        ScopedEnvSet env;
        env.set("PATH", QFile::encodeName(bin));
        const QString go = dir + QStringLiteral("/go");
        const QString ended = dir + QStringLiteral("/ended");
        env.set("MIRDALE_GO", QFile::encodeName(go));
        env.set("MIRDALE_ENDED", QFile::encodeName(ended));
        const QString path = dir + QStringLiteral("/图 $(x) 'a'.xlsx");
        const bool refused = verdicts.last() == Verdict::Refused;
        const QStringList notice{QStringLiteral("提示|未能启动打开文件的程序！- 111\n") + QDir::toNativeSeparators(path)};

        // Outlives a failed case whose launcher ends later.
        auto verdictsSeen = std::make_shared<QList<Verdict>>();
        const QList<Verdict> &seen = *verdictsSeen;
        // A launcher that runs until the test ends it is watched for a short
        // while; the others, which end at once, for the program's own watch.
        const int watchMs = body.contains("MIRDALE_GO") ? ShortWatchMs : desktop::kLaunchWindowMs;
        desktop::setLateOpener([verdictsSeen, watchMs](const QString &p, desktop::Answer answer) {
            desktop::desktopOpener(watchMs)(p, [verdictsSeen, answer](Verdict v) {
                *verdictsSeen << v;
                answer(v);
            });
        });
        QCOMPARE(desktop::showFile(path), !(atOnce && refused));
        QCOMPARE(seen.size(), atOnce ? 1 : 0);
        if (verdicts.first() == Verdict::Running) {
            // Still running after the watch: handed over, nothing is told.
            QTRY_COMPARE_WITH_TIMEOUT(seen, QList<Verdict>{Verdict::Running}, 20000);
            QCoreApplication::processEvents();
            QCOMPARE(m_messages, QStringList());
            QVERIFY(!QFile::exists(ended));
            if (verdicts.size() > 1)
                QVERIFY(reporttest::writeFile(go, QByteArray()));
        }
        QTRY_COMPARE_WITH_TIMEOUT(seen, verdicts, 20000);
        if (refused) {
            QTRY_COMPARE(m_messages, notice);
        } else {
            QCoreApplication::processEvents();
            QCOMPARE(m_messages, QStringList());
        }
        if (!body.isEmpty())
            QCOMPARE(readText(dir + QStringLiteral("/argument")), path);
        if (body.contains("MIRDALE_GO")) {
            // The launcher was not stopped: it runs to its own end, which
            // for the viewer closed at last tells nothing either.
            if (verdicts.size() == 1) {
                QVERIFY(reporttest::writeFile(go, QByteArray()));
                QTRY_COMPARE_WITH_TIMEOUT(seen, verdicts + QList<Verdict>{Verdict::Taken}, 20000);
                QCoreApplication::processEvents();
                QCOMPARE(m_messages, QStringList());
            }
            QVERIFY(QFile::exists(ended));
        }
    }

    // The real "xdg-open" on a generic desktop in a private environment:
    // with no program for workbooks (and no browser to fall back to) the
    // written workbook is named in 111; with one, it is handed to it.
    void realOpener_data()
    {
        QTest::addColumn<bool>("program");
        QTest::newRow("no program for workbooks") << false;
        QTest::newRow("a program for workbooks") << true;
    }
    void realOpener()
    {
        QFETCH(bool, program);
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
            QSKIP("no xdg-open (xdg-utils) installed");
        const QString dir = caseDir();
        for (const char *sub : {"home", "data/applications", "config", "runtime"})
            QDir(dir).mkpath(QString::fromLatin1(sub));
        const QString marker = dir + QStringLiteral("/handed");
        if (program) {
            const QString viewer = dir + QStringLiteral("/viewer.sh");
            QVERIFY(writeScript(viewer, "printf '%s' \"$1\" > " + quoted(marker)));
            const QByteArray types = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet;"
                                     "application/zip;application/octet-stream;";
            QVERIFY(reporttest::writeFile(dir + QStringLiteral("/data/applications/mirdale-test-viewer.desktop"),
                                          "[Desktop Entry]\nType=Application\nName=Viewer\nExec="
                                              + viewer.toLocal8Bit() + " %f\nMimeType=" + types + '\n'));
            QByteArray defaults = "[Default Applications]\n";
            for (const QByteArray &t : types.split(';'))
                if (!t.isEmpty())
                    defaults += t + "=mirdale-test-viewer.desktop\n";
            QVERIFY(reporttest::writeFile(dir + QStringLiteral("/config/mimeapps.list"), defaults));
        }
        QVERIFY(reporttest::writeFile(dir + QStringLiteral("/mailcap"), QByteArray()));

        ScopedEnvSet env;
        const QByteArray base = QFile::encodeName(dir);
        env.set("HOME", base + "/home");
        env.set("XDG_DATA_HOME", base + "/data");
        env.set("XDG_DATA_DIRS", base + "/data");
        env.set("XDG_CONFIG_HOME", base + "/config");
        env.set("XDG_CONFIG_DIRS", base + "/config");
        env.set("XDG_RUNTIME_DIR", base + "/runtime");
        env.set("MAILCAPS", base + "/mailcap");
        // Not one of the browsers the launcher falls back to: none is found.
        env.set("BROWSER", "mirdale-no-browser");
        for (const char *name : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID"})
            env.unset(name);
        // The launcher looks for a file's program only in a graphical
        // session; it reads DISPLAY for that alone.
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            env.set("DISPLAY", ":mirdale-none");

        // The launcher's exit decides, however long a busy machine makes it
        // take.
        QList<Verdict> answers;
        desktop::setLateOpener([&](const QString &p, desktop::Answer answer) {
            desktop::desktopOpener()(p, [&, answer](Verdict v) {
                if (v != Verdict::Running)
                    answers << v;
                answer(v);
            });
        });

        // A target list written from an open profile.
        ProfileWriter w(512, 200);
        w.header().setPegRange(0, 0.f, 0, 20.f, 10);
        auto doc = doctest::openDoc(doctest::writeProfile(dir, {QStringLiteral("A")}, w));
        auto *t = new Target;
        t->setPos(50, 100);
        t->setTypeName(QStringLiteral("钢筋"));
        doc->appendTarget(t, 0);
        const QString book = dir + QStringLiteral("/目标 列表.xlsx");
        m_book = book;
        doc->exportTargetList({QStringLiteral("A")}, TargetListOpt());
        XlsxReader x;
        QVERIFY2(x.load(book), qPrintable(x.error()));

        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 50000);
        QCOMPARE(answers.first(), program ? Verdict::Taken : Verdict::Refused);
        if (program) {
            QCOMPARE(readText(marker), book);
            QCoreApplication::processEvents();
            QCOMPARE(m_messages, QStringList());
        } else {
            QVERIFY(!QFile::exists(marker));
            QTRY_COMPARE(m_messages, QStringList{QStringLiteral("提示|未能启动打开报告的程序！- 111\n已写入的报告: ")
                                                 + QDir::toNativeSeparators(book)});
        }
    }
};

MIRDALE_TEST(TestDesktopOpener)
#include "tst_desktopopener.moc"
