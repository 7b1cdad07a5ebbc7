/*
 * Builds and takes apart the names of processed and exported files, working on strings and
 * directory listings without creating anything. A processed file is its source's stem plus "-P"
 * and a two-digit number, placed in a folder that depends on where the input lies. To name a new
 * output, the stem is cut from the input's name, the listing is searched for the highest number in
 * use, and the next one is put into the path. Names are compared without regard to case. Lists of
 * paths can also be sorted so that numbers in them count by value.
 */
#include "ProcessNaming.h"
#include "core/FolderNames.h"

#include <QCollator>
#include <QDir>
#include <algorithm>

namespace naming {

// Cuts at the first dot, not the last: "line.01.dat" gives "line".
QString baseName(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString profileName(const QList<QFileInfo> &files)
{
    QStringList names;
    for (const QFileInfo &f : files)
        names.append(baseName(f.fileName()));
    return names.join(QLatin1Char('-'));
}

namespace {
// For a project the folder lies beside the file's own folder, under their common parent. Otherwise
// it is "proc" inside the file's folder.
QString processedFolderOf(const QFileInfo &file, bool fromProject)
{
    const QString dir = file.absolutePath();
    if (fromProject)
        return foldernames::in(QDir::cleanPath(dir + QStringLiteral("/..")), foldernames::ProcessedData);
    return dir + QStringLiteral("/proc");
}
} // namespace

QString processedCopyPath(const QFileInfo &file, bool fromProject)
{
    // Passing all parts to one arg call matters: they are put in together, so a "%1" within a file
    // name is not taken for a placeholder. "/d/a.dat" outside a project gives "/d/proc/a-P.dat".
    return QStringLiteral("%1/%2%3.%4")
        .arg(processedFolderOf(file, fromProject), baseName(file.fileName()),
             QStringLiteral("-P"), file.suffix());
}

QString processOutFolder(const QFileInfo &input, quint16 tag, bool fromProject)
{
    // Bit 1 of the tag keeps the output beside its input: 2, 3 and 6 have it, 4 does not.
    if (tag & 2u)
        return input.absolutePath();
    return processedFolderOf(input, fromProject);
}

// Strips "-P" with nothing or two characters after it. For "line-P07" the tail is 8 - 4 = 4 long,
// which leaves "line", while "line-P123" stays whole. A name that starts with "-P" is kept, as its
// stem would be empty.
QString processStem(const QString &baseName)
{
    const int p = baseName.lastIndexOf(QStringLiteral("-P"));
    const int tail = baseName.size() - p;
    if (p > 0 && (tail == 2 || tail == 4))
        return baseName.left(p);
    return baseName;
}

int nextProcessNumber(const QStringList &fileNames, const QString &stem, const QString &suffix)
{
    // Starts at -1 so that the first number is 0. Gaps are not filled: with "line-P00" and
    // "line-P03" the next is 4.
    int max = -1;
    for (const QString &name : fileNames) {
        const QFileInfo fi(name);
        const QString b = baseName(name);
        if (fi.suffix().compare(suffix, Qt::CaseInsensitive) != 0
            || processStem(b).compare(stem, Qt::CaseInsensitive) != 0 || b.size() < 2)
            continue;
        const QChar d1 = b.at(b.size() - 2), d2 = b.at(b.size() - 1);
        if (d1 < QLatin1Char('0') || d1 > QLatin1Char('9') || d2 < QLatin1Char('0') || d2 > QLatin1Char('9'))
            continue;
        max = std::max(max, (d1.unicode() - '0') * 10 + (d2.unicode() - '0'));
    }
    return max + 1;
}

QString processOutPath(const QString &folder, const QString &stem, int number, const QString &suffix)
{
    return QStringLiteral("%1/%2%3%4%5")
        .arg(folder, stem, QStringLiteral("-P"), QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')),
             QLatin1Char('.') + suffix);
}

QString processProfileName(const QString &firstOutBaseName, int stepCount)
{
    // With several steps the part before the last dash is dropped: "a-b-c" becomes "a-c". A name
    // with a single dash stays as it is.
    if (stepCount <= 1)
        return firstOutBaseName;
    const int last = firstOutBaseName.lastIndexOf(QLatin1Char('-'));
    if (last < 0)
        return firstOutBaseName;
    const QString tail = firstOutBaseName.mid(last + 1);
    QString head = firstOutBaseName.left(last);
    const int cut = head.lastIndexOf(QLatin1Char('-'));
    if (cut > 0)
        head = head.left(cut);
    return head + QLatin1Char('-') + tail;
}

// Here the suffix includes its dot, unlike in nextProcessNumber, and the numbers start at 1.
int nextExportNumber(const QStringList &fileNames, const QString &baseName, const QString &suffix)
{
    int max = 0;
    for (const QString &name : fileNames) {
        const QFileInfo fi(name);
        if ((QLatin1Char('.') + fi.suffix()).compare(suffix, Qt::CaseInsensitive) != 0)
            continue;
        // The parameter hides the function of the same name, so the qualifier is needed.
        const QString b = naming::baseName(name);
        const int dash = b.lastIndexOf(QLatin1Char('-'));
        if (dash < 0 || b.left(dash).compare(baseName, Qt::CaseInsensitive) != 0)
            continue;
        // Collects all the digits after the last dash, whatever stands between them: "3(2)" counts
        // as 32.
        QString digits;
        for (const QChar c : b.mid(dash + 1))
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits.append(c);
        // Too many digits for a number count as none.
        bool ok = false;
        const int v = digits.toInt(&ok);
        if (ok)
            max = std::max(max, v);
    }
    return max + 1;
}

// Returns bare names, the form the two number searches expect.
QStringList regularFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
}

namespace {
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Compares runs of digits by their value and the text between them with the
// locale's collation.
int naturalCompare(const QCollator &collator, const QString &a, const QString &b)
{
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = isDigit(a.at(i)), db = isDigit(b.at(j));
        int ei = i, ej = j;
        // A run ends where digits change to text or back, so "scan10b" splits into "scan", "10"
        // and "b".
        while (ei < a.size() && isDigit(a.at(ei)) == da)
            ++ei;
        while (ej < b.size() && isDigit(b.at(ej)) == db)
            ++ej;
        const QStringRef ra = a.midRef(i, ei - i), rb = b.midRef(j, ej - j);
        int r = 0;
        if (da && db) {
            // Without leading zeros the longer run is the larger number.
            QStringRef na = ra, nb = rb;
            // One digit is always left, so "000" equals "0".
            while (na.size() > 1 && na.at(0) == QLatin1Char('0'))
                na = na.mid(1);
            while (nb.size() > 1 && nb.at(0) == QLatin1Char('0'))
                nb = nb.mid(1);
            // Comparing length and then characters avoids converting to a number, so long runs
            // cannot overflow. "2" comes before "10" because it is shorter.
            r = na.size() != nb.size() ? (na.size() < nb.size() ? -1 : 1) : na.compare(nb);
        } else {
            r = collator.compare(ra.toString(), rb.toString());
        }
        if (r != 0)
            return r;
        i = ei;
        j = ej;
    }
    // Everything up to here was equal, so the name with nothing left comes first. "a01" and "a1"
    // give 0, and the stable sort keeps them in their given order.
    return (a.size() - i) - (b.size() - j);
}
} // namespace

void sortNaturally(QStringList &paths)
{
    QCollator collator;
    std::stable_sort(paths.begin(), paths.end(), [&collator](const QString &a, const QString &b) {
        return naturalCompare(collator, a, b) < 0;
    });
}

} // namespace naming
