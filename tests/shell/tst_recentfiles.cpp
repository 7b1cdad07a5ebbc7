/*
 * Checks how a list of recent files is labelled, first as plain strings and then as menu entries.
 * The table rows go through recentFileTitles and the whole returned list is compared, so order and
 * length count as well as wording. The last test sends paths through the ribbon page and reads its
 * actions back, where a numbered mnemonic is put before the title.
 */
#include "support/TestRegistry.h"

#include "platform/RecentFileTitles.h"
#include "platform/ribbon/RibbonSystemMenu.h"

#include <QAction>
#include <QtTest>

using Qtitan::RibbonPageSystemRecentFileList;

// Entries of the recent-file list that share a file name show as much of
// their folders as tells them apart.
class TestRecentFiles : public QObject {
    Q_OBJECT
private slots:
    void titles_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("different names") << QStringList{"/d/a/lab.grd", "/d/b/x.grd", "/d/c/p.prj"}
                                         << QStringList{"lab.grd", "x.grd", "p.prj"};
        QTest::newRow("same name, last folders differ")
            << QStringList{"/survey/siteA/lab.grd", "/survey/siteB/lab.grd", "/survey/x.grd"}
            << QStringList{"lab.grd  (…/siteA)", "lab.grd  (…/siteB)", "x.grd"};
        // One folder is not enough here, as both end in day1, so a second level is added:
        // east/day1 against west/day1.
        QTest::newRow("same name, last folders alike")
            << QStringList{"/2024/east/day1/lab.grd", "/2024/west/day1/lab.grd"}
            << QStringList{"lab.grd  (…/east/day1)", "lab.grd  (…/west/day1)"};
        // /data has nothing above it, so it is written whole and without the ellipsis.
        QTest::newRow("one folder inside the other")
            << QStringList{"/data/lab.grd", "/home/u/data/lab.grd"}
            << QStringList{"lab.grd  (/data)", "lab.grd  (…/u/data)"};
        // The depth is shared by the group: y alone would mark the third file, yet it shows /a/y
        // because the two x folders need two levels.
        QTest::newRow("three of a name") << QStringList{"/a/x/lab.grd", "/b/x/lab.grd", "/a/y/lab.grd"}
                                         << QStringList{"lab.grd  (/a/x)", "lab.grd  (/b/x)", "lab.grd  (/a/y)"};
        QTest::newRow("empty") << QStringList{} << QStringList{};
    }
    void titles()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, titles);
        QCOMPARE(recentFileTitles(paths), titles);
    }

    // The application menu's page: the two "lab.grd" entries read apart; an
    // ampersand of a folder is shown, not taken as a mnemonic.
    void pageEntriesReadApart()
    {
        RibbonPageSystemRecentFileList page("Recent");
        page.updateRecentFileActions({"/survey/siteA/lab.grd", "/survey/R&D/lab.grd", "/survey/q.grd"});
        const QList<QAction *> actions = page.recentFileActions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions.at(0)->text(), QString("&1 lab.grd  (…/siteA)"));
        QCOMPARE(actions.at(1)->text(), QString("&2 lab.grd  (…/R&&D)"));
        QCOMPARE(actions.at(2)->text(), QString("&3 q.grd"));
        // The action's data holds the raw path, with a single ampersand and no shortening.
        QCOMPARE(actions.at(1)->data().toString(), QString("/survey/R&D/lab.grd"));
    }
};

MIRDALE_TEST(TestRecentFiles)
#include "tst_recentfiles.moc"
