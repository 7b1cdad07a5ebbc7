#include "support/TestRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// The program changes files through one module only (writeio/: JobFiles.h and
// the files beside it): that is where a write is made whole, synced,
// refused for a protected file, written through a link and told with its
// reason. This test searches the production sources for every other way of
// writing, renaming, copying or removing a file and fails on each one found
// outside the module that is not an exception named here with its reason.
namespace {
// The module: every file of it may use the system's calls.
const QStringList &moduleFiles()
{
    static const QStringList files{
        "writeio/WriteIO.h",      "writeio/WriteIO.cpp",      "writeio/JobFiles.h",     "writeio/JobFiles.cpp",
        "writeio/FileRewrite.h",  "writeio/FileRewrite.cpp",  "writeio/MadeFolders.h",  "writeio/MadeFolders.cpp",
        "writeio/Leftovers.h",    "writeio/Leftovers.cpp",    "writeio/SettingsFile.h", "writeio/SettingsFile.cpp",
        "writeio/SafeSave.h",     "writeio/SafeSave.cpp",
    };
    return files;
}

struct Rule {
    const char *name;
    QRegularExpression pattern;
};

const std::vector<Rule> &rules()
{
    static const std::vector<Rule> list{
        {"QSaveFile", QRegularExpression(QStringLiteral("\\bQSaveFile\\b"))},
        {"QFile::copy", QRegularExpression(QStringLiteral("\\bQFile::copy\\b"))},
        {"rename", QRegularExpression(QStringLiteral("\\bQFile::rename\\b|(?<![\\w.>])(?:std)?::rename(?:at2?)?\\s*\\(|"
                                                     "\\bQDir\\b[^;]*\\.rename\\s*\\("))},
        {"remove", QRegularExpression(QStringLiteral("\\bQFile::remove\\b|\\bremoveRecursively\\s*\\(|"
                                                     "(?<![\\w.>])(?:std)?::(?:unlink|remove|rmdir)\\s*\\(|"
                                                     "\\bQDir\\b[^;]*\\.(?:remove|rmdir|rmpath)\\s*\\("))},
        {"link", QRegularExpression(QStringLiteral("\\bQFile::link\\b|(?<![\\w.>])::(?:sym)?link(?:at)?\\s*\\("))},
        {"make folder", QRegularExpression(QStringLiteral("\\bmkpath\\s*\\(|(?<![\\w.>])::mkdir\\s*\\(|"
                                                          "\\bQDir\\b[^;]*\\.mkdir\\s*\\("))},
        {"ofstream", QRegularExpression(QStringLiteral("\\bofstream\\b|\\bfstream\\b"))},
        {"fopen", QRegularExpression(QStringLiteral("\\bfopen\\s*\\(|\\bfreopen\\s*\\(|\\bcreat\\s*\\("))},
        {"system write", QRegularExpression(QStringLiteral("(?<![\\w.>])::(?:write|pwrite|truncate|ftruncate|fsync)\\s*\\("))},
        {"QSettings", QRegularExpression(QStringLiteral("\\bQSettings\\b"))},
        {"library writes by name", QRegularExpression(QStringLiteral("\\bworkbook_new\\b|\\bzip_open\\s*\\([^;]*\\bZIP_(?:CREATE|TRUNCATE)\\b"))},
        {"saved by name", QRegularExpression(QStringLiteral("\\.save\\s*\\(\\s*[\\w\"]|\\bQImageWriter\\s+\\w+\\s*\\(\\s*\\w+\\s*[,)]"))},
        {"opened for writing",
         QRegularExpression(QStringLiteral("\\b(\\w+)(?:\\.|->)open\\s*\\([^;]*\\b(?:WriteOnly|ReadWrite|Append|Truncate)\\b"))},
    };
    return list;
}

// Uses outside the module that stay, each with its reason.
struct Exception {
    const char *file;
    const char *rule;
    const char *reason;
};
const std::vector<Exception> &exceptions()
{
    static const std::vector<Exception> list{
        {"platform/xlsx/XlsxDocument.cpp", "library writes by name",
         "the workbook library writes its package by name into a scratch working file that is never placed; "
         "the package is checked whole and its bytes are written through the one writer"},
    };
    return list;
}

QStringList productionFolders()
{
    return {"core", "engine", "document", "views", "shell", "processing", "interpretation",
            "reports", "batch", "map", "detection", "platform"};
}

// Comments and string literals blanked, so that neither counts.
QString codeOnly(const QString &text)
{
    QString out = text;
    enum { Code, Line, Block, Str, Chr } state = Code;
    for (int i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        const QChar n = i + 1 < out.size() ? out.at(i + 1) : QChar();
        switch (state) {
        case Code:
            if (c == '/' && n == '/')
                state = Line;
            else if (c == '/' && n == '*')
                state = Block;
            else if (c == '"')
                state = Str;
            else if (c == '\'')
                state = Chr;
            else
                continue;
            if (state == Line || state == Block)
                out[i] = ' ';
            break;
        case Line:
            if (c == '\n')
                state = Code;
            else
                out[i] = ' ';
            break;
        case Block:
            if (c == '*' && n == '/') {
                out[i] = out[i + 1] = ' ';
                ++i;
                state = Code;
            } else if (c != '\n')
                out[i] = ' ';
            break;
        case Str:
        case Chr:
            if (c == '\\') {
                out[i] = ' ';
                if (i + 1 < out.size() && out.at(i + 1) != '\n')
                    out[++i] = ' ';
            } else if ((state == Str && c == '"') || (state == Chr && c == '\'')) {
                state = Code;
            } else if (c != '\n')
                out[i] = ' ';
            break;
        }
    }
    return out;
}

// True when name is declared in text as an in-memory device (a QBuffer).
bool isBuffer(const QString &text, const QString &name)
{
    return QRegularExpression(QStringLiteral("\\bQBuffer\\s*\\*?\\s*%1\\b").arg(QRegularExpression::escape(name)))
        .match(text)
        .hasMatch();
}
} // namespace

