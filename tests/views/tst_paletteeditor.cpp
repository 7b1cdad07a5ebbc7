/*
 * Drives a colour table editor with synthetic mouse events and scripted dialog answers, then
 * compares the resulting table, stop markers, palette files and main window calls with exact
 * expected values. Stops go in by double click and the table is read back through buildColorTable,
 * while the dialog's slots are called by name. The preview tests also need a palette folder and a
 * main window, so PaletteDir and PaletteHost are set up before the ColorBarDialog that uses them.
 * The palette folder is static state shared by the tests, which is why it is reset at the end of
 * each use.
 */
#include "support/Questions.h"
#include "support/TestRegistry.h"

#include "ViewFixture.h"

#include "platform/Prompt.h"
#include "views/ColorBarDialog.h"
#include "views/ColorBarWidget.h"
#include "views/FileUtils.h"
#include "views/QColorPalette.h"

#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
using Table = QVector<uchar>;

Table tableOf(const ColorBarWidget &w)
{
    // The widget writes into memory owned by the caller, so the buffer must have TableBytes bytes:
    // 768, or three for each of 256 entries.
    Table t(ColorBarWidget::TableBytes, 0);
    w.buildColorTable(t.data());
    return t;
}

// Entries are packed as red, green, blue without padding, so entry 100 sits at bytes 300 to 302.
// qRgb sets the alpha to 255, so expected values must be built with qRgb too.
QRgb entry(const Table &t, int i) { return qRgb(t[3 * i], t[3 * i + 1], t[3 * i + 2]); }

// Delivers the event synchronously, so its effects can be checked on the next line. button is the
// one that caused the event and buttons are those held down; a drag move therefore passes NoButton
// with LeftButton held.
void send(QWidget *w, QEvent::Type type, const QPointF &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos.toPoint()), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// A bar 256 pixels wide from x 10: entry i lies at x 10 + i.
void sizeBar(ColorBarWidget &w)
{
    // The bar leaves 10 pixels free on either side: 276 - 20 = 256, one column for each entry,
    // from x 10 to 265.
    w.resize(276, 200);
    w.show(); // lays the bar out
}

// The centre is taken in whole pixels: for a bar on rows 160 to 179 it is 169.
double barY(const ColorBarWidget &w) { return w.barRect().center().y(); }

// Adds a stop by a double click at x, answering the colour chooser with c.
void addStop(ColorBarWidget &w, double x, const QColor &c)
{
    // The handler is in force until the function returns, which covers the whole double click
    // because send() does not queue it.
    prompt::ScopedHandler h([c](const prompt::Request &r) {
        prompt::Reply a;
        if (r.kind == prompt::Kind::Color) {
            // An invalid QColor turns into a refused reply, so passing QColor() plays a cancelled
            // chooser.
            a.ok = c.isValid();
            a.value = c;
        }
        return a;
    });
    send(&w, QEvent::MouseButtonDblClick, QPointF(x, barY(w)), Qt::LeftButton, Qt::LeftButton);
}

// QVERIFY returns from this helper alone, not from the test that called it. The file is closed by
// the QFile destructor, so the bytes are on disk when the caller goes on.
void writeBytes(const QString &path, const QByteArray &b)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// Gives 3, 10, 17 and so on. As 7 is odd, 256 successive bytes are all different, so a shifted or
// cut table does not compare equal.
QByteArray pattern(int bytes)
{
    QByteArray b;
    for (int i = 0; i < bytes; ++i)
        b.append(char((i * 7 + 3) % 256));
    return b;
}

// Answers file dialogs with path, a question (to replace the file there)
// with yes, and records the questions asked and the messages shown.
struct FileAnswer {
    QStringList messages;
    QStringList questions;
    // Declared last so that it is built after the lists its lambda fills and is destroyed before
    // them. The lambda holds this, so a FileAnswer must stay where it was constructed.
    prompt::ScopedHandler handler;
    explicit FileAnswer(const QString &path)
        : handler([this, path](const prompt::Request &r) {
              prompt::Reply a;
              if (r.kind == prompt::Kind::OpenFile || r.kind == prompt::Kind::SaveFile) {
                  // An empty path answers a file dialog as cancelled.
                  a.ok = !path.isEmpty();
                  a.value = path;
              } else if (r.kind == prompt::Kind::Question) {
                  questions << r.text;
                  a.ok = true;
                  a.value = int(QMessageBox::Yes);
              } else {
                  // Every kind other than file dialogs and questions ends up here as a message, so
                  // a test can count unexpected ones as well.
                  messages << r.text;
                  a.ok = true;
              }
              return a;
          })
    {
    }
};

