/*
 * Table-driven checks of the functions that derive output names, folders and numbers from an
 * input's name and from what lies beside it. Each "_data" slot fills rows and the slot of the same
 * name runs once per row. The numbering functions get the folder's content as a plain list of
 * names, so their rows need no files on disk.
 */
#include "support/TestRegistry.h"

#include "document/ProcessNaming.h"

#include <QtTest>

class TestProcessNaming : public QObject {
    Q_OBJECT
private slots:
    void stem_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("stem");
        QTest::newRow("raw") << "line" << "line";
        QTest::newRow("processed copy") << "B1-P" << "B1";
        QTest::newRow("numbered output") << "L1-P03" << "L1";
        // Only the last suffix comes off: "-P00" goes and the "-P" before it stays, so outputs of
        // a copy are numbered apart from those of "B1".
        QTest::newRow("output of a copy") << "B1-P-P00" << "B1-P";
        QTest::newRow("-P inside a name") << "A-Pier" << "A-Pier";
        // Taking the suffix off would leave an empty stem, so the name stays whole.
        QTest::newRow("-P at the start") << "-P01" << "-P01";
        // A suffix has exactly two digits here; with three, the whole name is the stem.
        QTest::newRow("three digits") << "L1-P100" << "L1-P100";
    }
    void stem()
    {
        QFETCH(QString, base);
        QFETCH(QString, stem);
        QCOMPARE(naming::processStem(base), stem);
    }

    void nextNumber_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("stem");
        QTest::addColumn<int>("number");
        QTest::newRow("empty folder") << QStringList() << "line" << 0;
        QTest::newRow("other files only") << QStringList{"other-P07.grd", "line.grd"} << "line" << 0;
        // The highest number counts, not the first gap: 0, 3 and 1 give 4, although 2 is free.
        QTest::newRow("next after highest") << QStringList{"line-P00.grd", "line-P03.grd", "line-P01.grd"} << "line" << 4;
        QTest::newRow("case does not matter") << QStringList{"LINE-P04.GRD"} << "line" << 5;
        QTest::newRow("other suffix") << QStringList{"line-P04.eic"} << "line" << 0;
        QTest::newRow("side files count too") << QStringList{"line-P02.rst"} << "line" << 0;
        QTest::newRow("not digits") << QStringList{"line-P0a.grd"} << "line" << 0;
        // "A-P00.grd" belongs to the stem "A", so only the first name counts and the result is 0 +
        // 1.
        QTest::newRow("name with -P inside") << QStringList{"A-Pier-P00.grd", "A-P00.grd"} << "A-Pier" << 1;
    }
    void nextNumber()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, stem);
        QFETCH(int, number);
        QCOMPARE(naming::nextProcessNumber(files, stem, "grd"), number);
    }

    void outputPath()
    {
        QCOMPARE(naming::processOutPath("/d/proc", "line", 0, "grd"), QString("/d/proc/line-P00.grd"));
        QCOMPARE(naming::processOutPath("/d", "L1", 12, "eic"), QString("/d/L1-P12.eic"));
    }

    void outputFolder_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("fromProject");
        QTest::addColumn<QString>("folder");
        QTest::newRow("raw file") << "/s/line.grd" << 0 << false << "/s/proc";
        // With tag 3 the output stays in the input's own folder; with tag 0, as in the row above,
        // it goes one level down into "proc".
        QTest::newRow("processed copy") << "/s/proc/line-P.grd" << 3 << false << "/s/proc";
        // For project data the folder lies beside the raw folder, not below it.
        QTest::newRow("project raw data") << "/Prj/radar/C.grd" << 1 << true << "/Prj/处理数据";
        QTest::newRow("project processed") << "/Prj/处理数据/C-P00.grd" << 3 << true << "/Prj/处理数据";
    }
    void outputFolder()
    {
        QFETCH(QString, input);
        QFETCH(int, tag);
        QFETCH(bool, fromProject);
        QFETCH(QString, folder);
        QCOMPARE(naming::processOutFolder(QFileInfo(input), quint16(tag), fromProject), folder);
    }

    void profileNames()
    {
        QCOMPARE(naming::profileName({QFileInfo("/a/A1.grd"), QFileInfo("/a/A2.grd")}), QString("A1-A2"));
        // The name ends at the first dot, so ".x" is dropped as well.
        QCOMPARE(naming::profileName({QFileInfo("/a/L1.x.grd")}), QString("L1"));
        // With 2 as second argument the middle part "-CH1" goes and the number stays; with 1 the
        // name is unchanged.
        QCOMPARE(naming::processProfileName("L1-CH1-P03", 2), QString("L1-P03"));
        QCOMPARE(naming::processProfileName("L1-CH1-P03", 1), QString("L1-CH1-P03"));
        QCOMPARE(naming::processProfileName("A-P03", 2), QString("A-P03"));
        QCOMPARE(naming::processedCopyPath(QFileInfo("/s/B1.grd"), false), QString("/s/proc/B1-P.grd"));
        QCOMPARE(naming::processedCopyPath(QFileInfo("/Prj/radar/C.eic"), true),
                 QString("/Prj/处理数据/C-P.eic"));
    }

    void exportNumber_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("number");
        QTest::newRow("empty") << QStringList() << 1;
        // The digits are read up to the first other character: "12x" counts as 12, so the next
        // number is 13.
        QTest::newRow("digits only after the last dash") << QStringList{"a-3.png", "a-12x.png"} << 13;
        // The base ends at the last dash, so "a-b-9.png" belongs to "a-b" and not to "a".
        QTest::newRow("other base or suffix") << QStringList{"b-9.png", "a-9.jpg", "a-b-9.png"} << 1;
        QTest::newRow("no digits counts 0") << QStringList{"a-x.png"} << 1;
        QTest::newRow("case") << QStringList{"A-4.PNG"} << 5;
    }
    void exportNumber()
    {
        QFETCH(QStringList, files);
        QFETCH(int, number);
        QCOMPARE(naming::nextExportNumber(files, "a", ".png"), number);
    }

    void naturalOrder()
    {
        // Digits compare by value, so 2 comes before 10, and "02" ties with "2" until the text
        // after it decides.
        QStringList paths{"/d/L10.grd", "/d/L2.grd", "/d/L1.grd", "/d/L02b.grd", "/d/K7.grd"};
        naming::sortNaturally(paths);
        QCOMPARE(paths, (QStringList{"/d/K7.grd", "/d/L1.grd", "/d/L2.grd", "/d/L02b.grd", "/d/L10.grd"}));
    }
};

MIRDALE_TEST(TestProcessNaming)
#include "tst_processnaming.moc"
