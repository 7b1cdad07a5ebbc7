/*
 * Checks how QColorPalette finds, numbers and reads palette files, and what it falls back to when
 * a file is short, missing or unreadable. The tests write small palette files into a temporary
 * folder, point the class at it and compare the colours of a fresh object. The palette folder is
 * static state shared by all palette objects, so it must be set before an object is built and
 * reset when a test ends. The last test reads the palettes of the source tree instead and is
 * skipped when that tree is not named in the environment.
 */
#include "support/TestRegistry.h"

#include "platform/Prompt.h"
#include "views/QColorPalette.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A palette file whose colour i is (i, 255 - i, seed) for the entries it holds.
void writePalette(const QString &path, int bytes, int seed)
{
    // Whole triples are added until the size is reached and the surplus is cut off: 1000 bytes
    // come from 334 triples, 1002 bytes long, so the last colour is incomplete. The colour number
    // wraps at 256 to stay within a byte.
    QByteArray b;
    for (int i = 0; b.size() < bytes; ++i)
        b.append(char(i % 256)).append(char(255 - i % 256)).append(char(seed));
    b.truncate(bytes);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// Points the palettes at a temporary folder for the life of this object. It must be declared
// before the QColorPalette under test. The destructor body runs before the member dir is
// destroyed, so the setting is dropped while the folder still exists.
struct PaletteDir {
    QTemporaryDir dir;
    PaletteDir() { QColorPalette::setPaletteDir(dir.path()); }
    ~PaletteDir() { QColorPalette::setPaletteDir(QString()); }
    QString path(const QString &name) const { return dir.filePath(name); }
};
} // namespace

class TestColorPalette : public QObject {
    Q_OBJECT
private slots:

    void paletteOrderAndCount()
    {
        PaletteDir d;
        writePalette(d.path("b.rgb"), 768, 2);
        writePalette(d.path("A.rgb"), 768, 1);
        writePalette(d.path("c.RGB"), 768, 3);
        writePalette(d.path("notes.txt"), 768, 9);
        // A folder with a palette's suffix must not be counted as a palette.
        QVERIFY(QDir(d.dir.path()).mkdir("d.rgb"));
        QFile::copy(":/res/cursor_exc.png", d.path("A.png"));

        QList<QFileInfo> files;
        QColorPalette::paletteFiles(files);
        QStringList names;
        for (const QFileInfo &fi : files)
            names << fi.fileName();
        QCOMPARE(names, QStringList({"A.rgb", "b.rgb", "c.RGB"}));
        QCOMPARE(QColorPalette::paletteCount(), 3);
        // The list still holds three palettes here; a size of 1 afterwards shows that the call
        // replaces the contents and does not append.
        QColorPalette::paletteIcons(files);
        QCOMPARE(files.size(), 1);

        QColorPalette p;
        QCOMPARE(p.index(), 0);
        QCOMPARE(qBlue(p.color(0)), 1); // palette 0 is A.rgb
        p.load(2);
        QCOMPARE(p.index(), 2);
        QCOMPARE(qBlue(p.color(0)), 3);
        // Out of range numbers load palette 0.
        p.load(5);
        QCOMPARE(p.index(), 0);
        QCOMPARE(qBlue(p.color(0)), 1);
        // Palette 2 is loaded again first, so that the index of 0 below must come from load(-1)
        // and not from the call before.
        p.load(2);
        p.load(-1);
        QCOMPARE(p.index(), 0);
    }

    void shortAndLongFiles()
    {
        PaletteDir d;
        // 300 bytes hold 100 colours, entries 0 to 99. The rest of the 256 entries must be opaque
        // black, so entry 99 is the last one from the file.
        writePalette(d.path("a.rgb"), 300, 7);
        writePalette(d.path("b.rgb"), 1000, 7);
        QColorPalette p;
        const QVector<QRgb> shortTable = p.colorTable();
        QCOMPARE(shortTable.size(), 256);
        QCOMPARE(shortTable.at(99), qRgb(99, 156, 7));
        QCOMPARE(shortTable.at(100), qRgba(0, 0, 0, 255));
        QCOMPARE(shortTable.at(255), qRgba(0, 0, 0, 255));
        p.load(1);
        QCOMPARE(p.colorTable().at(255), qRgb(255, 0, 7)); // the bytes after 768 are ignored
        QCOMPARE(p.colorTable().at(100), qRgb(100, 155, 7));
    }

