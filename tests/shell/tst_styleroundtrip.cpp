#include "ShellTestSupport.h"
#include "support/TestRegistry.h"

#include "platform/ribbon/RibbonBar.h"
#include "platform/ribbon/RibbonStyle.h"
#include "shell/DemoRibbonWindow.h"
#include "views/Theme.h"

#include <QApplication>
#include <QLabel>
#include <QStyleFactory>
#include <QToolButton>
#include <QtTest>

// Choosing another style and then the platform style again gives the window
// back the look it had at start: the title row with its logo badge, the
// system button and the palette everything else draws with.
namespace {
struct Look {
    QImage titleRow; // the bar's title row as drawn: background, tabs, logo badge, buttons
    QPalette palette;
    QColor tabRow, tabText, accent;
    QString systemButtonSheet;
    bool dark = false;
};

Look lookOf(DemoRibbonWindow &w)
{
    QCoreApplication::processEvents();
    Qtitan::RibbonBar *bar = w.ribbonBar();
    Look l;
    l.titleRow = bar->grab(QRect(0, 0, bar->width(), bar->titleRowHeight())).toImage();
    l.palette = QApplication::palette();
    const Qtitan::RibbonTheme t = Qtitan::currentRibbonTheme();
    l.tabRow = t.tabRow;
    l.tabText = t.tabText;
    l.accent = t.accent;
    l.systemButtonSheet = bar->systemButton() ? bar->systemButton()->styleSheet() : QString();
    l.dark = theme::isDarkTheme();
    return l;
}

// Where the logo badge sits in the title row.
QRect badgeRect(DemoRibbonWindow &w)
{
    for (QLabel *l : w.ribbonBar()->findChildren<QLabel *>())
        if (l->isVisible() && !l->pixmap(Qt::ReturnByValue).isNull())
            return QRect(l->mapTo(w.ribbonBar(), QPoint(0, 0)), l->size());
    return QRect();
}

void compareLooks(const Look &now, const Look &start)
{
    QCOMPARE(now.tabRow.name(), start.tabRow.name());
    QCOMPARE(now.tabText.name(), start.tabText.name());
    QCOMPARE(now.accent.name(), start.accent.name());
    QCOMPARE(now.systemButtonSheet, start.systemButtonSheet);
    QCOMPARE(now.dark, start.dark);
    for (auto role : {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::Base, QPalette::Highlight,
                      QPalette::Dark, QPalette::Mid})
        QCOMPARE(now.palette.color(role).name(), start.palette.color(role).name());
    QCOMPARE(now.titleRow.size(), start.titleRow.size());
    QVERIFY(now.titleRow == start.titleRow);
}
} // namespace

class TestStyleRoundTrip : public QObject {
    Q_OBJECT
    TempSettings *m_settings = nullptr;

private slots:
    void initTestCase() { m_settings = new TempSettings; }
    void cleanupTestCase() { delete m_settings; }
    // Each case starts as the program does: the platform style with its own palette.
    void init()
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    void defaultAfterAnotherStyle_data()
    {
        QTest::addColumn<QStringList>("others");
        QTest::newRow("colorful") << QStringList{"Office2016Colorful"};
        QTest::newRow("white") << QStringList{"Office2013White"};
        QTest::newRow("black") << QStringList{"Office2016Black"};
        QTest::newRow("dark, then light") << QStringList{"VisualStudioDark", "AdobePhotoshopLightGray"};
        // A theme change within one style sets the application palette itself.
        QTest::newRow("white, then black") << QStringList{"Office2016White", "Office2016Black"};
        QTest::newRow("fusion after a colour style") << QStringList{"Office2007Blue", "Fusion"};
    }
    void defaultAfterAnotherStyle()
    {
        QFETCH(QStringList, others);
        DemoRibbonWindow w;
        w.resize(1200, 300);
        w.show();
        const Look start = lookOf(w);
        for (const QString &other : others) {
            w.applyStyle(other);
            QCOMPARE(w.styleName(), other);
        }
        const Look other = lookOf(w);
        w.applyStyle("Default");
        QCOMPARE(w.styleName(), QString("Default"));
        const Look back = lookOf(w);
        compareLooks(back, start);
        // The case is worth running: the other style did change the row.
        if (others.last() != QLatin1String("Fusion"))
            QVERIFY(!(other.titleRow == start.titleRow));
    }

    // From the style a first start shows, through another, to the platform
    // style: the title row, its logo badge and the system button look as at
    // start (the pages follow the platform palette).
    void titleRowAsAtFirstStart_data()
    {
        QTest::addColumn<QString>("other");
        QTest::newRow("white") << "Office2013White";
        QTest::newRow("black") << "Office2016Black";
        QTest::newRow("photoshop light") << "AdobePhotoshopLightGray";
        QTest::newRow("fusion") << "Fusion";
    }
    void titleRowAsAtFirstStart()
    {
        QFETCH(QString, other);
        DemoRibbonWindow w;
        w.resize(1200, 300);
        w.show();
        w.readSettings(); // an empty store: the first start's style
        QCOMPARE(w.styleName(), QString("Office2016Colorful"));
        const Look start = lookOf(w);
        const QRect badge = badgeRect(w);
        QVERIFY(!badge.isEmpty());
        w.applyStyle(other);
        w.applyStyle("Default");
        const Look back = lookOf(w);
        QCOMPARE(back.tabRow.name(), start.tabRow.name());
        QCOMPARE(back.tabText.name(), start.tabText.name());
        QCOMPARE(back.accent.name(), start.accent.name());
        QCOMPARE(back.systemButtonSheet, start.systemButtonSheet);
        QVERIFY(!back.dark);
        // The badge as drawn; the row's bottom line is the page's border.
        const QRect onRow = badge & QRect(0, 0, start.titleRow.width(), start.titleRow.height() - 1);
        QVERIFY(back.titleRow.copy(onRow) == start.titleRow.copy(onRow));
        // The free part of the row, left of the badge.
        QCOMPARE(back.titleRow.pixelColor(badge.left() - 40, 3).name(), start.tabRow.name());
    }

    // Fusion after a colour style draws as Fusion does from a fresh start.
    void fusionGetsItsOwnPalette()
    {
        DemoRibbonWindow w;
        w.resize(1200, 300);
        w.show();
        w.applyStyle("Fusion");
        const Look fresh = lookOf(w);
        w.applyStyle("Office2016Black");
        w.applyStyle("Fusion");
        compareLooks(lookOf(w), fresh);
    }
};
MIRDALE_TEST(TestStyleRoundTrip)
#include "tst_styleroundtrip.moc"
