#include "DocumentFixture.h"
#include "ShellTestSupport.h"
#include "support/DrawnElement.h"
#include "support/PaintRecorder.h"
#include "support/Settle.h"
#include "support/StyleMenu.h"
#include "support/TestRegistry.h"

#include "platform/ribbon/RibbonBar.h"
#include "platform/ribbon/RibbonStyle.h"
#include "shell/DemoRibbonWindow.h"
#include "shell/MainWindow.h"
#include "shell/MdiArea.h"
#include "shell/QMyDockWidget.h"
#include "batch/EasyProcessDialog.h"
#include "core/Exception.h"
#include "core/Target.h"
#include "detection/Detection.h"
#include "document/GRDView.h"
#include "processing/SubBkDialog.h"
#include "views/OutputView.h"
#include "views/QWaveView.h"
#include "views/Theme.h"

#include <QComboBox>
#include <QApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QDockWidget>
#include <QLabel>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLayout>
#include <QMenu>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>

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


// The logo's lettering as drawn on the title row, against the row beside the
// badge. The lettering is where the logo picture is opaque white.
double badgeTextContrast(DemoRibbonWindow &w, QString *detail)
{
    QCoreApplication::processEvents();
    Qtitan::RibbonBar *bar = w.ribbonBar();
    QLabel *label = nullptr;
    for (QLabel *l : bar->findChildren<QLabel *>())
        if (l->isVisible() && !l->pixmap(Qt::ReturnByValue).isNull())
            label = l;
    if (!label)
        return 0;
    const QImage row = bar->grab(QRect(0, 0, bar->width(), bar->titleRowHeight())).toImage();
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    const QRect drawn = QStyle::alignedRect(label->layoutDirection(), label->alignment(), shown.size(),
                                            label->contentsRect())
                            .translated(label->mapTo(bar, QPoint(0, 0)));
    const QImage logo = QImage(":/res/your_company_logo.png")
                            .scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32);
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x) {
            const QColor c = logo.pixelColor(x, y);
            if (c.alpha() < 250 || c.red() < 240 || c.green() < 240 || c.blue() < 240)
                continue;
            const QColor on = row.pixelColor(drawn.topLeft() + QPoint(x, y));
            r += on.redF(), g += on.greenF(), b += on.blueF();
            ++n;
        }
    if (n < 20)
        return 0;
    const QColor text = QColor::fromRgbF(r / n, g / n, b / n);
    const QColor beside = row.pixelColor(drawn.left() - 1, drawn.center().y());
    *detail = QString("text %1 on %2, %3 pixels").arg(text.name(), beside.name()).arg(n);
    return Qtitan::contrastRatio(text, beside);
}

// What a style change may leave behind in the main window: the document
// area as drawn and the palettes of the window, the document area and the docks.
struct WindowLook {
    QImage documentArea;
    QBrush background;
    QList<QPalette> palettes;
};

WindowLook windowLook(MainWindow &w)
{
    QCoreApplication::processEvents();
    WindowLook l;
    l.documentArea = w.mdiArea()->viewport()->grab().toImage();
    l.background = w.mdiArea()->background();
    QList<QWidget *> widgets{&w, w.mdiArea(), w.mdiArea()->viewport(), w.ribbonBar()};
    for (int i = 0; i < 4; ++i)
        widgets << w.dockFrame(i) << w.dockFrame(i)->widget();
    l.palettes << QApplication::palette();
    for (QWidget *x : widgets)
        l.palettes << x->palette();
    return l;
}

// A widget once it has settled: nothing it waits for is left (more), no
// work of the window is deferred (its timers, a layout in it that waits to
// run again) and it is drawn the same twice in a row; image is drawn (the
// widget itself unless given). False if it does not settle within 20 s.
bool settled(QWidget *w, const std::function<bool()> &more, QImage *image, QWidget *drawn = nullptr)
{
    QWidget *shown = drawn ? drawn : w;
    QDeadlineTimer deadline(20000);
    QImage last;
    while (settle::idle(w, more, int(qMax<qint64>(deadline.remainingTime(), 0)))) {
        const QImage now = shown->grab().toImage();
        if (!last.isNull() && now == last) {
            *image = now;
            return true;
        }
        last = now;
        if (deadline.hasExpired())
            break;
    }
    return false;
}

// A document once its opening has finished and it has settled.
bool settledDocument(GRDView *doc, const QSignalSpy &opened, QImage *image, QWidget *drawn = nullptr)
{
    return settled(doc, [&opened] { return opened.isEmpty(); }, image, drawn);
}