    void noPaletteGivesAGreyRamp()
    {
        PaletteDir d; // empty folder
        QColorPalette p;
        QCOMPARE(p.colorCount(), 256);
        QCOMPARE(p.fillColorCount(), 129);
        QCOMPARE(p.index(), 0);
        QCOMPARE(p.colorTable(), QColorPalette::greyRamp());
        QCOMPARE(p.color(200), qRgb(200, 200, 200));
        // Indexes outside the table are clamped, never read out of range.
        QCOMPARE(p.color(-5), qRgb(0, 0, 0));
        QCOMPARE(p.color(256), qRgb(255, 255, 255));
        // The fill table has its own length of 129, so 500 is clamped to 128 and not to 255.
        QCOMPARE(p.fillColor(500), p.fillColor(128));

        QColorPalette::setPaletteDir(d.path("missing"));
        QColorPalette q;
        QCOMPARE(q.colorTable().size(), 256);
        QCOMPARE(QColorPalette::paletteCount(), 0);
    }

    void unreadableFileKeepsThePreviousPalette()
    {
        PaletteDir d;
        writePalette(d.path("a.rgb"), 768, 1);
        writePalette(d.path("b.rgb"), 768, 2);
        QColorPalette p;
        // Taking all permissions away does not stop a privileged user such as root, so the file is
        // probed and the test skipped if it still opens. The palette p was built before this and
        // holds a.rgb.
        QFile(d.path("b.rgb")).setPermissions(QFileDevice::Permissions());
        QFile probe(d.path("b.rgb"));
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("the file stays readable for this user");
        QStringList shown;
        // The handler answers the message in place of a user, who would otherwise have to close
        // it, and keeps title and text for the check.
        prompt::ScopedHandler answer([&](const prompt::Request &r) {
            shown << r.title + "|" + r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        p.load(1);
        QCOMPARE(shown, QStringList({QStringLiteral("提示|打开调色板失败!")}));
        QCOMPARE(p.index(), 0);
        QCOMPARE(qBlue(p.color(10)), 1);
    }

    void flagsAreIndependentOfLoading()
    {
        PaletteDir d;
        writePalette(d.path("a.rgb"), 768, 1);
        QColorPalette p;
        QVERIFY(!p.isInverted() && !p.isAbsolute());
        p.setInverted(true);
        p.setAbsolute(true);
        p.load(0);
        QVERIFY(p.isInverted() && p.isAbsolute());
    }

    void fillColors_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("r");
        QTest::addColumn<int>("g");
        QTest::addColumn<int>("b");
        QTest::newRow("0") << 0 << 0 << 0 << 120;
        QTest::newRow("9, half to even") << 9 << 0 << 0 << 168;
        // The half to even rows fit a step of 7.5 per entry up to 190 at entry 12: 182.5 gives 182
        // at entry 11 and 167.5 gives 168 at entry 9. Rounding halves up would give 183 at entry
        // 11.
        QTest::newRow("11, half to even") << 11 << 0 << 0 << 182;
        QTest::newRow("12") << 12 << 0 << 0 << 190;
        QTest::newRow("20") << 20 << 20 << 40 << 230;
        QTest::newRow("49") << 49 << 90 << 200 << 2;
        QTest::newRow("64") << 64 << 240 << 240 << 40;
        QTest::newRow("128") << 128 << 160 << 0 << 160;
    }
    void fillColors()
    {
        QFETCH(int, entry);
        QFETCH(int, r);
        QFETCH(int, g);
        QFETCH(int, b);
        QColorPalette p;
        QCOMPARE(p.fillColorTable().size(), 129);
        QCOMPARE(p.fillColor(entry), qRgba(r, g, b, 255));
    }

    void shippedPalettes()
    {
        const QString src = qEnvironmentVariable("MIRDALE_SOURCE_DIR");
        if (src.isEmpty())
            QSKIP("MIRDALE_SOURCE_DIR not set");
        QColorPalette::setPaletteDir(src + "/resources/colorpalette");
        QList<QFileInfo> files, icons;
        QColorPalette::paletteFiles(files);
        QColorPalette::paletteIcons(icons);
        QVERIFY(files.size() >= 5);
        // Icons and palettes are matched by position, so both lists need the same length and the
        // same base names in the same order.
        QCOMPARE(icons.size(), files.size());
        for (int i = 0; i < files.size(); ++i) {
            QCOMPARE(files.at(i).size(), qint64(768));
            QCOMPARE(icons.at(i).completeBaseName(), files.at(i).completeBaseName());
            QVERIFY(!QImage(icons.at(i).absoluteFilePath()).isNull());
        }
        QColorPalette p; // palette 0 is the grey ramp
        QCOMPARE(p.colorTable(), QColorPalette::greyRamp());
        QColorPalette::setPaletteDir(QString());
    }
};

MIRDALE_TEST(TestColorPalette)
#include "tst_colorpalette.moc"