// A main window that counts the palette calls of the editor.
class PaletteHost : public TestHost {
public:
    // Makes doc the active document, which is what lets the preview button be enabled.
    PaletteHost() { active = &doc; }
    void previewLastColorPalette() override { ++previews; }
    void applyColorPalette() override { ++restores; }
    GRDView doc;
    int previews = 0, restores = 0;
};

// Points the palette folder at a temporary directory holding one black 768-byte table per name,
// for as long as the object lives.
struct PaletteDir {
    QTemporaryDir dir;
    explicit PaletteDir(const QStringList &names)
    {
        QColorPalette::setPaletteDir(dir.path());
        for (const QString &n : names)
            writeBytes(dir.filePath(n), QByteArray(768, '\0'));
    }
    // Runs before the dir member is destroyed, so the setting no longer names the folder when
    // QTemporaryDir removes it.
    ~PaletteDir() { QColorPalette::setPaletteDir(QString()); }
    // Keeps the order given by paletteFiles, since the preview tests depend on which palette comes
    // last.
    QStringList listing() const
    {
        QList<QFileInfo> files;
        QColorPalette::paletteFiles(files);
        QStringList names;
        for (const QFileInfo &fi : files)
            names << fi.fileName();
        return names;
    }
};
} // namespace

class TestPaletteEditor : public QObject {
    Q_OBJECT
private slots:
    void geometry()
    {
        ColorBarWidget w;
        QCOMPARE(w.sizeHint(), QSize(600, 480));
        w.resize(300, 200);
        w.show();
        QCOMPARE(w.barRect(), QRect(QPoint(10, 160), QPoint(289, 179)));
        QCOMPARE(w.indexAt(10), 0);
        // The bar is 280 pixels wide here, so 279.9 * 256 / 280 = 255.9, cut down to 255.
        // Positions outside the bar are clamped to the first or last entry.
        QCOMPARE(w.indexAt(289.9), 255);
        QCOMPARE(w.indexAt(-50), 0);
        QCOMPARE(w.indexAt(1000), 255);
        addStop(w, 150, Qt::red);
        QCOMPARE(w.stops().size(), 1);
        const QPolygonF m = w.stops().first()->marker;
        // The marker hangs below the bar: its tip lies one row under the last bar row, 179, and
        // its base is 20 pixels wide.
        QCOMPARE(m.at(0), QPointF(150, 180));
        QCOMPARE(m.at(1), QPointF(140, 197));
        QCOMPARE(m.at(2), QPointF(160, 197));
        int i = -1;
        // A stop is hit through its marker. The next check uses the same x inside the bar, where
        // the marker does not reach, and finds nothing.
        QVERIFY(w.stopAt(QPointF(150, 190), &i));
        QCOMPARE(i, 0);
        QVERIFY(!w.stopAt(QPointF(150, 170), &i));
    }

    void ramps()
    {
        ColorBarWidget w;
        sizeBar(w);
        QCOMPARE(tableOf(w), Table(768, 0)); // a new editor gives black

        addStop(w, 110.5, QColor(255, 0, 0)); // entry 100
        QCOMPARE(w.stops().first()->index, 100);
        Table t = tableOf(w);
        QCOMPARE(entry(t, 0), qRgb(0, 0, 0));
        // Both ends of the table count as black when no stop lies there, so halfway to red is 255
        // * 50 / 100 = 127.5, cut down to 127.
        QCOMPARE(entry(t, 50), qRgb(127, 0, 0));
        QCOMPARE(entry(t, 100), qRgb(255, 0, 0));
        QCOMPARE(entry(t, 255), qRgb(0, 0, 0));
        for (int i = 1; i <= 255; ++i) // up to red, then down again, never wrapping
            QVERIFY(i <= 100 ? qRed(entry(t, i)) >= qRed(entry(t, i - 1)) : qRed(entry(t, i)) <= qRed(entry(t, i - 1)));

        w.clearStops();
        addStop(w, 10, Qt::black);
        // Entries 0 and 255 now have stops of their own, which makes the ramp exactly one grey
        // step per entry.
        addStop(w, 265.2, Qt::white);
        t = tableOf(w);
        for (int i = 0; i < 256; ++i)
            QCOMPARE(entry(t, i), qRgb(i, i, i));

        // Two stops on one entry: no division by zero, the later colour shows there.
        w.clearStops();
        // 60.2 and 60.7 both fall on entry 50. The ramp from black still runs towards the first of
        // them, green, which gives 127 at entry 25.
        addStop(w, 60.2, Qt::green);
        addStop(w, 60.7, Qt::blue);
        t = tableOf(w);
        QCOMPARE(entry(t, 50), qRgb(0, 0, 255));
        QCOMPARE(entry(t, 25), qRgb(0, 127, 0));
    }

