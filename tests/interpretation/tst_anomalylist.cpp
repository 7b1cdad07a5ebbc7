/*
 * Checks the anomaly list dialog on documents opened from channel files written into a temporary
 * folder. Each test writes the files, opens them, appends anomalies and only then binds the dialog
 * with setGrdView, after which it reads back the tables, the channel selector, the export list or
 * the buttons. The folder is declared before the document and the document before the dialogs, so
 * they are torn down in the reverse order and no dialog outlives its document. Positions come from
 * an index file that is written only when a test asks for it.
 */
#include "support/TestRegistry.h"

#include "InterpTestSupport.h"
#include "core/Exception.h"
#include "document/ChannelFileKeys.h"
#include "document/DocTestSupport.h"
#include "interpretation/ExceptioListDialog.h"
#include "interpretation/ExcInfoDialog.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QCoreApplication>
#include <QtTest>

using namespace doctest;
using namespace interptest;

namespace {
// Channel files of 4800 traces over K1+900 .. K3+099.75: 0.25 m per trace.
QList<QFileInfo> writeFiles(const QString &dir, const QStringList &names, bool idx)
{
    ProfileWriter w(64, 4800);
    // The range spans 1199.75 m over the 4799 gaps between 4800 traces, which gives the 0.25 m
    // step that the expected lengths and pegs rest on.
    w.header().setPegRange(1, 900.f, 3, 99.75f, 10);
    const QList<QFileInfo> files = writeProfile(dir, names, w);
    // Just the first name gets an index file, so with several names the other channels have no
    // positions of their own.
    if (idx)
        writeIdxFile(dir + QLatin1Char('/') + names.first() + QStringLiteral(".idx"), straightTrack(4800));
    return files;
}

// An anomaly over traces 202..441: K1+950.50 .. K2+10.25.
Exception *anomaly(GRDView &doc, int chan, const QString &type)
{
    // The rectangle is x, y, width, height: it starts at trace 202 and 202 + 239 = 441 is its
    // right edge. The pegs follow as 1900 + 202 * 0.25 = 1950.50 and 1900 + 441 * 0.25 = 2010.25.
    auto *e = new Exception(QRectF(202, 10, 239, 20));
    e->setTypeName(type);
    doc.appendExc(e, chan);
    return e;
}

// These helpers find widgets by object name, so renaming one in the dialog makes the lookup return
// null. A tab's page must itself be the QTableWidget for the cast in table() to succeed.
QTabWidget *tabs(QDialog &d) { return d.findChild<QTabWidget *>(QStringLiteral("tabWidget")); }
QComboBox *channels(QDialog &d) { return d.findChild<QComboBox *>(QStringLiteral("comboBox_chan")); }
QTableWidget *table(QDialog &d, int i) { return qobject_cast<QTableWidget *>(tabs(d)->widget(i)); }
QPushButton *button(QDialog &d, const char *name) { return d.findChild<QPushButton *>(QLatin1String(name)); }
} // namespace

class TestAnomalyList : public QObject {
    Q_OBJECT
private slots:
    void oneFileShowsOneTable()
    {
        QTemporaryDir dir;
        auto doc = openDoc(writeFiles(dir.path(), {QStringLiteral("A")}, false), QStringLiteral("Prof"));
        anomaly(*doc, 0, QStringLiteral("脱空"));
        ExceptioListDialog d;
        d.setGrdView(doc.get(), {QStringLiteral("A")});
        QCOMPARE(d.windowTitle(), QStringLiteral("异常列表 - Prof"));
        QCOMPARE(tabs(d)->count(), 1);
        // The dialog is never shown here, so isVisible() would be false for every child;
        // isHidden() tells which ones were hidden on purpose.
        QVERIFY(tabs(d)->tabBar()->isHidden());
        QVERIFY(d.findChild<QWidget *>(QStringLiteral("widget"))->isHidden());
        QCOMPARE(d.exportFileList(), QStringList{QStringLiteral("A")});

        QTableWidget *t = table(d, 0);
        QCOMPARE(t->columnCount(), 9);
        QCOMPARE(t->horizontalHeaderItem(2)->text(), QStringLiteral("长度(m)"));
        QCOMPARE(t->rowCount(), 1);
        // The length is 239 traces * 0.25 m = 59.75. Columns 3 and 4 take their expected text from
        // the table itself, so for them the loop pins just the alignment.
        const QStringList expected = {QStringLiteral("1"),         QStringLiteral("脱空"),
                                      QStringLiteral("59.75"),     t->item(0, 3)->text(),
                                      t->item(0, 4)->text(),       QStringLiteral("K1+950.50"),
                                      QStringLiteral("K2+10.25"),  QStringLiteral("无"),
                                      QStringLiteral("无")};
        for (int k = 0; k < 9; ++k) {
            QCOMPARE(t->item(0, k)->text(), expected.at(k));
            QCOMPARE(t->item(0, k)->textAlignment(), int(Qt::AlignCenter));
        }
        QVERIFY(t->item(0, 3)->text().toDouble() > 0);
        // No position file: no coordinate exports.
        QVERIFY(!button(d, "pushButton_coor")->isEnabled());
        QVERIFY(!button(d, "pushButton_kml")->isEnabled());
    }

