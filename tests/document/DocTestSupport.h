#pragma once
#include "support/WriteLimit.h"
// Shared helpers of the profile document tests: generated channel files in a
// temporary folder, an opened document and a recorder of message boxes.
#include "document/GRDView.h"
#include "platform/Prompt.h"
#include "support/ProfileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include <csignal>
#include <sys/resource.h>

namespace doctest {
using ::WriteLimit;

// Records the text of every message box (questions too) and answers it with
// OK; a test compares the whole list with the texts it expects.
struct Messages {
    QStringList texts;
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        texts << r.text;
        return prompt::Reply{true, int(QMessageBox::Ok)};
    }};
};

// A member of a test class: for its whole run, answers and records every
// message the tests' own handlers do not take, so that none can block the
// suite. Called from cleanup(), check fails the test function that showed one.
struct UnexpectedMessages : Messages {
    void check()
    {
        QStringList shown;
        shown.swap(texts);
        QVERIFY2(shown.isEmpty(), qPrintable(QStringLiteral("unexpected message: ") + shown.join(QLatin1Char('\n'))));
    }
};


// Writes channel files name + ".grd" into dir and returns them.
inline QList<QFileInfo> writeProfile(const QString &dir, const QStringList &names, const ProfileWriter &w)
{
    QList<QFileInfo> files;
    for (const QString &n : names) {
        const QString path = dir + QLatin1Char('/') + n + QStringLiteral(".grd");
        w.write(path);
        files << QFileInfo(path);
    }
    return files;
}

// Opens the files in a new document of a usable size and shows its first window.
inline std::unique_ptr<GRDView> openDoc(const QList<QFileInfo> &files, const QString &name = QStringLiteral("P"))
{
    std::unique_ptr<GRDView> doc(new GRDView);
    doc->resize(1200, 700);
    doc->show();
    doc->openFiles(files, name);
    doc->fillAllView();
    return doc;
}

// The sample of one trace as stored in a file.
inline qint16 storedWord(const QString &path, int scanLen, int scan, int word)
{
    const QByteArray all = readAll(path);
    const qint64 at = 1024 + 2 * (qint64(scan) * scanLen + word);
    if (at + 2 > all.size())
        return 0;
    return qint16(quint8(all[int(at)]) | (quint8(all[int(at) + 1]) << 8));
}

} // namespace doctest
