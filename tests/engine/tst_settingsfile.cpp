/*
 * Runs writeio::SettingsFile and QSettings (ini format, UTF-8 codec) over the same files, so that
 * Qt serves as the reference for both the bytes written and the values read. The tests go from
 * single values in new files, to a file that Qt wrote and two writers change, to leftover lock
 * files, and last to saves without room. SettingsFile holds changes in memory until sync(), which
 * returns success and puts the reason for a failure in its argument. QSettings objects that write
 * stand in a block of their own, because their destructor is what puts the data on disk.
 */
#include "JobRecorder.h"
#include "support/FullDisk.h"
#include "support/TestRegistry.h"

#include "writeio/WriteIO.h"

#include <QColor>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

// Settings files saved whole: read as QSettings reads them, written as
// QSettings writes them, and left as they were when a save fails.
class TestSettingsFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // A file that cannot be opened gives the same empty result as an empty file, so a caller that
    // compares two results must know that there was something to read.
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // What Qt's own QSettings makes of path (codec UTF-8, as the program reads).
    static QVariant qtValue(const QString &path, const QString &key)
    {
        QSettings s(path, QSettings::IniFormat);
        // The codec has to be set before the first value is read, since it decides how the file's
        // bytes become text.
        s.setIniCodec("UTF-8");
        return s.value(key);
    }

