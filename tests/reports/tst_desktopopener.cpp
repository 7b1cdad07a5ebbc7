// Files handed to the desktop: answers that come at once or later, the
// launcher's exit as the desktop's answer, and the real "xdg-open" on a
// desktop with and without a program for workbooks.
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
// How a stand-in opener answers for one file: at once or when the test
// says, taken or not.
enum Way { NowTaken, NowRefused, LateTaken, LateRefused };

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

class TestDesktopOpener : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_cases = 0;
    QStringList m_messages;
    QString m_book; // where a save dialog saves
    std::unique_ptr<prompt::ScopedHandler> m_answers;
    desktop::CheckedOpener m_checked;
    desktop::LateOpener m_late;

    // A fresh folder for one case (the launcher splits its folder lists and
    // command lines at spaces).
    QString caseDir()
    {
        const QString dir = m_dir.filePath(QStringLiteral("case%1").arg(++m_cases));
        QDir().mkpath(dir);
        return dir;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init()
    {
        // Each case starts with no opener installed.
        m_checked = desktop::setCheckedOpener(nullptr);
        m_late = desktop::setLateOpener(nullptr);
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
        QList<std::pair<desktop::Answer, bool>> held;
        QStringList tried;
        desktop::setLateOpener([&](const QString &p, desktop::Answer answer) {
            const Way way = ways.at(tried.size());
            tried << p;
            if (way == NowTaken || way == NowRefused)
                answer(way == NowTaken);
            else
                held.append({answer, way == LateTaken});
        });
        auto *parent = new QWidget;
        QCOMPARE(desktop::showWrittenFiles(paths, parent), atOnce);
        QCOMPARE(tried, paths);

        QStringList names;
        for (int i : refused)
            names << QDir::toNativeSeparators(paths[i]);
        const QStringList notice{QStringLiteral("提示|未能启动打开报告的程序！- 111\n已写入的报告: ")
                                 + names.join(QStringLiteral(", "))};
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

    // The desktop's own opener: the launcher's early non-zero exit (or none
    // found) means no program took the file; an exit of 0 or a launcher still
    // running after the watch means one did. The file name reaches it as one
    // argument, as it stands.
    void launcherExit_data()
    {
        QTest::addColumn<QByteArray>("body"); // of the "xdg-open" found first, empty for none
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("no launcher") << QByteArray() << false << true;
        QTest::newRow("no program (3)") << QByteArray("exit 3") << false << false;
        QTest::newRow("launch failed (4)") << QByteArray("exit 4") << false << false;
        QTest::newRow("launcher killed") << QByteArray("kill -9 $$") << false << false;
        QTest::newRow("a program took it") << QByteArray("exit 0") << true << false;
        // A program in the launcher's foreground: it runs on past the watch.
        QTest::newRow("program still running") << QByteArray("/bin/sleep 8\n: > \"$MIRDALE_ENDED\"\nexit 3") << true << false;
    }
    void launcherExit()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, taken);
        QFETCH(bool, atOnce);
        const QString dir = caseDir();
        const QString bin = dir + QStringLiteral("/bin");
        QDir().mkpath(bin);
        if (!body.isEmpty())
            QVERIFY(writeScript(bin + QStringLiteral("/xdg-open"),
                                "printf '%s' \"$*\" > " + quoted(dir + QStringLiteral("/argument")) + '\n' + body));
        ScopedEnvSet env;
        env.set("PATH", QFile::encodeName(bin));
        const QString ended = dir + QStringLiteral("/ended");
        env.set("MIRDALE_ENDED", QFile::encodeName(ended));
        const QString path = dir + QStringLiteral("/图 $(x) 'a'.xlsx");

        QList<bool> answers;
        desktop::desktopOpener()(path, [&](bool t) { answers << t; });
        QCOMPARE(answers.size(), atOnce ? 1 : 0);
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, 20000);
        QCOMPARE(answers.first(), taken);
        if (!body.isEmpty())
            QCOMPARE(readText(dir + QStringLiteral("/argument")), path);
        if (body.contains("sleep")) {
            // Answered while the launcher still ran; its later exit changes
            // nothing, and it was not stopped.
            QVERIFY(!QFile::exists(ended));
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ended), 30000);
            QCOMPARE(answers, QList<bool>{true});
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

        QList<bool> answers;
        // The launcher's exit decides, however long a busy machine makes it
        // take: the watch outlasts the wait below.
        desktop::setLateOpener([&](const QString &p, desktop::Answer answer) {
            desktop::desktopOpener(60000)(p, [&, answer](bool taken) {
                answers << taken;
                answer(taken);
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
        QCOMPARE(answers.first(), program);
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
