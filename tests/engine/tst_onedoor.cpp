#include "support/TestRegistry.h"

#include "core/ReadFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

// The program changes files through one module only (writeio/, its own
// library): that is where a write is made whole, synced, refused for a
// protected file, written through a link and told with its reason. This test
// reads what the compiler made of every other production source: the
// undefined symbols of each object file of the program's other targets
// (nm), and fails on each function that changes files, found in an object
// outside the module and not an exception named here with its reason.
// Outside the module files are opened only by readfile::open (read-only); a
// writing open is the module's.
namespace {
// The program's targets outside the module, as CMake names their objects'
// folders (CMakeFiles/<target>.dir).
const QStringList &productionTargets()
{
    static const QStringList targets{"mirdale_core", "mirdale_engine", "mirdale_gui", "mirdale"};
    return targets;
}

struct Rule {
    const char *name;
    QRegularExpression symbol; // on nm's demangled name
};

QRegularExpression rx(const char *pattern) { return QRegularExpression(QString::fromLatin1(pattern)); }

const std::vector<Rule> &rules()
{
    static const std::vector<Rule> list{
        {"file opened (read with readfile::open, write through writeio)",
         rx("^(QFile|QFileDevice|QIODevice|QSaveFile|QTemporaryFile)::open\\(")},
        {"QFile made (read through readfile::File, write through writeio)", rx("^QFile::QFile\\(")},
        {"file changed by QFile",
         rx("^QFile::(rename|remove|copy|link|resize|setPermissions|moveToTrash)\\(|"
            "^QFileDevice::(resize|setPermissions|setFileTime)\\(")},
        {"folder changed by QDir", rx("^QDir::(mkdir|mkpath|rmdir|rmpath|remove|rename|removeRecursively)\\(")},
        // A writable model renames on an edit and moves files dropped on it.
        {"files changed through the file model (it stays read-only)",
         rx("^QFileSystemModel::(mkdir|rmdir|remove|setReadOnly)\\(")},
        {"file written by Qt", rx("^(QSaveFile|QTemporaryFile|QTemporaryDir|QLockFile|QSettings|QImageWriter|QPdfWriter|"
                                  "QTextDocumentWriter)::")},
        {"file saved by name", rx("^(QImage|QPixmap|QPicture)::save\\(QString const&|^QPrinter::setOutputFileName\\(|"
                                  "^QSvgGenerator::setFileName\\(")},
        {"file changed by std::filesystem",
         rx("^std::filesystem::(__cxx11::)?(remove|remove_all|rename|copy|copy_file|copy_symlink|create_directory|"
            "create_directories|create_directory_symlink|create_hard_link|create_symlink|resize_file|permissions)\\(|"
            "^std::filesystem::(__cxx11::)?last_write_time\\(.*time_point")},
        {"file written by a C++ stream", rx("^std::basic_(ofstream|fstream)<|^std::basic_filebuf<.*>::open\\(")},
        {"file changed by a system call",
         rx("^(rename|renameat2?|unlink|unlinkat|remove|rmdir|mkdir|mkdirat|mkfifo|mknod|link|linkat|symlink|symlinkat|"
            "truncate|truncate64|ftruncate|ftruncate64|fallocate|fallocate64|posix_fallocate|posix_fallocate64|"
            "fopen|fopen64|freopen|freopen64|open|open64|openat|openat64|__open_2|__open64_2|__openat_2|__openat64_2|"
            "creat|creat64|write|pwrite|pwrite64|writev|pwritev|pwritev2|copy_file_range|sendfile|sendfile64|"
            "chmod|fchmod|fchmodat|chown|fchown|lchown|fchownat|utime|utimes|futimes|lutimes|utimensat|futimens|"
            "setxattr|lsetxattr|fsetxattr|removexattr|lremovexattr|fremovexattr|"
            "mkstemp|mkstemp64|mkostemp|mkostemp64|mkstemps|mkdtemp|tmpfile|tmpfile64|"
            // a raw system call may change any file
            "syscall)$")},
        {"program started (it may change files)",
         rx("^QProcess::(start|startDetached|execute|open)\\(|^(system|popen|execv|execve|execvp|execvpe|execl|execle|execlp|"
            "posix_spawn|posix_spawnp)$")},
        {"file written by OpenCV",
         rx("^cv::(imwrite|imwritemulti)\\(|^cv::(VideoWriter|FileStorage)::|^cv::(Algorithm|LDA)::save\\(|"
            "^cv::dnn::(\\w+::)?(Net::dumpToFile|writeTextGraph|shrinkCaffeModel)\\(")},
        {"folder changed by OpenCV",
         rx("^cv::utils::fs::(remove_all|createDirectory|createDirectories|getCacheDirectory|"
            "getCacheDirectoryForDownloads)(\\[abi:cxx11\\])?\\(")},
        {"file written by a library by name",
         rx("^(workbook_new|workbook_new_opt|zip_open|zip_source_file|zip_source_file_create|zip_source_filep|"
            "zip_source_filep_create)$")},
    };
    return list;
}

// The rule a symbol breaks; nullptr when it changes no file.
const Rule *brokenRule(const QString &symbol)
{
    for (const Rule &r : rules())
        if (r.symbol.match(symbol).hasMatch())
            return &r;
    return nullptr;
}

// Uses outside the module that stay, each with its reason: the source file
// (relative to the source tree), the symbol's start, the one function that
// may call it (the start of its demangled name: its overloads and the
// lambdas inside it count as it) and why. Any other function of the file
// that calls the symbol, in its own code or inlined into the granted one,
// breaks the rule.
struct Exception {
    const char *file;
    const char *symbol;
    const char *function;
    const char *reason;
};
const std::vector<Exception> &exceptions()
{
    static const std::vector<Exception> list{
        {"core/ReadFileOpen.cpp", "QFile::open(QFlags<QIODevice::OpenModeFlag>)", "readfile::File::open(",
         "readfile::File::open alone: it opens only what is read-only, any writing mode is refused"},
        {"core/ReadFileMake.cpp", "QFile::QFile(", "readfile::File::File(",
         "readfile::File's constructors alone: the reading file itself"},
        {"platform/xlsx/XlsxScratchWorkbook.cpp", "workbook_new", "QXlsx::package::newScratchWorkbook(",
         "QXlsx::package::newScratchWorkbook alone: the workbook library writes its package by name into a scratch "
         "working file that is never placed; the package is checked whole and its bytes are written through the "
         "one writer"},
        {"platform/xlsx/XlsxPartsCheck.cpp", "zip_open", "QXlsx::package::partsWellFormed(",
         "QXlsx::package::partsWellFormed alone: opens the scratch package ZIP_RDONLY to check it whole"},
        {"platform/office/OoxmlPackage.cpp", "zip_open", "ooxml::readPackage(",
         "ooxml::readPackage alone: opens the template ZIP_RDONLY to read it; the document is built in memory and "
         "written through the one writer"},
        {"platform/DesktopLaunch.cpp", "QProcess::start(", "desktop::launch(",
         "desktop::launch alone: hands a file the user chose or the program wrote to the desktop's viewer "
         "(xdg-open); the program changes no file by it"},
        {"shell/ProgramStart.cpp", "QProcess::startDetached(", "programs::start(",
         "programs::start alone: starts the external tool the user set up; the program changes no file by it"},
    };
    return list;
}

struct Object {
    QString target;
    QString path;   // the object file
    QString source; // its source, relative to the source tree or the build tree
};

// The objects of a target's folder whose source is still there (an object of
// a removed or moved source is left over and not linked).
QList<Object> objectsOf(const QString &build, const QString &sourceRoot, const QString &target)
{
    QList<Object> objects;
    const QString folder = build + "/CMakeFiles/" + target + ".dir";
    QDirIterator it(folder, {"*.o"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString source = QDir(folder).relativeFilePath(path);
        source.chop(2);
        if (QFileInfo::exists(sourceRoot + "/" + source) || QFileInfo::exists(build + "/" + source))
            objects.append({target, path, source});
    }
    return objects;
}

// nm's undefined symbols of each object, demangled, by object path. Empty,
// with why in error, when nm fails.
QHash<QString, QStringList> undefinedSymbols(const QList<Object> &objects, QString *error)
{
    QHash<QString, QStringList> symbols;
    QStringList files;
    for (const Object &o : objects)
        files << o.path;
    // A few hundred paths at a time keep the command line short.
    for (int from = 0; from < files.size(); from += 200) {
        const QStringList part = files.mid(from, 200);
        QProcess nm;
        nm.start(QStringLiteral("nm"), QStringList{"-C", "--undefined-only"} + part);
        if (!nm.waitForFinished(120000) || nm.exitStatus() != QProcess::NormalExit || nm.exitCode() != 0) {
            *error = QStringLiteral("nm failed: %1 %2").arg(nm.errorString(), QString::fromLocal8Bit(nm.readAllStandardError()));
            return {};
        }
        QString current = part.size() == 1 ? part.first() : QString();
        const QList<QByteArray> lines = nm.readAllStandardOutput().split('\n');
        for (const QByteArray &raw : lines) {
            const QString line = QString::fromUtf8(raw);
            if (line.isEmpty())
                continue;
            if (!line.startsWith(' ') && line.endsWith(':')) {
                current = line.left(line.size() - 1);
                continue;
            }
            // "                 U name" (or w for a weak one)
            const QString entry = line.trimmed();
            if (entry.size() > 2 && entry.at(1) == ' ')
                symbols[current].append(entry.mid(2));
        }
    }
    return symbols;
}

// The exception that covers symbol in source; -1 for none.
int exceptionFor(const QString &source, const QString &symbol)
{
    for (size_t i = 0; i < exceptions().size(); ++i) {
        const Exception &e = exceptions().at(i);
        if (source == QLatin1String(e.file) && symbol.startsWith(QLatin1String(e.symbol)))
            return int(i);
    }
    return -1;
}

QString run(const QString &program, const QStringList &args, QString *error, const QString &folder = QString())
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("%1 failed: %2 %3")
                     .arg(program, p.errorString(), QString::fromLocal8Bit(p.readAllStandardError()));
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The object that the build's own command for object (compile_commands.json)
// makes without inlining (-O0), in folder: there each call lies in the code
// of the function whose source makes it. Empty, with why in error, where the
// command is not found or fails.
QString compiledWithoutInlining(const QString &build, const QString &object, const QString &folder, QString *error)
{
    QFile f;
    if (!readfile::open(f, build + "/compile_commands.json")) {
        *error = QStringLiteral("no compile_commands.json in %1").arg(build);
        return QString();
    }
    const QString wanted = QFileInfo(object).canonicalFilePath();
    static const QRegularExpression output(" -o (\\S+) ");
    const QJsonArray commands = QJsonDocument::fromJson(f.readAll()).array();
    for (const QJsonValue &v : commands) {
        QString command = v[QLatin1String("command")].toString();
        const QString directory = v[QLatin1String("directory")].toString();
        const QRegularExpressionMatch m = output.match(command);
        if (!m.hasMatch() || QFileInfo(QDir(directory).absoluteFilePath(m.captured(1))).canonicalFilePath() != wanted)
            continue;
        const QString unoptimized =
            QStringLiteral("%1/%2.o").arg(folder, QDir(build).relativeFilePath(wanted).replace('/', '_'));
        command.replace(m.capturedStart(1), m.capturedLength(1), unoptimized);
        run(QStringLiteral("sh"), {"-c", command + " -O0 -g0"}, error, directory);
        return error->isEmpty() ? unoptimized : QString();
    }
    *error = QStringLiteral("no command compiles %1 in %2/compile_commands.json").arg(object, build);
    return QString();
}

struct Use {
    QString function; // the function (or datum) whose code holds it, empty where none does
    QString section;
};

// The uses of symbol (as nm names it) in object: each relocation naming it,
// with the symbol of the object it lies in, by that symbol's address and size
// (objdump -t).
QList<Use> usesOf(const QString &object, const QString &symbol, QString *error)
{
    const QString table = run(QStringLiteral("objdump"), {"-t", "-C", object}, error);
    const QString relocations = error->isEmpty() ? run(QStringLiteral("objdump"), {"-r", "-C", object}, error) : QString();
    if (!error->isEmpty())
        return {};
    struct Span {
        qulonglong from, to;
        QString name;
    };
    QHash<QString, QList<Span>> spans; // by section
    // "0000000000000000 g     F .text\t00000000000000e8 name"
    static const QRegularExpression entry(
        "^([0-9a-f]+) .{7} (\\S+)\t([0-9a-f]+) (?:\\.hidden |\\.protected |\\.internal )?(.+)$");
    for (const QString &line : table.split('\n')) {
        const QRegularExpressionMatch m = entry.match(line);
        const qulonglong from = m.captured(1).toULongLong(nullptr, 16);
        const qulonglong size = m.captured(3).toULongLong(nullptr, 16);
        if (m.hasMatch() && size > 0)
            spans[m.captured(2)].append({from, from + size, m.captured(4)});
    }
    static const QRegularExpression records("^RELOCATION RECORDS FOR \\[(.+)\\]:$");
    static const QRegularExpression relocation("^([0-9a-f]+) R_\\w+\\s+(.+?)(?:[-+]0x[0-9a-f]+)?$");
    QList<Use> uses;
    QString section;
    for (const QString &line : relocations.split('\n')) {
        QRegularExpressionMatch m;
        if ((m = records.match(line)).hasMatch()) {
            section = m.captured(1);
        } else if ((m = relocation.match(line)).hasMatch() && m.captured(2) == symbol) {
            const qulonglong at = m.captured(1).toULongLong(nullptr, 16);
            const QList<Span> &inSection = spans[section];
            const auto span = std::find_if(inSection.begin(), inSection.end(),
                                           [at](const Span &s) { return at >= s.from && at < s.to; });
            uses.append({span == inSection.end() ? QString() : span->name, section});
        }
    }
    return uses;
}

// Whether function (a symbol's demangled name) is the granted one (the start
// of its demangled name): it, a clone of it (its name with a suffix such as
// " [clone .isra.0]"), code inside it (a lambda, a local class), or a
// template running such code (Qt's slot object for a lambda, std::function's
// handler).
bool isGranted(const QString &function, const QString &granted)
{
    if (function.startsWith(granted))
        return true;
    for (int at = function.indexOf(granted); at > 0; at = function.indexOf(granted, at + 1)) {
        if (function.at(at - 1) != '<' && function.at(at - 1) != ' ')
            continue;
        // past the granted function's parameters
        int end = at + granted.size();
        for (int depth = 1; end < function.size(); ++end) {
            if (function.at(end) == '(')
                ++depth;
            else if (function.at(end) == ')' && --depth == 0)
                break;
        }
        const QStringRef rest = function.midRef(end);
        if (rest.startsWith(QLatin1String(")::")) || rest.startsWith(QLatin1String(") const::")))
            return true;
    }
    return false;
}
} // namespace

class TestOneDoor : public QObject {
    Q_OBJECT
private slots:
    void productionChangesFilesOnlyThroughTheModule()
    {
        const QString root = qEnvironmentVariable("MIRDALE_SOURCE_DIR");
        const QString build = qEnvironmentVariable("MIRDALE_BUILD_DIR");
        if (root.isEmpty() || !QFileInfo(root + "/writeio/WriteIO.h").exists())
            QFAIL("MIRDALE_SOURCE_DIR must name the source tree");
        if (build.isEmpty() || !QFileInfo(build + "/CMakeCache.txt").exists())
            QFAIL("MIRDALE_BUILD_DIR must name the build tree");
        QList<Object> objects;
        for (const QString &target : productionTargets()) {
            const QList<Object> own = objectsOf(build, root, target);
            QVERIFY2(!own.isEmpty(), qPrintable("no objects of " + target + " in " + build + ": build the program first"));
            objects += own;
        }
        QString error;
        const QHash<QString, QStringList> symbols = undefinedSymbols(objects, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QHash<QString, QString> unoptimized; // by object
        QStringList found;
        QSet<int> used;
        for (const Object &o : qAsConst(objects)) {
            for (const QString &symbol : symbols.value(o.path)) {
                const Rule *rule = brokenRule(symbol);
                if (!rule)
                    continue;
                const int e = exceptionFor(o.source, symbol);
                if (e < 0) {
                    found << QStringLiteral("%1 (%2): %3: %4").arg(o.source, o.target, QLatin1String(rule->name), symbol);
                    continue;
                }
                used.insert(e);
                // Only the granted function uses it: in the object as built
                // (no other function, nor one the granted function is
                // inlined into) and in its source compiled without inlining
                // (no other function, even one inlined into the granted one).
                const QString granted = QLatin1String(exceptions().at(size_t(e)).function);
                if (!unoptimized.contains(o.path)) {
                    unoptimized.insert(o.path, compiledWithoutInlining(build, o.path, scratch.path(), &error));
                    QVERIFY2(error.isEmpty(), qPrintable(error));
                }
                for (const QString &object : {o.path, unoptimized.value(o.path)}) {
                    const QList<Use> uses = usesOf(object, symbol, &error);
                    QVERIFY2(error.isEmpty(), qPrintable(error));
                    QVERIFY2(!uses.isEmpty(), qPrintable(QStringLiteral("no use of %1 found in %2").arg(symbol, object)));
                    const QString how = object == o.path ? QString() : QStringLiteral(" (compiled without inlining)");
                    for (const Use &u : uses) {
                        if (isGranted(u.function, granted))
                            continue;
                        const QString by = u.function.isEmpty()
                            ? QStringLiteral("used in %1 outside any function%2: its user cannot be told").arg(u.section, how)
                            : QStringLiteral("used by %1%2, not by %3").arg(u.function, how, granted);
                        found << QStringLiteral("%1 (%2): %3: %4 %5")
                                     .arg(o.source, o.target, QLatin1String(rule->name), symbol, by);
                    }
                }
            }
        }
        found.sort();
        for (const QString &f : qAsConst(found))
            qWarning("file changed outside the one module: %s", qPrintable(f));
        QVERIFY2(found.isEmpty(), "files changed outside the one module (listed above)");
        // An exception no longer used goes from the list.
        for (size_t i = 0; i < exceptions().size(); ++i)
            QVERIFY2(used.contains(int(i)), qPrintable(QStringLiteral("unused exception %1 (%2)")
                                                           .arg(exceptions().at(i).file, exceptions().at(i).symbol)));
    }

    // The rules on symbols as nm names them: each way of changing a file is
    // found, reading and in-memory work is not.
    void rulesFindFileChanges_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("changes");
        const QList<QPair<const char *, bool>> rows{
            {"QFile::open(QFlags<QIODevice::OpenModeFlag>)", true},
            {"QFile::open(int, QFlags<QIODevice::OpenModeFlag>, QFlags<QFileDevice::FileHandleFlag>)", true},
            {"QIODevice::open(QFlags<QIODevice::OpenModeFlag>)", true},
            {"QFile::rename(QString const&)", true},
            {"QFile::rename(QString const&, QString const&)", true},
            {"QFile::remove()", true},
            {"QFile::copy(QString const&)", true},
            {"QFile::copy(QString const&, QString const&)", true},
            {"QFile::link(QString const&, QString const&)", true},
            {"QFile::resize(QString const&, long long)", true},
            {"QFileDevice::resize(long long)", true},
            {"QFile::setPermissions(QString const&, QFlags<QFileDevice::Permission>)", true},
            {"QFile::moveToTrash(QString const&, QString*)", true},
            {"QFileDevice::setFileTime(QDateTime const&, QFileDevice::FileTime)", true},
            {"QDir::mkpath(QString const&) const", true},
            {"QDir::mkdir(QString const&) const", true},
            {"QDir::rmdir(QString const&) const", true},
            {"QDir::remove(QString const&)", true},
            {"QDir::rename(QString const&, QString const&)", true},
            {"QDir::removeRecursively()", true},
            {"QSaveFile::QSaveFile(QString const&)", true},
            {"QTemporaryFile::QTemporaryFile()", true},
            {"QTemporaryDir::QTemporaryDir(QString const&)", true},
            {"QLockFile::QLockFile(QString const&)", true},
            {"QSettings::QSettings(QString const&, QSettings::Format, QObject*)", true},
            {"QSettings::setValue(QString const&, QVariant const&)", true},
            {"QImageWriter::QImageWriter(QString const&, QByteArray const&)", true},
            {"QPdfWriter::QPdfWriter(QString const&)", true},
            {"QImage::save(QString const&, char const*, int) const", true},
            {"QPixmap::save(QString const&, char const*, int) const", true},
            {"std::filesystem::remove(std::filesystem::__cxx11::path const&)", true},
            {"std::filesystem::rename(std::filesystem::__cxx11::path const&, std::filesystem::__cxx11::path const&)", true},
            {"std::filesystem::create_directories(std::filesystem::__cxx11::path const&)", true},
            {"std::basic_ofstream<char, std::char_traits<char> >::basic_ofstream(char const*, std::_Ios_Openmode)", true},
            {"std::basic_filebuf<char, std::char_traits<char> >::open(char const*, std::_Ios_Openmode)", true},
            {"rename", true},
            {"unlink", true},
            {"remove", true},
            {"mkdir", true},
            {"fopen64", true},
            {"open64", true},
            {"write", true},
            {"ftruncate64", true},
            {"chmod", true},
            {"syscall", true},
            {"setxattr", true},
            {"lsetxattr", true},
            {"fsetxattr", true},
            {"removexattr", true},
            {"lremovexattr", true},
            {"fremovexattr", true},
            {"QProcess::execute(QString const&, QStringList const&)", true},
            {"QProcess::startDetached(QString const&, QStringList const&, QString const&, long long*)", true},
            {"QProcess::start(QFlags<QIODevice::OpenModeFlag>)", true},
            {"QProcess::open(QFlags<QIODevice::OpenModeFlag>)", true},
            {"QFileSystemModel::mkdir(QModelIndex const&, QString const&)", true},
            {"QFileSystemModel::rmdir(QModelIndex const&)", true},
            {"QFileSystemModel::remove(QModelIndex const&)", true},
            {"QFileSystemModel::setReadOnly(bool)", true},
            {"cv::utils::fs::remove_all(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > "
             "const&)",
             true},
            {"cv::utils::fs::createDirectory(std::__cxx11::basic_string<char, std::char_traits<char>, "
             "std::allocator<char> > const&)",
             true},
            {"cv::utils::fs::createDirectories(std::__cxx11::basic_string<char, std::char_traits<char>, "
             "std::allocator<char> > const&)",
             true},
            {"cv::utils::fs::getCacheDirectory[abi:cxx11](char const*, char const*)", true},
            {"cv::dnn::dnn4_v20220524::Net::dumpToFile(std::__cxx11::basic_string<char, std::char_traits<char>, "
             "std::allocator<char> > const&)",
             true},
            {"cv::dnn::dnn4_v20220524::writeTextGraph(std::__cxx11::basic_string<char, std::char_traits<char>, "
             "std::allocator<char> > const&, std::__cxx11::basic_string<char, std::char_traits<char>, "
             "std::allocator<char> > const&)",
             true},
            {"cv::Algorithm::save(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > "
             "const&) const",
             true},
            {"cv::imwrite(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&, "
             "cv::_InputArray const&, std::vector<int, std::allocator<int> > const&)",
             true},
            {"workbook_new", true},
            {"zip_open", true},
            // reading, in memory, through the module
            {"readfile::open(QFile&)", false},
            {"writeio::WorkingFile::open(QString*)", false},
            {"QBuffer::open(QFlags<QIODevice::OpenModeFlag>)", false},
            {"QFile::exists(QString const&)", false},
            {"QFile::QFile(QString const&)", true},
            {"readfile::File::File(QString const&)", false},
            {"QFileDevice::size() const", false},
            {"QIODevice::write(char const*, long long)", false},
            {"QIODevice::read(char*, long long)", false},
            {"QDir::exists() const", false},
            {"QDir::entryInfoList(QFlags<QDir::Filter>, QFlags<QDir::SortFlag>) const", false},
            {"QImage::save(QIODevice*, char const*, int) const", false},
            {"QImageReader::read(QImage*)", false},
            {"std::ifstream", false},
            {"std::filesystem::status(std::filesystem::__cxx11::path const&)", false},
            {"read", false},
            {"fwrite", false},
            {"readlink", false},
            {"getxattr", false},
            {"flistxattr", false},
            {"cv::imread(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&, int)",
             false},
            {"zip_open_from_source", false},
            {"QProcess::waitForFinished(int)", false},
            {"QFileSystemModel::setRootPath(QString const&)", false},
            {"QFileSystemModel::isReadOnly() const", false},
            {"cv::utils::fs::exists(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > "
             "const&)",
             false},
            {"cv::utils::fs::join(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > "
             "const&, std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&)",
             false},
            {"cv::dnn::dnn4_v20220524::Net::forward(std::__cxx11::basic_string<char, std::char_traits<char>, "
             "std::allocator<char> > const&)",
             false},
            {"cv::dnn::dnn4_v20220524::Net::dump[abi:cxx11]()", false},
        };
        for (const auto &row : rows)
            QTest::newRow(row.first) << QString::fromLatin1(row.first) << row.second;
    }
    void rulesFindFileChanges()
    {
        QFETCH(QString, symbol);
        QFETCH(bool, changes);
        QCOMPARE(brokenRule(symbol) != nullptr, changes);
    }