private slots:
    // Every kind of value the program stores: written as Qt writes it (the
    // same bytes) and read back by Qt as the same value.
    void valuesRoundTrip_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("int") << "viewOrientation" << QVariant(2);
        QTest::newRow("negative int") << "offset" << QVariant(-17);
        // As a number this is 4278190335, above the largest int (2147483647), so the variant holds
        // an unsigned value and must not come back negative.
        QTest::newRow("colour as uint") << "refLinePenColor" << QVariant(0xFF0000FFu);
        QTest::newRow("bool") << "excFontBold" << QVariant(true);
        QTest::newRow("double") << "centerLon" << QVariant(104.07274);
        QTest::newRow("Chinese text") << "excFontFamily" << QVariant(QString::fromUtf8("宋体"));
        QTest::newRow("path with , \" \\ =") << "recentPath"
                                              << QVariant(QString::fromUtf8("C:\\数据\\a,b \"x\"=1;y"));
        QTest::newRow("spaces at the ends") << "text" << QVariant(QString(" padded "));
        QTest::newRow("leading @") << "text" << QVariant(QString("@ByteArray(not bytes)"));
        // The literal is split before the d because a hex escape takes every hex digit that
        // follows: "\x01d" would be the single character 0x1D.
        QTest::newRow("control characters") << "text" << QVariant(QString("a\tb\nc\r\x01" "d"));
        // Joined from parts, as a plain literal would end at the NUL.
        QTest::newRow("text with a NUL") << "text" << QVariant(QString("a") + QChar(0) + "b");
        QTest::newRow("empty text") << "text" << QVariant(QString(""));
        // The four escaped bytes are one character outside the 16-bit range, held by QString as
        // two UTF-16 units. The byte comparison with Qt's file leaves this row out by its tag, so
        // the tag must stay the same in both places.
        QTest::newRow("emoji") << "text" << QVariant(QString::fromUtf8("雷达 \xF0\x9F\x93\xA1"));
        QTest::newRow("text list") << "excType"
                                   << QVariant(QStringList{QString::fromUtf8("破碎"), "a, b", "\"q\"", "c:\\d", ""});
        QTest::newRow("empty list") << "recentFileList" << QVariant(QStringList{});
        QTest::newRow("one-item list") << "pegType" << QVariant(QStringList{"K"});
        // Must stay distinct from the empty list above: one item without text is not the same as
        // no items.
        QTest::newRow("list of one empty text") << "pegType" << QVariant(QStringList{""});
        QTest::newRow("list with @ items") << "pegType" << QVariant(QStringList{"@a", "@@b"});
        QTest::newRow("variant list") << "excTypeCheck" << QVariant(QVariantList{2, 2, 0, 2});
        QTest::newRow("empty variant list") << "excTypeCheck" << QVariant(QVariantList{});
        QTest::newRow("one-item variant list") << "excTypeCheck" << QVariant(QVariantList{0});
        QByteArray table;
        // 37 shares no factor with 256, so the first 256 steps give each byte value once (i = 7
        // gives 259, cut to 3) and the last 12 repeat. NUL, quotes, backslash and bytes above 127
        // are thus all in the table.
        for (int i = 0; i < 268; ++i)
            table.append(char(i * 37));
        QTest::newRow("byte array") << "targetType" << QVariant(table);
        QTest::newRow("empty byte array") << "targetType" << QVariant(QByteArray());
        QTest::newRow("colour") << "accentColor" << QVariant(QColor(10, 20, 250, 128));
        QTest::newRow("key in a group") << "MapParam/zoomLevel" << QVariant(12);
        QTest::newRow("key in a deeper group") << "made/host-1.4242/x" << QVariant(QString("/a/b"));
        // The ini format puts keys without a group under [General], so a real group of that name
        // has to be written differently to be told apart.
        QTest::newRow("group named General") << "General/x" << QVariant(1);
        QTest::newRow("key with odd characters") << QString::fromUtf8("mapTile Host%1;中") << QVariant(QString("h"));
    }
    void valuesRoundTrip()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        const QString ours = m_dir.filePath("ours.ini"), qts = m_dir.filePath("qt.ini");
        // The rows share m_dir, and a file left by the row before would add its keys to this one.
        QFile::remove(ours);
        QFile::remove(qts);
        {
            writeio::SettingsFile s(ours);
            // A key outside any group comes first, so the rows whose key has a group produce a
            // file with two sections.
            s.setValue("before", QString::fromUtf8("前"));
            s.setValue(key, value);
            QString why;
            QVERIFY2(s.sync(&why), qPrintable(why));
        }
        {
            // There is no sync() here: the destructor writes the file when the block closes, which
            // must happen before its bytes are compared.
            QSettings s(qts, QSettings::IniFormat);
            s.setIniCodec("UTF-8");
            s.setValue("before", QString::fromUtf8("前"));
            s.setValue(key, value);
        }
        // Qt's writer encodes one UTF-16 unit at a time and loses characters
        // beyond them; ours writes them whole.
        if (QTest::currentDataTag() != QLatin1String("emoji"))
            QCOMPARE(bytesOf(ours), bytesOf(qts));
        // Compared by the type that was stored, because the ini format does not keep every type:
        // the int 2 reads back as the text "2", and a text list of one item as plain text.
        const QVariant back = qtValue(ours, key);
        if (value.userType() == QMetaType::QStringList)
            QCOMPARE(back.toStringList(), value.toStringList());
        else if (value.userType() == QMetaType::QVariantList)
            QCOMPARE(back.toList(), value.toList());
        else if (value.userType() == QMetaType::QColor)
            QCOMPARE(back.value<QColor>(), value.value<QColor>());
        else
            QCOMPARE(back.toString(), value.toString());
        // SettingsFile's own reader must agree with Qt's on the same file, including where Qt
        // gives back another type than was stored.
        QCOMPARE(writeio::SettingsFile(ours).value(key), back);
    }

    // A file Qt wrote is read, changed and saved: the keys left alone keep
    // their values, and keys another writer set since it was read stay.
    void qtFileChangedAndSaved()
    {
        const QString path = m_dir.filePath("qtwritten.ini");
        QFile::remove(path);
        const QByteArray bytes = QByteArray(40, 'b') + char(0) + char(0xFF);
        {
            QSettings s(path, QSettings::IniFormat);
            s.setIniCodec("UTF-8");
            s.setValue("excType", QStringList{QString::fromUtf8("破碎"), QString::fromUtf8("含水")});
            s.setValue("targetType", bytes);
            s.setValue("recentPath", QString::fromUtf8("/数据/a, b"));
            s.setValue("accentColor", QColor(Qt::red));
            s.setValue("MapParam/tilePath", "/tiles");
            s.setValue("style", "Office2016Colorful");
            // The name is used both for a value and, in the next line, for a group, so that
            // remove("gone") has to drop the two together.
            s.setValue("gone", 1);
            s.setValue("gone/sub", 2);
        }
        writeio::SettingsFile ours(path);
        QCOMPARE(ours.value("targetType").toByteArray(), bytes);
        QCOMPARE(ours.childGroups(), (QStringList{"MapParam", "gone"}));
        // Keys are relative to the group until endGroup(), so zoomLevel becomes
        // MapParam/zoomLevel; without endGroup() the style set next would land in MapParam too.
        ours.beginGroup("MapParam");
        QCOMPARE(ours.childKeys(), QStringList{"tilePath"});
        ours.setValue("zoomLevel", 9);
        ours.endGroup();
        ours.setValue("style", QString::fromUtf8("样式"));
        ours.remove("gone");
        {
            // This writes after ours has read the file and before it saves. If sync() wrote back
            // only what ours had read, the key lan would be lost.
            QSettings other(path, QSettings::IniFormat); // meanwhile
            other.setIniCodec("UTF-8");
            other.setValue("lan", 1);
        }
        QString why;
        QVERIFY2(ours.sync(&why), qPrintable(why));

        QSettings s(path, QSettings::IniFormat);
        s.setIniCodec("UTF-8");
        QCOMPARE(s.value("excType").toStringList(), (QStringList{QString::fromUtf8("破碎"), QString::fromUtf8("含水")}));
        QCOMPARE(s.value("targetType").toByteArray(), bytes);
        QCOMPARE(s.value("recentPath").toString(), QString::fromUtf8("/数据/a, b"));
        QCOMPARE(s.value("accentColor").value<QColor>(), QColor(Qt::red));
        QCOMPARE(s.value("MapParam/tilePath").toString(), QString("/tiles"));
        QCOMPARE(s.value("MapParam/zoomLevel").toInt(), 9);
        QCOMPARE(s.value("style").toString(), QString::fromUtf8("样式"));
        QCOMPARE(s.value("lan").toInt(), 1);
        QVERIFY(!s.contains("gone") && !s.contains("gone/sub"));
    }

    // The lock Qt's writers take too ("<file>.lock"): one left by a writer
    // that is gone (a killed program, of this computer or of an earlier
    // boot of it) is taken for stale and the save goes through; none is
    // left behind.
    void staleLockTaken_data()
    {
        QTest::addColumn<QByteArray>("lock");
        // The host line has to name this computer, since a process id can be looked up only on the
        // machine that gave it out.
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        QTest::newRow("its process gone") << QByteArray("2147483000\nmirdale\n" + host + "\n"
                                                       + QSysInfo::machineUniqueId() + "\n"
                                                       + QSysInfo::bootUniqueId() + "\n");
        // Process 1 exists on a running Unix system, so here the differing boot id in the last
        // line has to show that the lock is stale.
        QTest::newRow("an earlier boot") << QByteArray("1\nmirdale\n" + host + "\n" + QSysInfo::machineUniqueId()
                                                      + "\nan-earlier-boot\n");
        // Without the machine and boot lines, the process id and host name have to be enough.
        QTest::newRow("Qt's older form, its process gone") << QByteArray("2147483000\nmirdale\n" + host + "\n");
    }
    void staleLockTaken()
    {
        QFETCH(QByteArray, lock);
        // A folder for each row, so that the last check can list all of it and find the settings
        // file alone, with no lock beside it.
        QTemporaryDir dir;
        const QString path = dir.filePath("Mirdale.conf");
        {
            QFile f(path + ".lock");
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(lock), qint64(lock.size()));
        }
        writeio::SettingsFile s(path);
        s.setValue("lan", 1);
        QString why;
        QVERIFY2(s.sync(&why), qPrintable(why));
        QCOMPARE(qtValue(path, "lan").toInt(), 1);
        QCOMPARE(entriesOf(dir.path()), QStringList{"Mirdale.conf"});
    }

    // Under a file size limit (or on a full disk) the journal and a settings
    // file keep their bytes exactly, and the save says why.
    void failedSaveKeepsTheOldFile()
    {
        FullDisk disk;
        if (!disk.isValid())
            QSKIP("no temporary folder");
        const QString journal = disk.filePath("config/leftovers.ini");
        const QString settings = disk.filePath("config/Mirdale.conf");
        QVERIFY(QDir().mkpath(disk.filePath("config")));
        QStringList folders;
        for (int i = 0; i < 40; ++i)
            folders << disk.filePath(QStringLiteral("survey/第%1测线/批量处理/proc").arg(i));
        {
            QSettings j(journal, QSettings::IniFormat);
            j.setIniCodec("UTF-8");
            j.setValue("folders", folders);
            QSettings s(settings, QSettings::IniFormat);
            s.setIniCodec("UTF-8");
            s.setValue("recentFileList", folders);
        }
        const QByteArray oldJournal = bytesOf(journal), oldSettings = bytesOf(settings);
        // Shows that both files were really written and read, and that their content is at least
        // twice the 1024 bytes of room given below, so a whole new copy cannot fit.
        QVERIFY(oldJournal.size() > 2048 && oldSettings.size() > 2048);

        const QVariantMap r = disk.run(1024, [&] {
            QVariantMap m;
            writeio::setJournalFile(journal);
            // No result is taken from this call; that it left the file alone shows in journalKept.
            writeio::noteFolder(disk.filePath("another"));
            QString why;
            m["madeNoted"] = writeio::noteMadeFolders({disk.filePath("made")}, &why);
            m["madeWhy"] = why;
            m["journalKept"] = bytesOf(journal) == oldJournal;
            writeio::SettingsFile s(settings);
            s.setValue("lan", 1);
            // Cleared before each save, so that a reason left by the call before cannot pass for
            // this one's.
            why.clear();
            m["saved"] = s.sync(&why);
            m["why"] = why;
            m["error"] = s.error();
            m["settingsKept"] = bytesOf(settings) == oldSettings;
            disk.makeRoom();
            why.clear();
            // The same object is saved again without another setValue(), so lan can reach the file
            // only if the failed save kept it pending.
            m["savedAfter"] = s.sync(&why);
            m["whyAfter"] = why;
            // The path was handed to a free function and would outlast this lambda, so it is
            // replaced before leaving.
            writeio::setJournalFile(QString());
            return m;
        });
        // Checked first because a missing entry reads as false, which some of the comparisons
        // below expect.
        QVERIFY2(!r.contains("crashed"), qPrintable(r.value("crashed").toString()));
        QCOMPARE(r["madeNoted"].toBool(), false);
        QCOMPARE(r["madeWhy"].toString(), disk.shortageReason());
        QVERIFY(r["journalKept"].toBool());
        QCOMPARE(r["saved"].toBool(), false);
        QCOMPARE(r["why"].toString(), disk.shortageReason());
        QCOMPARE(r["error"].toString(), disk.shortageReason());
        QVERIFY(r["settingsKept"].toBool());
        // The changes stay pending: a later save with room writes them.
        QVERIFY2(r["savedAfter"].toBool(), qPrintable(r["whyAfter"].toString()));
        QCOMPARE(qtValue(settings, "lan").toInt(), 1);
        QCOMPARE(qtValue(settings, "recentFileList").toStringList(), folders);
        // Exactly the old list: neither of the two folders noted while there was no room was
        // added, not even after room was made.
        QCOMPARE(qtValue(journal, "folders").toStringList(), folders);
        // No working file is left beside them.
        QCOMPARE(entriesOf(disk.filePath("config")), (QStringList{"Mirdale.conf", "leftovers.ini"}));
    }
};

MIRDALE_TEST(TestSettingsFile)
#include "tst_settingsfile.moc"