    void stopsWithoutColor()
    {
        ColorBarWidget w;
        sizeBar(w);
        addStop(w, 100, QColor());            // cancelled chooser
        addStop(w, 100, QColor());
        // The point lies 30 rows above the middle of the bar and so outside it. No chooser is
        // answered here, as no stop may come of this click.
        send(&w, QEvent::MouseButtonDblClick, QPointF(100, barY(w) - 30), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(w.stops().isEmpty());
        // Stops are kept in order of their x whatever the order of adding.
        addStop(w, 200, Qt::red);
        addStop(w, 50, Qt::blue);
        QCOMPARE(w.stops().at(0)->index, 40);
        QCOMPARE(w.stops().at(1)->index, 190);
    }

    // A dragged stop may reach its neighbour but never pass it.
    void dragging()
    {
        ColorBarWidget w;
        sizeBar(w);
        addStop(w, 60, Qt::red);
        addStop(w, 110, Qt::blue);
        // Ten rows below the last bar row is inside the marker triangle, so the press grabs the
        // stop.
        const double tipY = w.barRect().bottom() + 10;
        send(&w, QEvent::MouseButtonPress, QPointF(60, tipY), Qt::LeftButton, Qt::LeftButton);
        send(&w, QEvent::MouseMove, QPointF(90, tipY), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(w.stops().at(0)->marker.at(0).x(), 90.0);
        QCOMPARE(w.stops().at(0)->index, 80);
        // 115 lies beyond the neighbour at 110. The move is dropped as a whole, not cut back to
        // 110, so the stop stays at 90.
        send(&w, QEvent::MouseMove, QPointF(115, tipY), Qt::NoButton, Qt::LeftButton); // would pass: ignored
        QCOMPARE(w.stops().at(0)->marker.at(0).x(), 90.0);
        send(&w, QEvent::MouseMove, QPointF(110, tipY), Qt::NoButton, Qt::LeftButton); // reaches it
        QCOMPARE(w.stops().at(0)->marker.at(0).x(), 110.0);
        QCOMPARE(w.stops().at(0)->index, 100);
        // Over the bar a drag moves nothing.
        send(&w, QEvent::MouseMove, QPointF(80, barY(w)), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(w.stops().at(0)->marker.at(0).x(), 110.0);
        send(&w, QEvent::MouseButtonRelease, QPointF(80, tipY), Qt::LeftButton, Qt::NoButton);
        // The release ended the drag, so a move without a held button must leave the stop alone.
        send(&w, QEvent::MouseMove, QPointF(20, tipY), Qt::NoButton, Qt::NoButton);
        QCOMPARE(w.stops().at(0)->marker.at(0).x(), 110.0);
    }

    // The colour under the cursor is the colour painted in that column.
    void colorAtMatchesPainting()
    {
        ColorBarWidget w;
        // At 1.5625 pixels per entry, columns and entries no longer match one to one, so painting
        // and colorAt have to round alike. Steps of 7 columns meet the cells at varying offsets.
        w.resize(420, 200); // cells of 400 / 256 pixels
        w.show();
        addStop(w, 10, Qt::black);
        addStop(w, 409, QColor(255, 128, 0));
        const QImage img = w.grab().toImage();
        const int y = w.barRect().top() + w.barRect().height() / 2;
        for (int x = w.barRect().left(); x <= w.barRect().right(); x += 7)
            QCOMPARE(img.pixel(x, y), w.colorAt(x));
    }

    void loadAndSave()
    {
        QTemporaryDir tmp;
        PaletteDir pd({});
        ColorBarDialog dlg;
        ColorBarWidget *bar = dlg.colorBar();
        dlg.show();

        // A new name is asked nothing; an earlier table is replaced once the
        // user says so.
        const QString saved = tmp.filePath("new.rgb");
        {
            FileAnswer a(saved);
            // The slot is looked up by name at run time. A renamed slot would still compile, and
            // only the checks that follow would notice.
            QMetaObject::invokeMethod(&dlg, "on_pushButton_save_clicked");
            QCOMPARE(a.questions, QStringList());
        }
        QCOMPARE(readAll(saved), QByteArray(768, '\0'));

        const QString full = tmp.filePath("full.rgb");
        writeBytes(full, pattern(768));
        // Gives the load something to drop, and makes the table differ from the file about to be
        // read.
        addStop(*bar, bar->barRect().center().x(), Qt::red);
        QCOMPARE(bar->stops().size(), 1);
        {
            FileAnswer a(full);
            QMetaObject::invokeMethod(&dlg, "on_pushButton_load_clicked");
            QCOMPARE(a.questions, QStringList());
        }
        QVERIFY(bar->stops().isEmpty()); // loading drops the stops
        {
            FileAnswer a(saved);
            QMetaObject::invokeMethod(&dlg, "on_pushButton_save_clicked");
            QCOMPARE(a.questions, QStringList{replaceQuestion(saved)});
        }
        QCOMPARE(readAll(saved), pattern(768));

        const QString shortFile = tmp.filePath("short.rgb");
        writeBytes(shortFile, pattern(300));
        {
            FileAnswer a(shortFile);
            QMetaObject::invokeMethod(&dlg, "on_pushButton_load_clicked");
            // The newer handler answers while it exists, so the save and its question go to b and
            // a records only what the load asks.
            FileAnswer b(saved);
            QMetaObject::invokeMethod(&dlg, "on_pushButton_save_clicked");
            QCOMPARE(a.questions, QStringList());
            QCOMPARE(b.questions, QStringList{replaceQuestion(saved)});
        }
        // The 300 bytes read are followed by 468 zeros to fill 768. Bytes left over from the full
        // table loaded before would show up here.
        QCOMPARE(readAll(saved), pattern(300) + QByteArray(468, '\0'));

        // Failures are reported; a cancelled dialog does nothing.
        {
            FileAnswer a(tmp.filePath("missing.rgb"));
            QMetaObject::invokeMethod(&dlg, "on_pushButton_load_clicked");
            QCOMPARE(a.messages, QStringList({"打开颜色值文件" + tmp.filePath("missing.rgb") + "失败!"}));
            QCOMPARE(a.questions, QStringList());
        }
        {
            FileAnswer a(tmp.filePath("no/such/dir/x.rgb"));
            QMetaObject::invokeMethod(&dlg, "on_pushButton_save_clicked");
            QCOMPARE(a.messages.size(), 1);
            QVERIFY(a.messages.first().startsWith("创建颜色值文件"));
            QCOMPARE(a.questions, QStringList());
        }
        {
            FileAnswer a{QString()};
            QMetaObject::invokeMethod(&dlg, "on_pushButton_save_clicked");
            QVERIFY(a.messages.isEmpty());
            QCOMPARE(a.questions, QStringList());
        }
    }

    void formAndTitle()
    {
        PaletteDir pd({});
        ColorBarDialog dlg;
        QCOMPARE(dlg.objectName(), QStringLiteral("ColorBarDialog"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("自定义颜色"));
        QStringList texts;
        // The buttons are found by object name and used without a null check, so these names must
        // match the form.
        for (const char *name : {"pushButton_load", "pushButton_save", "pushButton_apply", "pushButton_ok"})
            texts << dlg.findChild<QPushButton *>(name)->text();
        QCOMPARE(texts, QStringList({"加载", "保存", "预览", "确认"}));
        // Without an active profile document there is nothing to preview on.
        QVERIFY(!dlg.findChild<QPushButton *>("pushButton_apply")->isEnabled());
        QVERIFY(!(dlg.windowFlags() & Qt::WindowContextHelpButtonHint));
        {
            // A main window alone is not enough; its active document must be set as well.
            TestHost noDocument;
            ColorBarDialog d2;
            QVERIFY(!d2.findChild<QPushButton *>("pushButton_apply")->isEnabled());
        }
        PaletteHost host;
        ColorBarDialog d3;
        QVERIFY(d3.findChild<QPushButton *>("pushButton_apply")->isEnabled());
    }

    void previewName_data()
    {
        QTest::addColumn<QStringList>("palettes");
        QTest::addColumn<QString>("expected");
        QStringList twelve;
        for (int i = 1; i <= 12; ++i)
            twelve << QString::asprintf("prefix_%02d.rgb", i);
        // The names share a prefix and a two-digit number, so the series goes on: 12 is followed
        // by 13.
        QTest::newRow("numbered") << twelve << "prefix_13.rgb";
        // No common series exists, so _01 is added to the whole name of the last palette.
        QTest::newRow("prefixes differ") << QStringList({"a_1.rgb", "b_2.rgb", "c_3.rgb"}) << "c_3_01.rgb";
        QTest::newRow("shipped names") << QStringList({"01-grey.rgb", "02-grey-inverse.rgb", "06-rainbow.RGB"})
                                       << "06-rainbow_01.rgb";
        // Neither the gap at 02 is filled nor 04 taken; the last name is extended instead.
        QTest::newRow("name taken") << QStringList({"p_01.rgb", "p_03.rgb"}) << "p_03_01.rgb";
        // In text order p_100 comes before p_99, so p_101 would not be last either. Extending p_99
        // keeps the preview at the end.
        QTest::newRow("hundred") << QStringList({"p_99.rgb", "p_100.rgb"}) << "p_99_01.rgb";
        QTest::newRow("empty folder") << QStringList() << "palette_01.rgb";
    }

    // The preview never replaces a palette and always becomes the last one.
    void previewName()
    {
        QFETCH(QStringList, palettes);
        QFETCH(QString, expected);
        PaletteDir pd(palettes);
        PaletteHost host;
        ColorBarDialog dlg;
        // The name is known before anything is written; the file appears with the button press
        // below.
        QCOMPARE(QFileInfo(dlg.previewFilePath()).fileName(), expected);

        QMetaObject::invokeMethod(&dlg, "on_pushButton_apply_clicked");
        QVERIFY(dlg.isPreviewing());
        QCOMPARE(host.previews, 1);
        QCOMPARE(host.restores, 0);
        QCOMPARE(dlg.findChild<QPushButton *>("pushButton_apply")->text(), QStringLiteral("取消"));
        const QStringList withPreview = pd.listing();
        QCOMPARE(withPreview.size(), palettes.size() + 1);
        QCOMPARE(withPreview.last(), expected);

        // The same button works as a toggle: the second press removes the file and has the main
        // window restore its palette.
        QMetaObject::invokeMethod(&dlg, "on_pushButton_apply_clicked");
        QVERIFY(!dlg.isPreviewing());
        QCOMPARE(dlg.findChild<QPushButton *>("pushButton_apply")->text(), QStringLiteral("预览"));
        QCOMPARE(pd.listing().size(), palettes.size());
        QCOMPARE(host.restores, 1);
    }

    void previewEndsWithDialog()
    {
        PaletteDir pd({"p_01.rgb"});
        PaletteHost host;
        {
            ColorBarDialog dlg;
            QMetaObject::invokeMethod(&dlg, "on_pushButton_apply_clicked");
            QCOMPARE(pd.listing(), QStringList({"p_01.rgb", "p_02.rgb"}));
            dlg.reject(); // close button or Escape
            QCOMPARE(pd.listing(), QStringList({"p_01.rgb"}));
            QCOMPARE(host.restores, 1); // the document shows the main window's palette again
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
        }
        {
            ColorBarDialog dlg;
            QMetaObject::invokeMethod(&dlg, "on_pushButton_apply_clicked");
            // Accepting leaves the preview file in place, in contrast to reject() above, which
            // deletes it.
            QMetaObject::invokeMethod(&dlg, "on_pushButton_ok_clicked"); // kept as a palette of its own
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        QCOMPARE(pd.listing(), QStringList({"p_01.rgb", "p_02.rgb"}));
    }

    void failedPreview()
    {
        QTemporaryDir tmp;
        // A plain file stands where a parent folder would be needed, so creating the palette
        // folder fails on the file system itself.
        writeBytes(tmp.filePath("file"), "x");
        QColorPalette::setPaletteDir(tmp.filePath("file/colorpalette")); // cannot be created
        {
            PaletteHost host;
            ColorBarDialog dlg;
            // Serves only to collect the error message.
            FileAnswer a{QString()};
            QMetaObject::invokeMethod(&dlg, "on_pushButton_apply_clicked");
            QCOMPARE(a.messages.size(), 1);
            QCOMPARE(a.questions, QStringList());
            // The main window must not be told of a preview whose file was not written.
            QCOMPARE(host.previews, 0);
            QVERIFY(!dlg.isPreviewing());
            QCOMPARE(dlg.findChild<QPushButton *>("pushButton_apply")->text(), QStringLiteral("预览"));
        }
        // No PaletteDir is used in this test, so the setting is reset by hand.
        QColorPalette::setPaletteDir(QString());
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a source file.
MIRDALE_TEST(TestPaletteEditor)
#include "tst_paletteeditor.moc"
