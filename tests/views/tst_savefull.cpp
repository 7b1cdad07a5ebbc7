/*
 * Saves over an existing file while the disk has no room, once through the palette dialog and once
 * through writeio::writeFile(). The save runs inside FullDisk::run(), which hands its results back
 * in a QVariantMap, so the checks come afterwards, on that map and on the file itself. Each test
 * first writes the good file and ends by comparing it byte for byte.
 */
#include "support/FullDisk.h"
#include "support/ProfileWriter.h"
#include "support/Questions.h"
#include "support/TestRegistry.h"

#include "platform/Prompt.h"
#include "views/ColorBarDialog.h"
#include "writeio/WriteIO.h"
#include "views/QColorPalette.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Small files saved by the views on a full disk: the good file stays byte for
// byte and the failure is reported.
class TestViewsSaveFull : public QObject {
    Q_OBJECT

    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        // A failed QVERIFY or QCOMPARE returns from this helper alone; the calling test still goes
        // on.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
    }

private slots:
    void colourTable()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        QTemporaryDir palettes;
        QColorPalette::setPaletteDir(palettes.path());
        const QString path = disk.filePath("mine.rgb");
        const QByteArray good(768, '\x7f');
        writeBytes(path, good);
        ColorBarDialog dlg;
        QStringList messages, questions;
        // The handler stands in for the user: it names the file, agrees to replacing it, and
        // records any other prompt as a message.
        prompt::ScopedHandler answer([&](const prompt::Request &r) {
            if (r.kind == prompt::Kind::SaveFile)
                return prompt::Reply{true, path};
            if (r.kind == prompt::Kind::Question) { // yes to replacing the earlier table
                questions << r.text;
                return prompt::Reply{true, int(QMessageBox::Yes)};
            }
            messages << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        // The lists are copied into the map after the slot has returned, so they hold what was
        // asked during the save.
        const QVariantMap r = disk.run(0, [&] {
            QMetaObject::invokeMethod(&dlg, "on_pushButton_save_clicked");
            return QVariantMap{{"messages", messages}, {"questions", questions}, {"entries", disk.entries()}};
        });
        // Reset ahead of the checks, since a failing one returns at once and would leave the
        // static folder setting behind.
        QColorPalette::setPaletteDir(QString());
        QVERIFY2(!r.contains("crashed"), qPrintable(r.value("crashed").toString()));
        QCOMPARE(r["questions"].toStringList(), QStringList{replaceQuestion(path)});
        QCOMPARE(r["messages"].toStringList(), QStringList{"创建颜色值文件" + path + "失败!\n" + disk.shortageReason()});
        // A leftover temporary file would show up here as a second entry.
        QCOMPARE(r["entries"].toStringList(), QStringList{"mine.rgb"});
        QCOMPARE(readAll(path), good);
    }

    void wholeFile()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QString path = disk.filePath("list.csv");
        const QByteArray good = "01-空洞,1.0,2.0,0.00\n";
        writeBytes(path, good);
        const QVariantMap r = disk.run(0, [&] {
            const QByteArray bytes(5000, 'x');
            // Reports success only if the device took all 5000 bytes; a short write counts as a
            // failure.
            const auto write = [&](QIODevice *f) { return f->write(bytes) == bytes.size(); };
            QString why;
            const bool ok = writeio::writeFile(path, write, &why) == writeio::CopyResult::Copied;
            return QVariantMap{{"ok", ok}, {"why", why}, {"entries", disk.entries()}};
        });
        QVERIFY2(!r.contains("crashed"), qPrintable(r.value("crashed").toString()));
        QVERIFY(!r["ok"].toBool());
        QCOMPARE(r["why"].toString(), disk.shortageReason());
        QCOMPARE(r["entries"].toStringList(), QStringList{"list.csv"});
        QCOMPARE(readAll(path), good);
    }
};

MIRDALE_TEST(TestViewsSaveFull)
#include "tst_savefull.moc"
