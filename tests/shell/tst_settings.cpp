/*
 * Builds main windows over a temporary settings store and checks what they read at the start and
 * what they write back, mostly at close. A case that needs stored values writes them through a
 * QSettings of its own, which must be gone before the window is built so that the values are in
 * the file. One store serves the whole class and is cleared before each case. Failed saves are
 * forced by a read-only folder, an injected fault or a file size limit, while a scoped prompt
 * handler collects the messages that the close gives.
 */
#include "ShellTestSupport.h"
#include "support/ReadOnlyFolder.h"
#include "support/WriteLimit.h"
#include "support/TestRegistry.h"

#include "core/HeaderCheck.h"
#include "core/Local8Bit.h"
#include "writeio/WriteIO.h"
#include "platform/Prompt.h"
#include "shell/LanguageHelper.h"
#include "platform/ribbon/RibbonSystemMenu.h"
#include "shell/MainWindow.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

// The main window's keys in the native settings store.
class TestMainWindowSettings : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;

    // Each call makes a new QSettings that the caller owns. The callers hold it in a scoped
    // pointer, whose end flushes what was set.
    static QSettings *store() { return TempSettings::open(); }

private slots:
    void initTestCase() { settings = new TempSettings; }
    void cleanupTestCase() { delete settings; }
    void init() { settings->clear(); }

    void freshStoreGivesTheDefaults()
    {
        MainWindow w;
        // The three arrays run in step: crosshair, grid, reference line, layer range. Colours are
        // 0xAARRGGBB, so the first three are opaque blue and the last is opaque yellow.
        const QPen *pens[4] = {w.crosshairPen(), w.dibGridPen(), w.refLinePen(), w.layerRangePen()};
        const Qt::PenStyle styles[4] = {Qt::SolidLine, Qt::DashLine, Qt::SolidLine, Qt::SolidLine};
        const QRgb colours[4] = {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFFFFFF00};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(pens[i]->style(), styles[i]);
            QCOMPARE(pens[i]->width(), 2);
            QCOMPARE(pens[i]->color().rgba(), colours[i]);
            QCOMPARE(pens[i]->capStyle(), Qt::FlatCap);
        }
        QCOMPARE(w.viewOrientation(), 2);
        QCOMPARE(w.colorPaletteIndex(), 0);
        const ExceptionStyle exc = w.exceptionStyle();
        QCOMPARE(exc.shape, 1);
        QCOMPARE(exc.frameWidth, 2);
        QCOMPARE(exc.titleColor, 0xFFFF0000u);
        QCOMPARE(exc.frameColor, 0xFFFF0000u);
        QCOMPARE(exc.font.family(), QString("Times New Roman"));
        QCOMPARE(exc.font.pointSize(), 16);
        QVERIFY(!exc.font.bold() && !exc.font.italic());
        const ExplainStyle exp = w.explainStyle();
        QCOMPARE(exp.titleColor, 0xFFFF0000u);
        QCOMPARE(exp.font.pointSize(), 16);
        // excTypes returns the names and fills checks with one state per name; nine names give
        // nine twos, the state for shown.
        QVariantList checks;
        QCOMPARE(w.excTypes(checks),
                 (QStringList{"破碎", "含水", "脱空", "空洞", "不密实", "裂缝", "裂隙", "沉降", "管线"}));
        QCOMPARE(checks, (QVariantList{2, 2, 2, 2, 2, 2, 2, 2, 2}));
        const QList<TargetType> rows = w.targetTypes();
        QCOMPARE(rows.size(), 5);
        const char *names[5] = {"钢筋", "PVC管线", "水泥管线", "金属管线", "拱架"};
        const quint32 rowColours[5] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFFFF00FF};
        const qint16 sizes[5] = {5, 7, 9, 11, 11};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(rows[i].name, QString::fromUtf8(names[i]));
            QCOMPARE(rows[i].color, rowColours[i]);
            QCOMPARE(rows[i].radius, sizes[i]);
            QCOMPARE(rows[i].word1, qint16(1));
            QCOMPARE(rows[i].word2, qint16(18));
            QCOMPARE(rows[i].word3, qint16(9));
        }
        QCOMPARE(*w.pegTypes(), QStringList{"K"});
        QCOMPARE(w.waveVelocity(), 0.1);
        QCOMPARE(w.recentPath(), QString());
        QCOMPARE(w.languageSelector()->currentIndex(), 0);

        w.close();
        QScopedPointer<QSettings> s(store());
        for (const char *key : {"viewOrientation", "crosshairPenStyle", "crosshairPenWidth", "crosshairPenColor",
                                "dibGridPenStyle", "dibGridPenWidth", "dibGridPenColor", "refLinePenStyle",
                                "refLinePenWidth", "refLinePenColor", "layerRangePenStyle", "layerRangePenWidth",
                                "layerRangePenColor", "excShape", "excFrameWidth", "excTitleColor", "excFrameColor",
                                "excFontFamily", "excFontPointSize", "excFontBold", "excItalic", "lan", "excType",
                                "excTypeCheck", "targetType", "pegType", "expTitleColor", "expFontFamily",
                                "expFontPointSize", "expFontBold", "expItalic", "recentPath", "autosave", "style"})
            QVERIFY2(s->contains(key), key);
        // The palette index is not among the keys this close writes, and neither is a recent list,
        // as no file was added.
        QVERIFY(!s->contains("clrPltIndex"));
        QVERIFY(!s->contains("recentFileList"));
        // Five rows of 268 bytes make 1340, with nothing before or after them.
        QCOMPARE(s->value("targetType").toByteArray().size(), 5 * 268);
        QCOMPARE(s->value("dibGridPenStyle").toInt(), 2);
        QCOMPARE(s->value("layerRangePenColor").toUInt(), 0xFFFFFF00u);
    }

    // Settings that cannot be written at close (their folder read-only, or
    // no folder for them where none can be made): told once, with the file
    // and why on a line of its own.
    void unsavedSettingsAreToldOnce_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("read-only folder") << true;
        QTest::newRow("folder cannot be made") << false;
    }
    void unsavedSettingsAreToldOnce()
    {
        QFETCH(bool, folderExists);
        // The store tells where the file is. It is let go before the file is removed, so that it
        // cannot write the file back.
        QScopedPointer<QSettings> s(store());
        const QString file = s->fileName();
        s.reset();
        QFile::remove(file);
        const QString folder = QFileInfo(file).absolutePath();
        QDir(folder).removeRecursively();
        if (folderExists)
            QVERIFY(QDir().mkpath(folder));
        QStringList told;
        prompt::ScopedHandler answer([&told](const prompt::Request &r) {
            told << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        MainWindow w;
        // Drops whatever the start of the window had to say, so the list holds the messages of the
        // close alone.
        told.clear();
        {
            // In the first row the settings folder itself is read-only. In the second that folder
            // is gone and the temporary folder is read-only instead, so it cannot be made again.
            ReadOnlyFolder readOnly(folderExists ? folder : settings->dir.path());
            if (!readOnly.isValid())
                QSKIP("the folder cannot be made read-only here");
            const QString reason = readOnly.refusal();
            QVERIFY(!reason.isEmpty());
            w.close();
            // A list of one entry proves the single message, with the file on its first line and
            // the reason on the second. It is checked inside the block, after a close that had to
            // run while the folder was read-only.
            QCOMPARE(told, QStringList{QStringLiteral("保存设置文件%1失败！- 115\n").arg(file) + reason});
        }
        QVERIFY(!QFileInfo::exists(file));
    }

    // Settings saved whose lock could not be removed: the file holds the
    // new settings, and a lock that stays is told as a removal that failed,
    // not as a save that did. The ribbon's save and the window's take the
    // lock in turn: one the ribbon's save left, the window's takes over.
    void settingsSavedWithTheirLockLeft_data()
    {
        // Says which Remove call of the close is made to fail: the first belongs to the ribbon's
        // save, the second to the window's.
        QTest::addColumn<int>("removal");
        QTest::addColumn<bool>("told");
        QTest::newRow("the ribbon's lock") << 1 << false;
        QTest::newRow("the window's lock") << 2 << true;
    }
    void settingsSavedWithTheirLockLeft()
    {
        QFETCH(int, removal);
        QFETCH(bool, told);
        QScopedPointer<QSettings> s(store());
        const QString file = s->fileName();
        s->setValue("recentPath", QStringLiteral("/测线/saved"));
        s.reset();
        QStringList shown;
        prompt::ScopedHandler answer([&shown](const prompt::Request &r) {
            shown << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        {
            MainWindow w;
            // Gone from the file: only the window's save brings it back.
            QSettings(file, QSettings::IniFormat).remove("recentPath");
            QVERIFY(!writeio::SettingsFile::read(file).contains("recentPath"));
            shown.clear();
            // Set after the window has started, so that the calls are counted from its close.
            writeio::setFault({writeio::Call::Remove, removal, EIO});
            w.close();
            // Proves that the close got as far as the chosen call; a fault that was not reached
            // would look like a quiet success in the first row.
            QVERIFY(writeio::faultMet());
            writeio::clearFault();
        }
        const QString lock = QDir::toNativeSeparators(file + ".lock");
        // When the first removal fails, the window's save takes the lock over and removes it, so
        // nothing stays and nothing is told. When the second fails, no later save clears it up, so
        // the lock stays and is told.
        QCOMPARE(QFileInfo::exists(file + ".lock"), told);
        if (told)
            QCOMPARE(shown, QStringList{QStringLiteral("删除文件%1失败！- 123\n").arg(lock)
                                        + headercheck::writeProblem(EIO)});
        else
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
        QCOMPARE(writeio::SettingsFile::read(file).value("recentPath").toString(), QStringLiteral("/测线/saved"));
        // Makes up for the removal that failed, so that no lock is left in either row.
        writeio::removePutOff();
        QVERIFY(!QFileInfo::exists(file + ".lock"));
    }

    // Settings that do not fit (a file size limit, as on a full disk): the
    // file keeps its bytes exactly, and 115 says why.
    void cutSettingsAreNotPutInPlace()
    {
        QString file;
        {
            QScopedPointer<QSettings> s(store());
            file = s->fileName();
            // Eighty long entries make the file larger than 2048 bytes, while the limit set below
            // is 1024, so the rewritten settings cannot fit.
            QStringList recent;
            for (int i = 0; i < 80; ++i)
                recent << QStringLiteral("/survey/第%1测线/line.grd").arg(i);
            s->setValue("recentFileList", recent);
            s->setValue("recentPath", QString::fromUtf8("/数据, \\"));
        }
        QStringList told;
        prompt::ScopedHandler answer([&told](const prompt::Request &r) {
            told << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        MainWindow w;
        told.clear();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Read after the window has started, so that a change made at the start is not taken for
        // one made by the close.
        const QByteArray before = f.readAll();
        f.close();
        QVERIFY(before.size() > 2048);
        {
            WriteLimit limit(1024);
            if (!limit.isValid())
                QSKIP("no file size limit here");
            w.close();
        }
        QCOMPARE(told, QStringList{QStringLiteral("保存设置文件%1失败！- 115\n").arg(file)
                                   + QString::fromUtf8("文件超过文件系统允许的大小")});
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        // Hidden files are listed as well, so a temporary file or a lock left beside the settings
        // would show.
        QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(file).fileName()});
    }

    // Stores values that differ from the defaults, reads them through a window, closes it and
    // reads the store again, so both directions are checked in one case.
    void writtenStoreReadsBack()
    {
        {
            QScopedPointer<QSettings> s(store());
            s->setValue("viewOrientation", 1);
            s->setValue("refLinePenStyle", 2);
            s->setValue("refLinePenWidth", 4);
            s->setValue("refLinePenColor", 0x80112233u);
            s->setValue("excShape", 3);
            s->setValue("excFrameWidth", 5);
            s->setValue("excFontFamily", "Liberation Sans");
            s->setValue("excFontPointSize", 11);
            s->setValue("excFontBold", true);
            s->setValue("excItalic", true);
            s->setValue("excType", QStringList{"A", "B", "C"});
            s->setValue("excTypeCheck", QVariantList{0}); // shorter than the names
            s->setValue("pegType", QStringList{"K", "DK"});
            s->setValue("expTitleColor", 0xFF00FF00u);
            s->setValue("recentPath", "/data/site");
            TargetType t;
            t.name = "加筋";
            t.color = 0xFF123456;
            t.radius = 3;
            // Two rows of 268 bytes and the 100 added next make 636, which holds two whole rows,
            // so the window must count 2.
            QByteArray table = TargetType::listToBytes({t, t});
            table.append(100, 'x'); // a partial third row is ignored
            s->setValue("targetType", table);
        }
        MainWindow w;
        QCOMPARE(w.viewOrientation(), 1);
        QCOMPARE(w.refLinePen()->style(), Qt::DashLine);
        QCOMPARE(w.refLinePen()->width(), 4);
        QCOMPARE(w.refLinePen()->color().rgba(), 0x80112233u);
        QCOMPARE(w.exceptionStyle().shape, 3);
        QCOMPARE(w.exceptionStyle().font.family(), QString("Liberation Sans"));
        // 75 is QFont::Bold on the weight scale from 0 to 99, and a stored true stands for it.
        QCOMPARE(w.exceptionStyle().font.weight(), 75);
        QVERIFY(w.exceptionStyle().font.italic());
        QVariantList checks;
        QCOMPARE(w.excTypes(checks), (QStringList{"A", "B", "C"}));
        QCOMPARE(checks, (QVariantList{0, 2, 2})); // padded with "shown"
        QCOMPARE(w.targetTypes().size(), 2);
        QCOMPARE(w.targetType(1).name, QString("加筋"));
        QCOMPARE(w.targetType(1).color, 0xFF123456u);
        QCOMPARE(*w.pegTypes(), (QStringList{"K", "DK"}));
        QCOMPARE(w.explainStyle().titleColor, 0xFF00FF00u);
        QCOMPARE(w.recentPath(), QString("/data/site"));

        // Written back unchanged, with the demi-bold rule on the way out.
        w.close();
        QScopedPointer<QSettings> s(store());
        QCOMPARE(s->value("excFontBold").toBool(), true);
        // The padding reaches the store too: one state was stored and three come back.
        QCOMPARE(s->value("excTypeCheck").toList(), (QVariantList{0, 2, 2}));
        // 536 bytes: the partial row read at the start is not carried over.
        QCOMPARE(s->value("targetType").toByteArray().size(), 2 * 268);
        QCOMPARE(s->value("refLinePenColor").toUInt(), 0x80112233u);
    }

    // The first window stores the defaults, so the flag is there as false. Setting it to true by
    // hand and starting again gives weight 75, the plain bold.
    void demiBoldIsStoredAsBold()
    {
        {
            MainWindow w;
            w.close();
        }
        {
            QScopedPointer<QSettings> s(store());
            QCOMPARE(s->value("excFontBold").toBool(), false);
            s->setValue("excFontBold", true);
        }
        MainWindow w;
        QCOMPARE(w.exceptionStyle().font.weight(), 75);
    }

    void targetRowsAreReadWithBounds()
    {
        // A name field without its NUL stays within its 256 bytes; a short
        // array gives no rows.
        TargetType t = TargetType::listFromBytes(QByteArray(268, 'A')).value(0);
        // The row is 268 letters A, 0x41 each. The name takes its full 256 bytes and stops there,
        // and the four bytes of the colour read as 0x41414141. With 267 bytes one is missing for a
        // row, so the list is empty.
        QCOMPARE(t.name.size(), 256);
        QCOMPARE(t.color, 0x41414141u);
        QVERIFY(TargetType::listFromBytes(QByteArray(267, 0)).isEmpty());
    }

    // Lists for both languages are put in the store and the language is set to English. The window
    // must read and write the _en keys and leave the other list as it was.
    void englishInterfaceUsesTheEnglishKeys()
    {
        {
            QScopedPointer<QSettings> s(store());
            s->setValue("lan", 1);
            s->setValue("excType_en", QStringList{"Void"});
            s->setValue("excType", QStringList{"空洞"});
        }
        MainWindow w;
        QVariantList checks;
        QCOMPARE(w.excTypes(checks), QStringList{"Void"});
        QCOMPARE(w.languageSelector()->currentIndex(), 1);
        // Defaults of the English keys are the translated names.
        QCOMPARE(w.targetTypes().value(0).name, QString("Rebar"));
        w.close();
        QScopedPointer<QSettings> s(store());
        QCOMPARE(s->value("excType").toStringList(), QStringList{"空洞"});
        QCOMPARE(s->value("excType_en").toStringList(), QStringList{"Void"});
        // The target rows were not stored beforehand, so these are the five translated defaults,
        // written under the English key.
        QCOMPARE(s->value("targetType_en").toByteArray().size(), 5 * 268);
    }

    void recentFilesKeepNineNewestExistingEntries()
    {
        QTemporaryDir dir;
        // Makes an empty file, since entries whose file is missing are dropped when the list is
        // updated.
        auto make = [&](int i) {
            const QString path = dir.filePath(QString("L%1.grd").arg(i));
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            return path;
        };
        MainWindow w;
        QSignalSpy spy(&w, &MainWindow::updateRecentFileActions);
        QStringList paths;
        // Eleven files, L0 to L10, go in one by one. The newest stands first and nine are kept, so
        // L10 leads, L2 ends the list, and L0 and L1 have dropped out.
        for (int i = 0; i < 11; ++i) {
            paths << make(i);
            w.addRecentFile(paths.last());
        }
        QStringList list = spy.last().at(0).toStringList();
        QCOMPARE(list.size(), 9);
        QCOMPARE(list.first(), paths.at(10));
        QCOMPARE(list.last(), paths.at(2));

        w.addRecentFile(paths.at(5)); // moves to the front, no duplicate
        list = spy.last().at(0).toStringList();
        QCOMPARE(list.size(), 9);
        QCOMPARE(list.first(), paths.at(5));
        QCOMPARE(list.count(paths.at(5)), 1);
        QCOMPARE(w.windowFilePath(), paths.at(5));

        QFile::remove(paths.at(10)); // gone at the next addition
        // The check for missing files comes with this addition of L6, and it drops L10.
        w.addRecentFile(paths.at(6));
        list = spy.last().at(0).toStringList();
        QVERIFY(!list.contains(paths.at(10)));
        QScopedPointer<QSettings> s(store());
        // The store is up to date while the window is still open, so the list does not wait for
        // the close.
        QCOMPARE(s->value("recentFileList").toStringList(), list);
    }

    void chineseTextsSurviveAClose()
    {
        QTemporaryDir dir;
        // The name goes beyond ASCII, and the file is really created because the next start shows
        // just the files it can find.
        const QString path = dir.filePath("隧道-左线.grd");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        {
            MainWindow w;
            w.addRecentFile(path);
            w.close();
        }
        MainWindow again;
        auto *page = again.ribbonBar()->findChild<Qtitan::RibbonPageSystemRecentFileList *>();
        QCOMPARE(page->recentFiles(), QStringList{path});
        QVariantList checks;
        QCOMPARE(again.excTypes(checks).value(0), QString("破碎"));
    }

    void deletedRecentFilesLeaveTheMenuAtStart()
    {
        QTemporaryDir dir;
        // Of the two paths stored below, this is the one that has a file; gone.grd is not created.
        const QString kept = dir.filePath("a.grd");
        QFile f(kept);
        f.open(QIODevice::WriteOnly);
        f.close();
        {
            QScopedPointer<QSettings> s(store());
            s->setValue("recentFileList", QStringList{dir.filePath("gone.grd"), kept});
        }
        MainWindow w;
        auto *page = w.ribbonBar()->findChild<Qtitan::RibbonPageSystemRecentFileList *>();
        QVERIFY(page);
        QCOMPARE(page->recentFiles(), QStringList{kept});
        QScopedPointer<QSettings> s(store());
        QCOMPARE(s->value("recentFileList").toStringList().size(), 2); // not written back here
    }
};

MIRDALE_TEST(TestMainWindowSettings)
#include "tst_settings.moc"