// How many pixels differ between two images of one size, and where.
QString imageDifference(const QImage &a, const QImage &b)
{
    int differ = 0;
    QRect where;
    for (int y = 0; y < qMin(a.height(), b.height()); ++y)
        for (int x = 0; x < qMin(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++differ;
                where |= QRect(x, y, 1, 1);
            }
    return QString("%1 pixels differ, within %2,%3 %4x%5")
        .arg(differ).arg(where.x()).arg(where.y()).arg(where.width()).arg(where.height());
}

// The whole main window as drawn, the application palette and those of the
// window's parts (document area, docks, status bar, ribbon).
struct WholeLook {
    QImage window;
    QList<QPalette> palettes;
    QStringList names;
};

WholeLook wholeLook(MainWindow &w)
{
    WholeLook l;
    if (!settled(&w, nullptr, &l.window))
        return l;
    QList<QWidget *> widgets{&w, w.mdiArea(), w.mdiArea()->viewport(), w.ribbonBar(), w.statusBar()};
    for (int i = 0; i < 4; ++i)
        widgets << w.dockFrame(i) << w.dockFrame(i)->widget();
    l.palettes << QApplication::palette();
    l.names << "application";
    for (QWidget *x : widgets) {
        l.palettes << x->palette();
        l.names << QString::fromLatin1(x->metaObject()->className()) + ' ' + x->objectName();
    }
    return l;
}

void compareWholeLooks(const WholeLook &live, const WholeLook &fresh)
{
    QCOMPARE(live.palettes.size(), fresh.palettes.size());
    for (int i = 0; i < fresh.palettes.size(); ++i)
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            for (auto group : {QPalette::Active, QPalette::Disabled, QPalette::Inactive}) {
                const QColor a = live.palettes[i].color(group, QPalette::ColorRole(role));
                const QColor b = fresh.palettes[i].color(group, QPalette::ColorRole(role));
                QVERIFY2(a == b, qPrintable(QString("%1: group %2 role %3: %4 live, %5 after a restart")
                                                .arg(fresh.names[i]).arg(int(group)).arg(role)
                                                .arg(a.name(), b.name())));
            }
    QVERIFY2(!fresh.window.isNull() && !live.window.isNull(), "the window did not settle");
    QCOMPARE(live.window.size(), fresh.window.size());
    QVERIFY2(live.window == fresh.window, qPrintable(imageDifference(live.window, fresh.window)));
}

// The entry of the style menu that is checked.
QString checkedStyle(DemoRibbonWindow &w)
{
    QString checked;
    for (QAction *a : w.styleSubMenu()->actions()) {
        const QList<QAction *> entries = a->menu() ? a->menu()->actions() : QList<QAction *>{a};
        for (QAction *e : entries)
            if (e->isChecked())
                checked += (checked.isEmpty() ? "" : ",") + e->objectName();
    }
    return checked;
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
// The dialogs the window built at its start, each shown on its own and drawn
// once settled: 背景消除 and the one-click processing (its default steps).
QList<QImage> builtDialogs(MainWindow &w, QString *failed, QStringList *fonts)
{
    w.easyProcessDialog()->loadDefaultMethods();
    QList<QImage> shots;
    for (QDialog *d : {static_cast<QDialog *>(w.subBkDialog()), static_cast<QDialog *>(w.easyProcessDialog())}) {
        d->show();
        QImage shot;
        if (!QTest::qWaitForWindowExposed(d) || !settled(d, nullptr, &shot))
            *failed += QString::fromLatin1(d->metaObject()->className()) + " did not settle; ";
        shots << shot;
        // The font each widget on show draws with, as the font machinery
        // matches it.
        QList<QWidget *> widgets = d->findChildren<QWidget *>();
        widgets.prepend(d);
        for (QWidget *x : qAsConst(widgets))
            if (x->window() == d && x->isVisible())
                *fonts << QString("%1 %2: %3, %4").arg(QString::fromLatin1(x->metaObject()->className()), x->objectName(),
                                                   x->font().toString(), QFontInfo(x->font()).family());
        d->hide();
    }
    return shots;
}

// The colours a paint's ops draw with inside band (widget pixels): the pens
// of lines, curves and text, the brushes of filled shapes (the background's
// own fill left out), each with what drew it.
QMap<QRgb, QString> inksIn(const QList<PaintOp> &ops, const QRectF &band, const QColor &background)
{
    QMap<QRgb, QString> inks;
    static const char *const kinds[] = {"polyline", "polygon", "line", "rect", "ellipse", "text", "other"};
    for (const PaintOp &op : ops) {
        QRectF at;
        if (op.kind == PaintOp::Text)
            at = QRectF(op.textPos, QSizeF(1, 1));
        else if (op.kind == PaintOp::Rect || op.kind == PaintOp::Ellipse)
            at = op.rect;
        else
            at = op.points.boundingRect();
        at = op.transform.mapRect(at).adjusted(-0.01, -0.01, 0.01, 0.01);
        if (op.kind == PaintOp::Other || !at.intersects(band))
            continue;
        const QString what = QString("%1 at %2,%3").arg(kinds[op.kind]).arg(at.x(), 0, 'f', 0).arg(at.y(), 0, 'f', 0);
        if (op.pen.style() != Qt::NoPen && op.kind != PaintOp::Rect)
            inks.insert(op.pen.color().rgb(), what);
        if (op.brush.style() != Qt::NoBrush && op.kind != PaintOp::Text && op.kind != PaintOp::Line
            && op.kind != PaintOp::Polyline && op.brush.color() != background)
            inks.insert(op.brush.color().rgb(), what + " (fill)");
    }
    return inks;
}

// Each colour of inks against background: the ones below the least contrast.
QStringList faintInks(const QMap<QRgb, QString> &inks, const QColor &background, double least)
{
    QStringList faint;
    for (auto it = inks.cbegin(); it != inks.cend(); ++it) {
        const double r = theme::contrast(QColor(it.key()), background);
        if (r < least)
            faint << QString("%1 %2 on %3: %4").arg(it.value(), QColor(it.key()).name(), background.name()).arg(r, 0, 'f', 2);
    }
    return faint;
}

// The most frequent colour of a band of an image: the background the band's
// lines are drawn on.
QColor commonColor(const QImage &image, const QRect &band)
{
    QHash<QRgb, int> counts;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb common = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(common))
            common = it.key();
    return QColor(common);
}

// The application's style and palette as the program starts with them: the
// platform style, and a palette nobody set (it follows the style). A window
// made after this is as after a restart.
void asAtProgramStart()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    QApplication::setPalette(QPalette());
    QVERIFY(!QCoreApplication::testAttribute(Qt::AA_SetPalette));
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

    // The logo badge's lettering reads on the title row under every style.
    void badgeReadableUnderEveryStyle()
    {
        DemoRibbonWindow w;
        w.resize(1200, 300);
        w.show();
        const QStringList styles = menuStyles(w);
        QCOMPARE(styles.size(), 24);
        for (const QString &style : styles) {
            w.applyStyle(style);
            QString detail;
            const double ratio = badgeTextContrast(w, &detail);
            QVERIFY2(ratio >= 4.5, qPrintable(QString("%1: contrast %2, %3").arg(style).arg(ratio).arg(detail)));
        }
    }

    // Each style and then Default: the document area and the palettes are
    // those of a window that started under Default.
    void everyStyleThenDefaultAsAtStart()
    {
        {
            QScopedPointer<QSettings> s(TempSettings::open());
            s->setValue("style", "Default");
        }
        WindowLook fresh;
        {
            MainWindow f;
            f.resize(1366, 768);
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            QCOMPARE(f.styleName(), QString("Default"));
            fresh = windowLook(f);
        }
        MainWindow w;
        w.resize(1366, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (const QString &style : menuStyles(w)) {
            w.applyStyle(style);
            w.applyStyle("Default");
            const WindowLook back = windowLook(w);
            QVERIFY2(back.background == fresh.background, qPrintable(style));
            QVERIFY2(back.documentArea == fresh.documentArea, qPrintable(style));
            QCOMPARE(back.palettes.size(), fresh.palettes.size());
            for (int i = 0; i < fresh.palettes.size(); ++i)
                QVERIFY2(back.palettes[i] == fresh.palettes[i], qPrintable(QString("%1: palette %2").arg(style).arg(i)));
        }
        m_settings->clear();
    }

    // An open document looks after a dark style and Default as it does in a
    // window started under Default: its background, rulers, panes, status
    // strip and tool panel. The window starts under the first-start style,
    // and its tool panel changes its columns while the styles are polished.
    // The styles come at once after the open (before the document's deferred
    // layout), once its opening has finished, or once it has settled; either
    // way the document ends as the one that was left alone.
    void documentThenDefaultAsAtStart_data()
    {
        QTest::addColumn<int>("when");
        QTest::newRow("at once") << 0;
        QTest::newRow("opening finished") << 1;
        QTest::newRow("settled") << 2;
    }
    void documentThenDefaultAsAtStart()
    {
        QFETCH(int, when);
        m_settings->clear();
        {
            QScopedPointer<QSettings> s(TempSettings::open());
            s->setValue("style", "Default");
        }
        QTemporaryDir dir;
        PromptLog prompts;
        QImage fresh;
        {
            MainWindow f;
            f.resize(1366, 768);
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            GRDView *doc = openProfile(f, dir.path(), "fresh");
            QVERIFY(doc);
            QSignalSpy opened(doc, SIGNAL(openFileFinished()));
            QVERIFY(settledDocument(doc, opened, &fresh));
        }
        m_settings->clear();
        MainWindow w;
        w.resize(1366, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        GRDView *doc = openProfile(w, dir.path(), "back");
        QVERIFY(doc);
        QSignalSpy opened(doc, SIGNAL(openFileFinished()));
        if (when == 1)
            QTRY_VERIFY_WITH_TIMEOUT(opened.count() > 0, 20000);
        QImage before;
        if (when == 2)
            QVERIFY(settledDocument(doc, opened, &before));
        for (const QString &dark : {QStringLiteral("Office2016Black"), QStringLiteral("VisualStudioDark"),
                                    QStringLiteral("AdobePhotoshopBlack"), QStringLiteral("Office2013Dark")}) {
            w.applyStyle(dark);
            w.applyStyle("Default");
            QImage back;
            QVERIFY2(settledDocument(doc, opened, &back), qPrintable(dark));
            QCOMPARE(back.size(), fresh.size());
            QVERIFY2(back == fresh, qPrintable(dark + ": " + imageDifference(back, fresh)));
            for (QWidget *x : doc->findChildren<QWidget *>())
                QVERIFY2(x->palette().color(QPalette::Window) == QApplication::palette().color(QPalette::Window),
                         qPrintable(dark + ": " + x->objectName()));
        }
        m_settings->clear();
    }

    // A style change leaves the document in front, and each document's
    // window where the user left it.
    void styleKeepsTheFrontDocumentAndItsView()
    {
        QTemporaryDir dir;
        PromptLog prompts;
        MainWindow w;
        w.resize(1366, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        GRDView *a = openProfile(w, dir.path(), "A", false, 3000);
        GRDView *b = openProfile(w, dir.path(), "B", false, 3000);
        QVERIFY(a && b);
        QVERIFY(settle::idle(&w));
        b->scrollRight();
        w.mdiArea()->setActiveSubWindow(w.findSubWindow("A"));
        QVERIFY(settle::idle(&w));
        a->scrollRight();
        a->scrollRight();
        QVERIFY(settle::idle(&w));
        GRDView *front = w.activeGrdView();
        QCOMPARE(front, a);
        const int firstA = a->firstScan(), firstB = b->firstScan();
        QVERIFY2(firstA > firstB && firstB > 0, qPrintable(QString("%1 %2 front %3").arg(firstA).arg(firstB).arg(front == a)));
        for (const QString &style : {QStringLiteral("Office2016Black"), QStringLiteral("Default")}) {
            w.applyStyle(style);
            QVERIFY(settle::idle(&w));
            QCOMPARE(w.activeGrdView(), front);
            QCOMPARE(a->firstScan(), firstA);
            QCOMPARE(b->firstScan(), firstB);
        }
        QVERIFY(prompts.requests.isEmpty());
        m_settings->clear();
    }

    // A style chosen in the running window looks as a start under it does,
    // whatever style the window started under: the whole window as drawn and
    // the palettes. Each start is made from the settings a previous close
    // wrote (a first start from an empty store), and the start under the
    // chosen style from those its own close wrote.
    void liveStyleAsAfterARestart_data()
    {
        QTest::addColumn<QString>("start"); // empty: a first start
        QTest::addColumn<QString>("chosen");
        const QStringList starts{QString(), "Office2016Colorful", "Default", "AdobePhotoshopDarkGray"};
        const QStringList chosen{"VisualStudioDark", "AdobePhotoshopBlack", "Default", "Office2016Colorful",
                                 "Office2016Black", "Office2007Blue", "Fusion"};
        for (const QString &from : starts)
            for (const QString &to : chosen)
                if (to != from)
                    QTest::addRow("%s to %s", from.isEmpty() ? "first start" : qPrintable(from), qPrintable(to))
                        << from << to;
    }
    void liveStyleAsAfterARestart()
    {
        QFETCH(QString, start);
        QFETCH(QString, chosen);
        m_settings->clear();
        TempPalettes palettes; // the colour-value combo shows its gradients
        if (!start.isEmpty()) {
            asAtProgramStart();
            MainWindow before;
            before.resize(1366, 768);
            before.show();
            QVERIFY(QTest::qWaitForWindowExposed(&before));
            before.applyStyle(start);
            QVERIFY(before.close());
        }
        WholeLook live;
        {
            asAtProgramStart();
            MainWindow w;
            w.resize(1366, 768);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(w.styleName(), start.isEmpty() ? QString("Office2016Colorful") : start);
            w.applyStyle(chosen);
            QCOMPARE(checkedStyle(w), chosen);
            live = wholeLook(w);
            QVERIFY(w.close());
        }
        asAtProgramStart();
        MainWindow fresh;
        fresh.resize(1366, 768);
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        QCOMPARE(fresh.styleName(), chosen);
        QCOMPARE(checkedStyle(fresh), chosen);
        compareWholeLooks(live, wholeLook(fresh));
        m_settings->clear();
    }

    // The colour-value combo, shown on its ribbon page with a profile open
    // before a style is chosen, draws as after a restart under that style
    // (its gradients as wide), and so does the whole window.
    void paletteComboAsAfterARestart_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QSize>("size");
        for (const QSize size : {QSize(1920, 1040), QSize(1600, 960)}) {
            const QByteArray at = " at " + QByteArray::number(size.width());
            QTest::newRow("colorful to black" + at) << "Office2016Colorful" << "Office2016Black" << size;
            QTest::newRow("colorful to photoshop black" + at) << "Office2016Colorful" << "AdobePhotoshopBlack" << size;
            QTest::newRow("default to vs dark" + at) << "Default" << "VisualStudioDark" << size;
            QTest::newRow("black to colorful" + at) << "Office2016Black" << "Office2016Colorful" << size;
        }
    }
    void paletteComboAsAfterARestart()
    {
        QFETCH(QString, start);
        QFETCH(QString, chosen);
        QFETCH(QSize, size);
        TempPalettes palettes;
        // Wide enough for the page to show its groups whole.
        const auto showCombo = [size](MainWindow &w) {
            w.showNormal();
            w.resize(size);
            QComboBox *combo = w.paletteSelector();
            if (!combo)
                return false;
            for (int i = 0; i < w.ribbonBar()->pageCount(); ++i)
                if (w.ribbonBar()->page(i)->isAncestorOf(combo))
                    w.ribbonBar()->setCurrentPageIndex(i);
            return QTest::qWaitFor([combo] { return combo->isVisible(); }, 5000);
        };
        QTemporaryDir dir;
        PromptLog prompts;
        QImage live, fresh, liveCombo;
        {
            startsUnder(start);
            MainWindow w;
            QVERIFY(shownAsAtStart(w, start));
            QVERIFY(openProfile(w, dir.path(), "A"));
            QVERIFY(showCombo(w));
            w.applyStyle(chosen);
            QVERIFY(settled(&w, nullptr, &live));
            liveCombo = w.paletteSelector()->grab().toImage();
            QVERIFY(w.close());
        }
        startsUnder(chosen);
        MainWindow w;
        QVERIFY(shownAsAtStart(w, chosen));
        QVERIFY(openProfile(w, dir.path(), "A"));
        QVERIFY(showCombo(w));
        QVERIFY(settled(&w, nullptr, &fresh));
        const QImage freshCombo = w.paletteSelector()->grab().toImage();
        QCOMPARE(liveCombo.size(), freshCombo.size());
        QVERIFY(liveCombo == freshCombo);
        QCOMPARE(live.size(), fresh.size());
        QRect differ;
        for (int y = 0; y < live.height(); ++y)
            for (int x = 0; x < live.width(); ++x)
                if (live.pixel(x, y) != fresh.pixel(x, y))
                    differ |= QRect(x, y, 1, 1);
        const QWidget *at = w.childAt(differ.center());
        QVERIFY2(differ.isEmpty(), qPrintable(QString("%1,%2 %3x%4 differ, in %5")
                                                  .arg(differ.x())
                                                  .arg(differ.y())
                                                  .arg(differ.width())
                                                  .arg(differ.height())
                                                  .arg(at ? at->metaObject()->className() : "-")));
        m_settings->clear();
    }

    // Dialogs the window built before a style is chosen draw as after a
    // restart under that style, whether they were open before or not: their
    // combo boxes keep the font of their dialog.
    void builtDialogsAsAfterARestart_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("openedBefore");
        QTest::newRow("colorful to vs dark") << "Office2016Colorful" << "VisualStudioDark" << false;
        QTest::newRow("colorful to default") << "Office2016Colorful" << "Default" << false;
        QTest::newRow("colorful to white, opened") << "Office2016Colorful" << "Office2013White" << true;
        QTest::newRow("vs dark to colorful") << "VisualStudioDark" << "Office2016Colorful" << false;
        QTest::newRow("default to photoshop black, opened") << "Default" << "AdobePhotoshopBlack" << true;
    }
    void builtDialogsAsAfterARestart()
    {
        QFETCH(QString, start);
        QFETCH(QString, chosen);
        QFETCH(bool, openedBefore);
        m_settings->clear();
        {
            QScopedPointer<QSettings> s(TempSettings::open());
            s->setValue("style", start);
        }
        QString failed;
        QList<QImage> live;
        QStringList liveFonts;
        {
            asAtProgramStart();
            MainWindow w;
            w.resize(1366, 768);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QCOMPARE(w.styleName(), start);
            QStringList before;
            if (openedBefore)
                builtDialogs(w, &failed, &before);
            w.applyStyle(chosen);
            live = builtDialogs(w, &failed, &liveFonts);
            QVERIFY(w.close());
        }
        asAtProgramStart();
        MainWindow fresh;
        fresh.resize(1366, 768);
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        QCOMPARE(fresh.styleName(), chosen);
        QStringList freshFonts, before;
        if (openedBefore) // shown once before, as in the running window
            builtDialogs(fresh, &failed, &before);
        const QList<QImage> restarted = builtDialogs(fresh, &failed, &freshFonts);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(liveFonts.size(), freshFonts.size());
        for (int i = 0; i < freshFonts.size(); ++i)
            QCOMPARE(liveFonts[i], freshFonts[i]);
        for (int i = 0; i < restarted.size(); ++i) {
            QCOMPARE(live[i].size(), restarted[i].size());
            QVERIFY2(live[i] == restarted[i], qPrintable(QString("dialog %1: ").arg(i) + imageDifference(live[i], restarted[i])));
        }
        m_settings->clear();
    }

    // The rulers and the title of a radargram read under every style: white
    // on a dark view, black on a light one.
private:
    // The next main window starts under style, as after a restart.
    void startsUnder(const QString &style)
    {
        m_settings->clear();
        {
            QScopedPointer<QSettings> s(TempSettings::open());
            s->setValue("style", style);
        }
        asAtProgramStart();
    }
    static bool shownAsAtStart(MainWindow &w, const QString &style)
    {
        w.resize(1366, 768);
        w.show();
        return QTest::qWaitForWindowExposed(&w) && w.styleName() == style;
    }

private slots:
    void rulersReadUnderEveryStyle_data()
    {
        QTest::addColumn<QString>("style");
        DemoRibbonWindow w;
        for (const QString &style : menuStyles(w))
            QTest::newRow(qPrintable(style)) << style;
    }
    void rulersReadUnderEveryStyle()
    {
        QFETCH(QString, style);
        startsUnder(style);
        QTemporaryDir dir;
        PromptLog prompts;
        MainWindow w;
        QVERIFY(shownAsAtStart(w, style));
        GRDView *doc = openProfile(w, dir.path(), "R");
        QVERIFY(doc);
        QSignalSpy opened(doc, SIGNAL(openFileFinished()));
        QWaveView *view = doc->waveView(0);
        QImage image; // the view as drawn
        QVERIFY(settledDocument(doc, opened, &image, view));
        const QColor background = view->palette().color(view->backgroundRole());
        PaintRecorder rec(view->width(), view->height());
        view->render(&rec);
        const QList<PaintOp> ops = rec.ops();
        const struct {
            const char *name;
            QRect band;
        } bands[] = {{"left ruler", view->leftRulerRect().toAlignedRect()},
                     {"right ruler", view->rightRulerRect().toAlignedRect()},
                     {"top ruler", view->topRulerRect().toAlignedRect()}};
        for (const auto &b : bands) {
            const QRect band = b.band & image.rect();
            QVERIFY2(band.width() > 4 && band.height() > 4, b.name);
            // The ruler stands on the view's background (its most frequent colour).
            QHash<QRgb, int> counts;
            for (int y = band.top(); y <= band.bottom(); ++y)
                for (int x = band.left(); x <= band.right(); ++x)
                    ++counts[image.pixel(x, y)];
            QRgb common = 0;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                if (it.value() > counts.value(common))
                    common = it.key();
            QCOMPARE(QColor(common).name(), background.name());
            // Every tick, label and title of the ruler, by the pen it is drawn with.
            const QMap<QRgb, QString> inks = inksIn(ops, band, background);
            QVERIFY2(!inks.isEmpty(), b.name);
            const QStringList faint = faintInks(inks, background, theme::TextContrast);
            QVERIFY2(faint.isEmpty(), qPrintable(QString("%1: %2").arg(b.name, faint.join("; "))));
        }
        // The light styles keep black rulers.
        if (!theme::isDark(background))
            QCOMPARE(theme::rulerColor(background), QColor(Qt::black));
        m_settings->clear();
    }

    // What the views draw besides the rulers reads under every style: the
    // wiggle traces (堆积图像) and the scan-wave panel of a radargram, the
    // amplitude curve of its output pane, and the close marks of the
    // documents' tabs, the current one's and another's.
    void drawnLinesReadUnderEveryStyle_data() { rulersReadUnderEveryStyle_data(); }
    void drawnLinesReadUnderEveryStyle()
    {
        QFETCH(QString, style);
        startsUnder(style);
        QTemporaryDir dir;
        PromptLog prompts;
        MainWindow w;
        QVERIFY(shownAsAtStart(w, style));
        QVERIFY(openProfile(w, dir.path(), "A"));
        GRDView *doc = openProfile(w, dir.path(), "W");
        QVERIFY(doc);
        QSignalSpy opened(doc, SIGNAL(openFileFinished()));
        QImage settledDoc;
        QVERIFY(settledDocument(doc, opened, &settledDoc));
        doc->setViewType(2, true);
        doc->showOutputView(true);
        QVERIFY(settledDocument(doc, opened, &settledDoc));

        QWaveView *view = doc->waveView(0);
        OutputView *output = doc->outputView(0);
        QVERIFY(output && output->isVisible());
        const QImage wave = view->grab().toImage(), pane = output->grab().toImage();
        const QColor waveBack = view->palette().color(view->backgroundRole());
        const QColor paneBack = output->palette().color(output->backgroundRole());
        // What each paint draws, by its pens and brushes.
        auto opsOf = [](QWidget *x) {
            PaintRecorder rec(x->width(), x->height());
            x->render(&rec, QPoint(), QRegion(), QWidget::DrawChildren); // without the background under it
            return rec.ops();
        };
        const QList<PaintOp> waveOps = opsOf(view);
        // The pane's centre line is a marker, not the curve: it has a test of its own.
        QList<PaintOp> paneOps;
        const QRectF panePlot = output->plotRect();
        for (const PaintOp &op : opsOf(output))
            if (op.kind != PaintOp::Line || op.points.value(0).y() != op.points.value(1).y()
                || qAbs(op.points.value(0).y() - panePlot.center().y()) > 1.5)
                paneOps << op;
        struct Band {
            QString name;
            QImage image;
            QRect band;
            QColor background;
            QList<PaintOp> ops;
            QColor picture = QColor(); // the most frequent opaque colour of a picture drawn there
        };
        QList<Band> bands{{"wiggle traces", wave, view->plotRect().toAlignedRect(), waveBack, waveOps},
                          {"amplitude curve", pane, output->plotRect().toAlignedRect(), paneBack, paneOps}};
        if (view->panelInnerRect().width() > 4)
            bands.append({"scan-wave panel", wave, view->panelInnerRect().toAlignedRect(), waveBack, waveOps});

        QTabBar *tabs = w.mdiArea()->findChild<QTabBar *>();
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 2);
        const QImage row = tabs->grab().toImage();
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget *close = tabs->tabButton(i, QTabBar::RightSide) ? tabs->tabButton(i, QTabBar::RightSide)
                                                                     : tabs->tabButton(i, QTabBar::LeftSide);
            QVERIFY(close && close->isVisible());
            const QRect r = close->geometry();
            // The mark stands on its tab's face, beside the button.
            const QColor face = commonColor(row, r);
            // The mark as the button paints it, moved to where it sits in the row.
            QList<PaintOp> mark = opsOf(close);
            for (PaintOp &op : mark)
                op.transform *= QTransform::fromTranslate(r.x(), r.y());
            // The platform style draws the mark as a picture: its colour is
            // that of most of its opaque pixels, drawn alone.
            QColor picture;
            if (std::any_of(mark.cbegin(), mark.cend(), [](const PaintOp &op) { return op.kind == PaintOp::Other; })) {
                QImage alone(close->size(), QImage::Format_ARGB32);
                alone.fill(Qt::transparent);
                close->render(&alone, QPoint(), QRegion(), QWidget::DrawChildren);
                QHash<QRgb, int> counts;
                for (int y = 0; y < alone.height(); ++y)
                    for (int x = 0; x < alone.width(); ++x)
                        if (qAlpha(alone.pixel(x, y)) == 255)
                            ++counts[alone.pixel(x, y)];
                int most = 0;
                for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                    if (it.value() > most)
                        most = it.value(), picture = QColor(it.key());
                QVERIFY2(picture.isValid(), "a close mark without opaque pixels");
            }
            bands.append({QString("close mark of %1 tab").arg(i == tabs->currentIndex() ? "the current" : "another"),
                          row, r, face, mark, picture});
        }
        for (const Band &b : qAsConst(bands)) {
            const QRect band = b.band & b.image.rect();
            QVERIFY2(band.width() > 4 && band.height() > 4, qPrintable(b.name));
            QCOMPARE(commonColor(b.image, band).name(), b.background.name());
            QMap<QRgb, QString> inks = inksIn(b.ops, band, b.background);
            if (b.picture.isValid())
                inks.insert(b.picture.rgb(), "picture");
            QVERIFY2(!inks.isEmpty(), qPrintable(b.name));
            const QStringList faint = faintInks(inks, b.background, theme::TextContrast);
            QVERIFY2(faint.isEmpty(), qPrintable(QString("%1: %2").arg(b.name, faint.join("; "))));
        }
        m_settings->clear();
    }

    // Detection results, confirmed anomalies (in the anomaly style's red and
    // in a colour of the user's that does not read on the view and one that
    // does), targets and the clicked trace over wiggle traces, and the output
    // pane's red centre line, each measured by its own drawn colour against
    // what lies behind it. Under the styles that paint the views dark each
    // reaches 4.5:1 (keeping its colour where that reads); under the others
    // each keeps its own colour. The same after a live change to the style
    // as at a start under it.
    void overlaysReadUnderEveryStyle_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("from"); // empty: started under style
        QTest::addColumn<bool>("dark");
        const QStringList dark{"Office2016Black",     "VisualStudioDark", "AdobePhotoshopBlack",
                               "AdobePhotoshopDarkGray", "Office2016DarkGray", "Office2007Black",
                               "Office2010Black",     "Office2013Dark"};
        DemoRibbonWindow w;
        const QStringList styles = menuStyles(w);
        for (const QString &d : dark)
            QVERIFY2(styles.contains(d), qPrintable(d));
        for (const QString &style : styles) {
            const bool isDark = dark.contains(style);
            QTest::addRow("%s", qPrintable(style)) << style << QString() << isDark;
            // Live, from a style of the other kind.
            const QString from = isDark ? "Office2016Colorful" : "Office2016Black";
            QTest::addRow("%s, live from %s", qPrintable(style), qPrintable(from)) << style << from << isDark;
        }
    }
    void overlaysReadUnderEveryStyle()
    {
        QFETCH(QString, style);
        QFETCH(QString, from);
        QFETCH(bool, dark);
        startsUnder(from.isEmpty() ? style : from);
        QTemporaryDir dir;
        PromptLog prompts;
        MainWindow w;
        QVERIFY(shownAsAtStart(w, from.isEmpty() ? style : from));
        w.resize(1920, 1080); // room for the view beside the output pane
        GRDView *doc = openProfile(w, dir.path(), "D");
        QVERIFY(doc);
        QSignalSpy opened(doc, SIGNAL(openFileFinished()));
        // What the row compares is the view as drawn.
        QWaveView *view = doc->waveView(0);
        QImage settledView;
        QVERIFY(settledDocument(doc, opened, &settledView, view));
        doc->setViewType(2, true);
        doc->showOutputView(true);
        QVERIFY(settledDocument(doc, opened, &settledView, view));
        if (!from.isEmpty()) {
            w.applyStyle(style);
            QCOMPARE(w.styleName(), style);
            QVERIFY(settledDocument(doc, opened, &settledView, view));
        }
        QCOMPARE(theme::paintsViewsDark(style), dark);
        QCOMPARE(doc->waveView(0), view);
        const QColor background = view->palette().color(view->backgroundRole());
        // The view once the document has settled, after a step that adds or
        // removes an object or changes the display; at once after one that
        // changes only what the view draws.
        auto settledShot = [&] {
            QImage image;
            return settledDocument(doc, opened, &image, view) ? image : QImage();
        };
        auto shot = [&] {
            QCoreApplication::processEvents();
            return view->grab().toImage();
        };

        // An unconfirmed detection, its title, then neither; a target, then none.
        doc->addDetections({Detection{0, 0.9f, QRect(2, 20, 4, 50)}}, 0);
        QCOMPARE(doc->excCount(0), 1);
        Exception *found = doc->exc(0, 0);
        QVERIFY(found && found->isUnconfirmed());
        doc->unselect(0);
        found->setText(QStringLiteral("管线"));
        const QImage boxAndTitle = settledShot();
        found->setText(QString());
        view->update();
        const QImage box = shot();
        doc->deleteExcs(0, true);
        view->update();
        const QImage none = settledShot();
        auto *target = new Target;
        target->setPos(8, 70);
        target->setRadius(6);
        target->setColor(0xffff0000);
        doc->addTarget(target, 0);
        QCOMPARE(doc->targetCount(0), 1);
        doc->unselect(0);
        view->update();
        const QImage withTarget = settledShot();
        QVERIFY(doc->deleteTarget(target, 0));
        view->update();
        const QImage noTarget = settledShot();

        // A confirmed anomaly as the window makes it (the anomaly style's red
        // frame and title), then in the user's own colours: one that does not
        // read on this view and one that does; each with its title and without.
        auto *confirmed = new Exception(QRectF(2, 20, 4, 50));
        doc->addExc(confirmed, 0);
        confirmed->deselect(); // its frame without the selection's handles
        // A bold title: strokes of whole pixels, whose colour is the ink's own.
        QFont bold = confirmed->font();
        bold.setPixelSize(20);
        bold.setBold(true);
        confirmed->setFont(bold);
        QVERIFY(!confirmed->isUnconfirmed());
        QCOMPARE(QColor(confirmed->penColor()), QColor(Qt::red));
        QCOMPARE(QColor(confirmed->color()), QColor(Qt::red));
        QColor userReads, userFaint; // navy reads on a light view, yellow on a dark one
        for (const QColor &c : {QColor(0, 0, 128), QColor(255, 255, 0)})
            (theme::contrast(c, background) >= theme::TextContrast ? userReads : userFaint) = c;
        if (dark)
            QVERIFY(userReads.isValid() && userFaint.isValid());
        struct Colouring {
            QString name;
            QColor colour;
            QImage withTitle, frame;
        };
        QList<Colouring> colourings{{"confirmed anomaly", Qt::red, {}, {}}};
        if (userFaint.isValid())
            colourings.append({"anomaly in a user's colour that does not read", userFaint, {}, {}});
        if (userReads.isValid())
            colourings.append({"anomaly in a user's colour that reads", userReads, {}, {}});
        QVERIFY(settledDocument(doc, opened, &settledView, view));
        for (Colouring &c : colourings) {
            confirmed->setPenColor(c.colour.rgb());
            confirmed->setColor(c.colour.rgb());
            confirmed->setText(QStringLiteral("空洞"));
            view->update();
            c.withTitle = shot();
            confirmed->setText(QString());
            view->update();
            c.frame = shot();
        }
        QVERIFY(doc->deleteExc(confirmed, 0));
        view->update();
        const QImage noConfirmed = settledShot();

        // The outline of an anomaly being drawn (the anomaly style's red),
        // then none.
        view->setToolMode(ToolAnomaly);
        const QPointF start = view->plotRect().center(), end = start + QPointF(60, 80);
        auto mouse = [view](QEvent::Type type, const QPointF &at, Qt::MouseButton button) {
            QMouseEvent e(type, at, view->mapToGlobal(at.toPoint()), button, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &e);
        };
        mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
        mouse(QEvent::MouseMove, end, Qt::NoButton);
        const QImage drawing = shot();
        view->setToolMode(ToolAnomaly); // takes the region away
        view->update();
        const QImage notDrawing = shot();
        view->setToolMode(ToolArrow);

        // The clicked trace of the wiggle display, then none.
        const int clicked = view->begScan() + 30;
        view->setSelectedScan(clicked);
        view->update();
        const QImage withClicked = shot();
        view->setSelectedScan(-1);
        view->update();
        const QImage noClicked = shot();

        QStringList failed;
        auto check = [&failed](bool ok, const QString &what) {
            if (!ok)
                failed << what;
        };
        // own: the element's colour; drawn: as it shows.
        auto judge = [&](const QString &what, const QColor &drawn, const QColor &behind, const QColor &own, bool text) {
            if (dark) {
                check(theme::contrast(drawn, behind) >= theme::TextContrast, what + ", too faint");
                if (theme::contrast(own, behind) >= theme::TextContrast)
                    check(text ? near(drawn, own) : drawn == own, what + ", not its own colour");
            } else {
                check(text ? near(drawn, own) : drawn == own, what + ", not its own colour");
            }
        };
        struct Element {
            QString name;
            Drawn drawn;
            QColor own;
        };
        QList<Element> elements{{"unconfirmed box", drawnElement(box, none), Qt::blue},
                                {"its title", drawnElement(boxAndTitle, box), Qt::blue},
                                {"target outline", drawnElement(withTarget, noTarget), Qt::black},
                                {"clicked trace", drawnElement(withClicked, noClicked), Qt::red},
                                {"outline being drawn", drawnElement(drawing, notDrawing), Qt::red}};
        for (const Colouring &c : qAsConst(colourings)) {
            elements.append({c.name + " " + c.colour.name() + ", frame", drawnElement(c.frame, noConfirmed), c.colour});
            elements.append({c.name + " " + c.colour.name() + ", title", drawnElement(c.withTitle, c.frame), c.colour});
        }
        for (const Element &e : qAsConst(elements)) {
            const QString what = QString("%1: ink %2 on %3, %4 edge pixels")
                                     .arg(e.name, e.drawn.ink.name(), e.drawn.behind.name())
                                     .arg(e.drawn.pixels);
            QVERIFY2(e.drawn.pixels >= 10, qPrintable(what));
            // Over wiggle traces what lies behind is the view's background.
            QCOMPARE(e.drawn.behind.name(), background.name());
            judge(what, e.drawn.ink, e.drawn.behind, e.own, true);
        }

        // The output pane's red centre line, as its paint draws it.
        OutputView *output = doc->outputView(0);
        QVERIFY(output && output->isVisible());
        const QColor paneBack = output->palette().color(output->backgroundRole());
        const QRectF plot = output->plotRect();
        QCOMPARE(commonColor(output->grab().toImage(), plot.toAlignedRect() & output->rect()).name(), paneBack.name());
        PaintRecorder rec(output->width(), output->height());
        output->render(&rec);
        QList<QColor> centre;
        for (const PaintOp &op : rec.ops(PaintOp::Line)) {
            const QLineF l(op.points.value(0), op.points.value(1));
            if (l.dy() == 0 && qAbs(l.y1() - plot.center().y()) <= 1.5 && qAbs(l.dx()) >= plot.width() / 2)
                centre << op.pen.color();
        }
        QCOMPARE(centre.size(), 1);
        judge(QString("centre line %1 on %2").arg(centre[0].name(), paneBack.name()), centre[0], paneBack, Qt::red,
              false);

        // On the image display a confirmed anomaly keeps its red under every style.
        doc->setViewType(1, true);
        QVERIFY(settledDocument(doc, opened, &settledView, view));
        auto *onImage = new Exception(QRectF(2, 20, 4, 50));
        doc->addExc(onImage, 0);
        onImage->deselect();
        view->update();
        const QImage imageWith = settledShot();
        QVERIFY(doc->deleteExc(onImage, 0));
        view->update();
        const QImage imageWithout = settledShot();
        const Drawn imageFrame = drawnElement(imageWith, imageWithout);
        QVERIFY2(imageFrame.pixels >= 10, qPrintable(QString::number(imageFrame.pixels)));
        check(imageFrame.ink == QColor(Qt::red),
              QString("frame on the image display: ink %1 on %2").arg(imageFrame.ink.name(), imageFrame.behind.name()));
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join("; ")));
        m_settings->clear();
    }

    // The style menu marks the style a first start shows.
    void firstStartMarksItsStyle()
    {
        m_settings->clear();
        MainWindow w;
        w.resize(1366, 768);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.styleName(), QString("Office2016Colorful"));
        QCOMPARE(checkedStyle(w), QString("Office2016Colorful"));
        m_settings->clear();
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