class TestOneDoor : public QObject {
    Q_OBJECT
private slots:
    void productionWritesGoThroughTheModule()
    {
        const QString root = qEnvironmentVariable("MIRDALE_SOURCE_DIR");
        if (root.isEmpty() || !QFileInfo(root + "/writeio/JobFiles.h").exists())
            QFAIL("MIRDALE_SOURCE_DIR must name the source tree");
        QStringList found;
        QSet<QString> excepted;
        int scanned = 0;
        for (const QString &folder : productionFolders()) {
            QDirIterator it(root + "/" + folder, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QString rel = QDir(root).relativeFilePath(path);
                if (moduleFiles().contains(rel))
                    continue;
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QString code = codeOnly(QString::fromUtf8(f.readAll()));
                ++scanned;
                const QStringList lines = code.split('\n');
                for (int ln = 0; ln < lines.size(); ++ln) {
                    for (const Rule &r : rules()) {
                        const QRegularExpressionMatch m = r.pattern.match(lines.at(ln));
                        if (!m.hasMatch())
                            continue;
                        if (QLatin1String(r.name) == QLatin1String("opened for writing") && isBuffer(code, m.captured(1)))
                            continue; // written in memory
                        bool allowed = false;
                        for (const Exception &e : exceptions())
                            if (rel == QLatin1String(e.file) && QLatin1String(r.name) == QLatin1String(e.rule)) {
                                allowed = true;
                                excepted.insert(QString::fromLatin1(e.file) + ":" + e.rule);
                            }
                        if (!allowed)
                            found << QStringLiteral("%1:%2: %3: %4").arg(rel).arg(ln + 1).arg(r.name, lines.at(ln).trimmed());
                    }
                }
            }
        }
        QVERIFY(scanned > 100);
        for (const QString &f : qAsConst(found))
            qWarning("write outside the one module: %s", qPrintable(f));
        QVERIFY2(found.isEmpty(), "writes outside the one module (listed above)");
        // An exception no longer used goes from the list.
        for (const Exception &e : exceptions())
            QVERIFY2(excepted.contains(QString::fromLatin1(e.file) + ":" + e.rule),
                     qPrintable(QStringLiteral("unused exception %1 (%2)").arg(e.file, e.rule)));
    }

    // The search itself: each rule finds its use, and comments, strings and
    // in-memory buffers do not count.
    void rulesFindTheirUses_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("found");
        QTest::newRow("QSaveFile") << "QSaveFile f(path);" << true;
        QTest::newRow("copy") << "QFile::copy(from, to);" << true;
        QTest::newRow("rename") << "std::rename(a, b);" << true;
        QTest::newRow("global rename") << "if (::rename(a, b) == 0)" << true;
        QTest::newRow("QFile rename") << "QFile::rename(a, b);" << true;
        QTest::newRow("remove") << "QFile::remove(path);" << true;
        QTest::newRow("unlink") << "::unlink(p);" << true;
        QTest::newRow("recursive") << "QDir(d).removeRecursively();" << true;
        QTest::newRow("mkpath") << "QDir().mkpath(folder);" << true;
        QTest::newRow("ofstream") << "std::ofstream out(name);" << true;
        QTest::newRow("fopen") << "FILE *f = fopen(name, \"w\");" << true;
        QTest::newRow("settings") << "QSettings s(path, QSettings::IniFormat);" << true;
        QTest::newRow("file for writing") << "f.open(QIODevice::WriteOnly | QIODevice::Truncate);" << true;
        QTest::newRow("read only") << "f.open(QIODevice::ReadOnly);" << false;
        QTest::newRow("in a comment") << "// QFile::remove(path);" << false;
        QTest::newRow("in a string") << "text = \"QSaveFile\";" << false;
        QTest::newRow("member write") << "dev->write(bytes);" << false;
        QTest::newRow("buffer") << "QBuffer buf; buf.open(QIODevice::WriteOnly);" << false;
    }
    void rulesFindTheirUses()
    {
        QFETCH(QString, line);
        QFETCH(bool, found);
        const QString code = codeOnly(line);
        bool any = false;
        for (const Rule &r : rules()) {
            const QRegularExpressionMatch m = r.pattern.match(code);
            if (m.hasMatch() && !(QLatin1String(r.name) == QLatin1String("opened for writing") && isBuffer(code, m.captured(1))))
                any = true;
        }
        QCOMPARE(any, found);
    }
};

MIRDALE_TEST(TestOneDoor)
#include "tst_onedoor.moc"