    void threeFilesHaveSelectorAndExportLists()
    {
        QTemporaryDir dir;
        const QStringList names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        auto doc = openDoc(writeFiles(dir.path(), names, true));
        anomaly(*doc, 1, QStringLiteral("空洞"));
        anomaly(*doc, 1, QStringLiteral("含水"));
        ExceptioListDialog d;
        d.setGrdView(doc.get(), names);
        QCOMPARE(tabs(d)->count(), 3);
        QCOMPARE(tabs(d)->tabText(1), QStringLiteral("B"));
        QCOMPARE(table(d, 0)->rowCount(), 0);
        QCOMPARE(table(d, 1)->rowCount(), 2);
        // Rows keep the order in which the anomalies were appended, so the second one is in row 1.
        QCOMPARE(table(d, 1)->item(1, 1)->text(), QStringLiteral("含水"));
        // The centre trace's position from the ".idx" of channel 0 only.
        QCOMPARE(table(d, 1)->item(0, 7)->text(), QStringLiteral("无"));

        QStringList items;
        for (int i = 0; i < channels(d)->count(); ++i)
            items << channels(d)->itemText(i);
        QCOMPARE(items, (QStringList{QStringLiteral("通道1"), QStringLiteral("通道2"), QStringLiteral("通道3"),
                                     QStringLiteral("所有通道")}));
        // Nothing has been selected yet, so the export list starts with the first channel alone.
        QCOMPARE(d.exportFileList(), QStringList{QStringLiteral("A")});
        channels(d)->setCurrentIndex(1);
        QCOMPARE(tabs(d)->currentIndex(), 1);
        QCOMPARE(d.exportFileList(), QStringList{QStringLiteral("B")});
        // Index 3 is the entry for all channels and has no tab of its own: the tab stays where it
        // was while the export list widens to every name.
        channels(d)->setCurrentIndex(3);
        QCOMPARE(tabs(d)->currentIndex(), 1);
        QCOMPARE(d.exportFileList(), names);
    }

    void positionsFromTheIndexFile()
    {
        QTemporaryDir dir;
        auto doc = openDoc(writeFiles(dir.path(), {QStringLiteral("A")}, true));
        Exception *e = anomaly(*doc, 0, QStringLiteral("脱空"));
        ExceptioListDialog d;
        d.setGrdView(doc.get(), {QStringLiteral("A")});
        // The middle is 202 + 239 / 2 = 321.5, cut to 321, which also serves as the 0-based index
        // into the track.
        QCOMPARE(e->centerScan(), 321);
        const IdxPoint p = straightTrack(4800).at(321);
        QCOMPARE(table(d, 0)->item(0, 7)->text(), QString::asprintf("%.8f", p.lon));
        QCOMPARE(table(d, 0)->item(0, 8)->text(), QString::asprintf("%.8f", p.lat));
    }

    void equalBaseNamesGetTheirOwnTables()
    {
        QTemporaryDir dir;
        // The two files need separate folders because they share one base name.
        QDir(dir.path()).mkdir(QStringLiteral("x"));
        QList<QFileInfo> files = writeFiles(dir.path(), {QStringLiteral("L")}, false);
        files << writeFiles(dir.path() + QStringLiteral("/x"), {QStringLiteral("L")}, false);
        auto doc = openDoc(files);
        anomaly(*doc, 1, QStringLiteral("裂缝"));
        const QStringList keys = channelFileKeys(doc->fileList());
        QCOMPARE(keys, (QStringList{QStringLiteral("L"), QStringLiteral("L(2)")}));
        ExceptioListDialog d;
        // The dialog gets the made-unique keys, not the base names; with "L" twice the two
        // channels could not be told apart.
        d.setGrdView(doc.get(), keys);
        QCOMPARE(table(d, 0)->rowCount(), 0);
        QCOMPARE(table(d, 1)->rowCount(), 1);

        ExceptioListDialog unknown;
        // A key that matches no channel still gets a table, which stays empty.
        unknown.setGrdView(doc.get(), {QStringLiteral("nothing")});
        QCOMPARE(table(unknown, 0)->rowCount(), 0);
    }

    // Pictures of the list and of one anomaly's information for a look by eye.
    void screenshots()
    {
        // Declared before the document and the dialogs, so it is destroyed after them.
        TypesHost host;
        host.types = {{QStringLiteral("脱空"), true}, {QStringLiteral("空洞"), true}};
        QTemporaryDir dir;
        const QStringList names = {QStringLiteral("A"), QStringLiteral("B")};
        auto doc = openDoc(writeFiles(dir.path(), names, true), QStringLiteral("A-B"));
        Exception *e = anomaly(*doc, 0, QStringLiteral("脱空"));
        anomaly(*doc, 0, QStringLiteral("空洞"));
        const QString out = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
        QDir().mkpath(out);
        ExceptioListDialog list;
        list.setGrdView(doc.get(), names);
        list.resize(1280, 500);
        list.show();
        // A failed save fails the test, so the output folder has to be writable.
        QVERIFY(list.grab().save(out + QStringLiteral("/interp-anomalylist.png")));
        ExcInfoDialog info;
        info.setGrdView(doc.get());
        info.setException(e);
        info.show();
        QVERIFY(info.grab().save(out + QStringLiteral("/interp-excinfo.png")));
    }

    void englishTexts()
    {
        // Comes before the dialog is built, so that its texts are already made in English, and
        // stays in place until the test ends.
        English en;
        QVERIFY(en.loaded);
        QTemporaryDir dir;
        const QStringList names = {QStringLiteral("A"), QStringLiteral("B")};
        auto doc = openDoc(writeFiles(dir.path(), names, false));
        anomaly(*doc, 0, QStringLiteral("x"));
        ExceptioListDialog d;
        d.setGrdView(doc.get(), names);
        QCOMPARE(channels(d)->itemText(0), QStringLiteral("Channel 1"));
        // With two files the entry for all channels moves to index 2, right after the last
        // channel.
        QCOMPARE(channels(d)->itemText(2), QStringLiteral("All channels"));
        QCOMPARE(table(d, 0)->item(0, 8)->text(), QStringLiteral("None"));
    }
};

MIRDALE_TEST(TestAnomalyList)
#include "tst_anomalylist.moc"
