// Drives the running main window through its save dialogs for the
// end-to-end run under a private X display (scripts/e2e_save_names.sh):
// the dialogs and message boxes are the real ones and the script answers
// them with the keyboard. The anomaly workbook is saved twice over an
// earlier one of its name (the name typed without its extension: "no", then
// "yes"), then a profile picture as "pic" with the JPG type, then the
// workbooks of two channels into their folder, which holds earlier ones
// ("no"). What is on disk after each step is printed.
//
// usage: mirdale_e2e_savenames WORKDIR SHOTDIR
#include "core/Exception.h"
#include "document/GRDView.h"
#include "platform/Desktop.h"
#include "shell/MainWindow.h"
#include "support/ProfileWriter.h"
#include "DriverSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

using namespace driver;

namespace {
void listFolder(const char *what, const QString &folder, const QString &pattern)
{
    const QStringList names = QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
    print(QStringLiteral("%1: %2").arg(QLatin1String(what), names.join(QStringLiteral(", "))));
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!setUp(argc, argv, &work))
        return 2;
    printOpenedFiles();

    ProfileWriter w(512, 600);
    w.noise(300).reflector({80, 0, 14000});
    const QString path = work + QStringLiteral("/dune.grd");
    w.write(path);
    const QString earlier = work + QStringLiteral("/dune-异常报表.xlsx");
    {
        QFile f(earlier);
        if (!f.open(QIODevice::WriteOnly) || f.write("an earlier workbook") != 19)
            return 1;
    }

    MainWindow mw;
    mw.showMaximized();
    pause(1500);
    GRDView *doc = mw.openGrdView({QFileInfo(path)}, QStringLiteral("dune"), false);
    if (!doc)
        return 1;
    auto *e = new Exception(QRectF(200, 100, 80, 60));
    e->setTypeName(QStringLiteral("脱空"));
    doc->appendExc(e, 0);
    pause(1500);
    print(QStringLiteral("earlier workbook: ") + digest(earlier));

    // The script answers: the name without its extension, "no", cancel.
    print(QStringLiteral("step 1: workbook"));
    doc->exportExcReportForms({QStringLiteral("dune")});
    print(QStringLiteral("after no: ") + digest(earlier));
    listFolder("workbooks", work, QStringLiteral("dune-异常报表*"));

    // The same name again: "yes"; the notice is closed.
    print(QStringLiteral("step 2: workbook"));
    doc->exportExcReportForms({QStringLiteral("dune")});
    QFile book(earlier);
    print(QStringLiteral("after yes: ")
          + (book.open(QIODevice::ReadOnly) && book.read(2) == "PK" ? QStringLiteral("a workbook")
                                                                      : QStringLiteral("not replaced")));
    listFolder("workbooks", work, QStringLiteral("dune-异常报表*"));

    // The profile picture: "pic", the JPG type.
    print(QStringLiteral("step 3: picture"));
    doc->saveProfileImage();
    listFolder("pictures", doc->imageFolder(), QStringLiteral("pic*"));
    QFile pic(doc->imageFolder() + QStringLiteral("/pic.jpg"));
    print(QStringLiteral("pic.jpg starts: ")
          + QString::fromLatin1((pic.open(QIODevice::ReadOnly) ? pic.read(3) : QByteArray()).toHex()));

    // Two channels into their own folder, where both workbooks are: one
    // question naming them; "no" writes neither.
    const QString two = work + QStringLiteral("/two");
    QDir().mkpath(two);
    QList<QFileInfo> files;
    QStringList books;
    for (const QString &n : {QStringLiteral("A"), QStringLiteral("B")}) {
        w.write(two + QLatin1Char('/') + n + QStringLiteral(".grd"));
        files << QFileInfo(two + QLatin1Char('/') + n + QStringLiteral(".grd"));
        books << two + QLatin1Char('/') + n + QStringLiteral("-异常报表.xlsx");
        QFile f(books.last());
        if (!f.open(QIODevice::WriteOnly) || f.write("an earlier workbook") != 19)
            return 1;
    }
    GRDView *pair = mw.openGrdView(files, QStringLiteral("two"), false);
    if (!pair)
        return 1;
    for (int c = 0; c < 2; ++c) {
        auto *x = new Exception(QRectF(200, 100, 80, 60));
        x->setTypeName(QStringLiteral("脱空"));
        pair->appendExc(x, c);
    }
    pause(1500);
    const QString before = digest(books.at(0)) + QLatin1Char(' ') + digest(books.at(1));
    print(QStringLiteral("step 4: folder"));
    pair->exportExcReportForms({QStringLiteral("A"), QStringLiteral("B")});
    const QString after = digest(books.at(0)) + QLatin1Char(' ') + digest(books.at(1));
    print(QStringLiteral("folder workbooks: ") + (after == before ? QStringLiteral("kept") : QStringLiteral("CHANGED")));
    print(QStringLiteral("done"));
    return 0;
}
