/*
 * Writes palettes as raw colour files into a temporary folder, builds a main window over that
 * folder and checks the preview images and the selector that result. The window's start is what
 * produces the previews, so each test arranges files and settings first and creates the window
 * afterwards. The palette directory is set by a static call and outlives any one window, so a test
 * that points it elsewhere puts it back.
 */
#include "ShellTestSupport.h"
#include "support/TestRegistry.h"

#include "shell/MainWindow.h"
#include "views/QColorPalette.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QtTest>

// Preview strips of the palette folder and the palette selector built from them.
class TestPalettePreviews : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;
    QTemporaryDir dir;

    // Stores each entry as three bytes in the order red, green, blue, with no header. The default
    // 256 entries give 768 bytes, the 100 of the short palette give 300.
    void writePalette(const QString &name, const std::function<QColor(int)> &colour, int entries = 256)
    {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < entries; ++i) {
            const QColor c = colour(i);
            const char rgb[3] = {char(c.red()), char(c.green()), char(c.blue())};
            f.write(rgb, 3);
        }
    }
    QStringList itemTexts(QComboBox *combo)
    {
        QStringList t;
        for (int i = 0; i < combo->count(); ++i)
            t << combo->itemText(i);
        return t;
    }

private slots:
    void initTestCase()
    {
        settings = new TempSettings;
        QColorPalette::setPaletteDir(dir.path());
        writePalette("gray.rgb", [](int i) { return QColor(i, i, i); });
        // Integer arithmetic spreads the hue from 0 at entry 0 to 300 at entry 255, within the
        // range fromHsv accepts.
        writePalette("rainbow.rgb", [](int i) { return QColor::fromHsv(i * 300 / 255, 255, 255); });
        writePalette("short.rgb", [](int) { return QColor(200, 10, 10); }, 100);
        // The name sorts ahead of gray.png, so icons taken merely by position among the pictures
        // would be shifted by one.
        QFile stray(dir.filePath("0-stray.png")); // a picture that is no preview
        QVERIFY(stray.open(QIODevice::WriteOnly));
    }
    void cleanupTestCase()
    {
        QColorPalette::setPaletteDir(QString());
        delete settings;
    }
    // Runs before each test, so an index stored by one test does not choose the palette in the
    // next.
    void init() { settings->clear(); }

    void everyPaletteGetsA150x16Strip()
    {
        MainWindow w;
        for (const char *name : {"gray.png", "rainbow.png", "short.png"}) {
            const QImage img(dir.filePath(name));
            QCOMPARE(img.size(), QSize(150, 16));
        }
        const QImage gray(dir.filePath("gray.png"));
        // The 150 columns span all 256 entries: column 0 shows entry 0 and column 149 shows entry
        // 255, with brightness strictly rising between them.
        QCOMPARE(QColor(gray.pixel(0, 8)), QColor(0, 0, 0));
        QCOMPARE(QColor(gray.pixel(149, 8)), QColor(255, 255, 255));
        for (int x = 1; x < 150; ++x)
            QVERIFY(qGray(gray.pixel(x, 8)) > qGray(gray.pixel(x - 1, 8)));
        QCOMPARE(gray.pixel(75, 0), gray.pixel(75, 15));
        // Entries a short file does not hold stay black.
        const QImage shortStrip(dir.filePath("short.png"));
        QCOMPARE(QColor(shortStrip.pixel(0, 8)), QColor(200, 10, 10));
        QCOMPARE(QColor(shortStrip.pixel(149, 8)), QColor(0, 0, 0));
    }

    void previewsAreRewrittenEveryRun()
    {
        // The wrong size marks the old picture: if an existing preview were kept, gray.png would
        // still measure 10 by 10.
        QImage bogus(10, 10, QImage::Format_RGB32);
        bogus.fill(Qt::red);
        bogus.save(dir.filePath("gray.png"));
        QFile::remove(dir.filePath("rainbow.png"));
        MainWindow w;
        QCOMPARE(QImage(dir.filePath("gray.png")).size(), QSize(150, 16));
        QCOMPARE(QImage(dir.filePath("rainbow.png")).size(), QSize(150, 16));
    }

    void selectorListsThePalettesWithTheirStrips()
    {
        {
            // Leaving the inner scope destroys the QSettings object, which writes out the pending
            // change before the window reads it.
            QScopedPointer<QSettings> s(TempSettings::open());
            s->setValue("clrPltIndex", 2);
        }
        MainWindow w;
        QComboBox *combo = w.paletteSelector();
        QCOMPARE(itemTexts(combo), (QStringList{"01", "02", "03"}));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!combo->itemIcon(i).isNull());
            QCOMPARE(combo->model()->index(i, 0).data(Qt::SizeHintRole).toSize(), QSize(0, 28));
        }
        QCOMPARE(combo->currentIndex(), 2);
        QCOMPARE(w.colorPaletteIndex(), 2);
        // The stray picture does not stand in for the grey palette's strip.
        QCOMPARE(combo->itemIcon(0).pixmap(150, 16).toImage().pixelColor(149, 8), QColor(255, 255, 255));

        combo->setCurrentIndex(1); // a user's choice becomes the default of new documents
        QCOMPARE(w.colorPaletteIndex(), 1);
        w.refreshPaletteCombo();
        // Refreshing relabels the entries without the leading zero but keeps the selection at 1.
        QCOMPARE(itemTexts(combo), (QStringList{"1", "2", "3"}));
        QCOMPARE(combo->currentIndex(), 1);
    }

    void storedIndexOutsideThePalettesBecomesZero()
    {
        {
            QScopedPointer<QSettings> s(TempSettings::open());
            // With three palettes the valid indexes are 0 to 2, so 7 has to fall back.
            s->setValue("clrPltIndex", 7);
        }
        MainWindow w;
        QCOMPARE(w.colorPaletteIndex(), 0);
        QCOMPARE(w.paletteSelector()->currentIndex(), 0);
    }

    void emptyFolderGivesAnEmptySelector()
    {
        QTemporaryDir empty;
        QColorPalette::setPaletteDir(empty.path());
        MainWindow w;
        QCOMPARE(w.paletteSelector()->count(), 0);
        QCOMPARE(w.colorPaletteIndex(), 0);
        QColorPalette::setPaletteDir(dir.path());
    }
};

MIRDALE_TEST(TestPalettePreviews)
#include "tst_palettes.moc"