    // The reading file never makes, empties, grows or writes a file, whatever
    // it is asked.
    void readingFileOnlyReads()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("data.grd");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write("radar"), qint64(5));
        }
        const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
        for (const QIODevice::OpenMode mode :
             {QIODevice::OpenMode(QIODevice::WriteOnly), QIODevice::OpenMode(QIODevice::ReadWrite),
              QIODevice::OpenMode(QIODevice::Append), QIODevice::ReadOnly | QIODevice::Truncate,
              QIODevice::WriteOnly | QIODevice::NewOnly}) {
            readfile::File f(path);
            QVERIFY2(!f.open(mode), qPrintable(QString::number(int(mode))));
            QVERIFY(!f.isOpen());
        }
        readfile::File missing(dir.filePath("missing.grd"));
        QVERIFY(!missing.open(QIODevice::ReadWrite));
        QVERIFY(!QFileInfo::exists(missing.fileName()));
        readfile::File f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.resize(0));
        QVERIFY(!f.setPermissions(QFileDevice::ReadOwner));
        f.close();
        QCOMPARE(QFileInfo(path).size(), qint64(5));
        QCOMPARE(QFileInfo(path).permissions(), permissions);
    }

    // The reading open never makes, empties or writes a file.
    void readingOpenOnlyReads()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString missing = dir.filePath("missing.grd");
        QFile none;
        QVERIFY(!readfile::open(none, missing));
        QVERIFY(!QFileInfo::exists(missing));

        const QString path = dir.filePath("data.grd");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write("radar"), qint64(5));
        }
        QFile f;
        QVERIFY(readfile::open(f, path));
        QCOMPARE(f.openMode(), QIODevice::OpenMode(QIODevice::ReadOnly));
        QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QFile, \"" + path.toUtf8() + "\"): ReadOnly device");
        QCOMPARE(f.write("x"), qint64(-1));
        QCOMPARE(f.readAll(), QByteArray("radar"));
    }
};

MIRDALE_TEST(TestOneDoor)
#include "tst_onedoor.moc"
