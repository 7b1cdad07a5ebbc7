#include "ShellTestSupport.h"
#include "processing/DialogTestSupport.h"
#include "support/TestRegistry.h"

#include "processing/CutProfileDialog.h"
#include "processing/DeconvolutionDialog.h"
#include "processing/FilterDialog.h"
#include "processing/HilbertTransformDialog.h"
#include "processing/HorResampleDialog.h"
#include "processing/KirchhoffMigrationDialog.h"
#include "processing/MathOpnDialog.h"
#include "processing/MoveAveDialog.h"
#include "processing/PlusDialog.h"
#include "processing/ProfileRevDialog.h"
#include "processing/QSingleWaveView.h"
#include "processing/ScansStdDialog.h"
#include "processing/SegStdDialog.h"
#include "processing/SpectrumWidget.h"
#include "processing/SubBkDialog.h"
#include "processing/VelocityEstDialog.h"
#include "processing/VerResampleDialog.h"
#include "processing/ZeroOffDialog.h"
#include "processing/ZeroPointDialog.h"
#include "shell/MainWindow.h"
#include "shell/MdiArea.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QtTest>
#include <cstring>
#include <initializer_list>
#include <functional>

namespace {

// One change made in a dialog's form: a spin box set to value, a combo box
// set to item value, a button clicked.
struct Edit {
    const char *widget;
    double value;
};

struct DialogRow {
    const char *page, *group, *command;
    std::function<ProcessDialog *(MainWindow &)> bound;   // the window's dialog
    std::function<ProcessDialog *(QWidget *)> made;       // a new one of its kind
    QVector<Edit> edits;   // made on the first profile
    QVector<Edit> toRun;   // made on the second before confirming, where its defaults cannot run
    // Checks the stored step of channel 1 against the shown form on its own.
    std::function<void(QDialog *, GRDView *, const QByteArray &)> storesShown;
};

// The filter's stored block as its radio buttons and cut-off boxes show it.
void filterStoresShown(QDialog *d, GRDView *doc, const QByteArray &step)
{
    const Form ui{d};
    int band = 0;
    for (const auto &b : {std::make_pair("radioButton_lowpass", 1), std::make_pair("radioButton_highpass", 2),
                          std::make_pair("radioButton_bandpass", 3), std::make_pair("radioButton_bandstop", 4)})
        if (ui.get<QAbstractButton>(b.first)->isChecked())
            band = b.second;
    const double low = ui.spin("spinBox_bandlow")->value(), high = ui.spin("spinBox_bandhigh")->value();
    const int tw = int(doc->timeWnd(0));
    Le block;
    if (ui.get<QAbstractButton>("radioButton_fir")->isChecked())
        block.i32(StepType::FirFilter).i32(tw).i32(FilterDialog::FirOrder).i32(band).i32(FilterDialog::FirWindow);
    else
        block.i32(StepType::IirFilter).i32(tw).i32(band);
    block.f64(low).f64(high);
    QCOMPARE(step.left(block.bytes.size()), block.bytes);
}

// The gain's stored factors as the curve shown over the trace.
void gainStoresShown(QDialog *d, GRDView *doc, const QByteArray &step)
{
    QSingleWaveView *view = static_cast<PlusDialog *>(d)->waveView(0);
    const int n = doc->scanLen(0);
    QVERIFY(step.size() >= 12 + 8 * n);
    for (int i = 0; i < n; ++i) {
        double stored = 0;
        std::memcpy(&stored, step.constData() + 12 + 8 * i, 8);
        QCOMPARE(stored, view->gainAt(i));
    }
}

template <typename D>
std::function<ProcessDialog *(QWidget *)> make()
{
    return [](QWidget *parent) -> ProcessDialog * { return new D(parent); };
}

const QVector<DialogRow> &dialogRows()
{
    using W = MainWindow;
    static const QVector<DialogRow> rows = {
        {"数据处理", "常用处理", "零时校正", [](W &w) -> ProcessDialog * { return w.zeroPointDialog(); },
         make<ZeroPointDialog>(), {{"spinBox_zeropoint", 30}}},
        {"数据处理", "常用处理", "零值校正", [](W &w) -> ProcessDialog * { return w.zeroOffDialog(); },
         make<ZeroOffDialog>(), {{"comboBox_ratio", 3}}},
        {"数据处理", "常用处理", "数字滤波", [](W &w) -> ProcessDialog * { return w.filterDialog(); },
         make<FilterDialog>(), {{"radioButton_iir", 0}, {"radioButton_lowpass", 0}, {"spinBox_bandhigh", 1234}}, {},
         filterStoresShown},
        {"数据处理", "常用处理", "增益调节", [](W &w) -> ProcessDialog * { return w.plusDialog(); },
         make<PlusDialog>(), {{"comboBox_plustype", 5}, {"spinBox_expvalue", 50}}, {}, gainStoresShown},
        {"数据处理", "常用处理", "滑动平均", [](W &w) -> ProcessDialog * { return w.moveAveDialog(); },
         make<MoveAveDialog>(), {{"comboBox_method", 1}, {"spinBox_movewindow", 9}}},
        {"数据处理", "常用处理", "背景消除", [](W &w) -> ProcessDialog * { return w.subBkDialog(); },
         make<SubBkDialog>(), {{"comboBox_method", 1}, {"spinBox_movewindow", 41}, {"spinBox_startpoint", 20}}},
        {"数据处理", "高级处理", "数学运算", [](W &w) -> ProcessDialog * { return w.mathOpnDialog(); },
         make<MathOpnDialog>(), {{"comboBox_mathtype", 4}, {"checkBox_norm", 0}}},
        {"数据处理", "高级处理", "预测卷积", [](W &w) -> ProcessDialog * { return w.deconvolutionDialog(); },
         make<DeconvolutionDialog>(), {{"spinBox_filterlength", 41}, {"spinBox_predictivestep", 7}}},
        {"数据处理", "高级处理", "瞬时变换", [](W &w) -> ProcessDialog * { return w.hilbertTransformDialog(); },
         make<HilbertTransformDialog>(), {{"comboBox_transformtype", 2}}},
        {"数据处理", "高级处理", "偏移归位", [](W &w) -> ProcessDialog * { return w.kirchhoffMigrationDialog(); },
         make<KirchhoffMigrationDialog>(),
         {{"spinBox_directwavepos", 12}, {"spinBox_hyperbolawidth", 33}, {"doubleSpinBox_wavevelocity", 0.07}}},
        {"数据处理", "高级处理", "波速估计", [](W &w) -> ProcessDialog * { return w.velocityEstDialog(); },
         make<VelocityEstDialog>(), {{"spinBox_directwavepos", 14}, {"doubleSpinBox_scaninter", 7.5}}},
        {"数据编辑", "剖面处理", "剖面截取", [](W &w) -> ProcessDialog * { return w.cutProfileDialog(); },
         make<CutProfileDialog>(), {{"spinBox_begscan", 40}, {"spinBox_endscan", 90}}},
        {"数据编辑", "剖面处理", "剖面反转", [](W &w) -> ProcessDialog * { return w.profileRevDialog(); },
         make<ProfileRevDialog>(), {{"radioButton_polarity", 0}}},
        {"数据编辑", "数据规范", "垂直采样", [](W &w) -> ProcessDialog * { return w.verResampleDialog(); },
         make<VerResampleDialog>(), {{"spinBox_newscanlen", 200}}},
        {"数据编辑", "数据规范", "水平采样", [](W &w) -> ProcessDialog * { return w.horResampleDialog(); },
         make<HorResampleDialog>(), {{"radioButton_insert", 0}, {"spinBox_scans", 3}}},
        {"数据编辑", "数据规范", "距离规范", [](W &w) -> ProcessDialog * { return w.scansStdDialog(); },
         make<ScansStdDialog>(), {{"comboBox_stdtype", 1}, {"spinBox_scansafter", 120}}, {{"spinBox_markscans", 40}}},
        {"数据编辑", "数据规范", "分段规范", [](W &w) -> ProcessDialog * { return w.segStdDialog(); },
         make<SegStdDialog>(), {{"spinBox_scanspermeter", 37}, {"doubleSpinBox_markinter", 4.5}}},
    };
    return rows;
}

void applyEdits(QDialog *d, const QVector<Edit> &edits)
{
    for (const Edit &e : edits) {
        QWidget *w = d->findChild<QWidget *>(QLatin1String(e.widget));
        QVERIFY2(w, e.widget);
        QVERIFY2(w->isVisible() && w->isEnabled(), e.widget);
        if (auto *s = qobject_cast<QSpinBox *>(w))
            s->setValue(int(e.value));
        else if (auto *s = qobject_cast<QDoubleSpinBox *>(w))
            s->setValue(e.value);
        else if (auto *c = qobject_cast<QComboBox *>(w))
            c->setCurrentIndex(int(e.value));
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            b->click();
        else
            QFAIL(e.widget);
    }
}

// What the form shows: every shown named value widget with its value and
// whether it can be edited, and the traces and curves drawn (the channel
// selector aside, whose items a one-channel profile leaves as they were).
QStringList shownState(QDialog *d)
{
    QStringList out;
    QList<QWidget *> widgets = d->findChildren<QWidget *>();
    std::sort(widgets.begin(), widgets.end(),
              [](const QWidget *a, const QWidget *b) { return a->objectName() < b->objectName(); });
    for (QWidget *w : widgets) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || name == QLatin1String("comboBox_chan"))
            continue;
        if (!w->isVisibleTo(d)) {
            out << name + QStringLiteral(" hidden");
            continue;
        }
        QString value;
        if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
            value = s->text();
        else if (auto *c = qobject_cast<QComboBox *>(w))
            value = c->currentText();
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            value = b->isCheckable() ? QString::number(b->isChecked()) : b->text();
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            value = e->text();
        else if (auto *t = qobject_cast<QTableWidget *>(w)) {
            for (int r = 0; r < t->rowCount(); ++r)
                for (int c = 0; c < t->columnCount(); ++c)
                    value += (t->item(r, c) ? t->item(r, c)->text() : QString()) + QLatin1Char('|');
        } else if (auto *s = qobject_cast<SpecWidget *>(w)) {
            for (float f : s->spectrum())
                value += QString::number(double(f)) + QLatin1Char(' ');
        } else if (auto *v = qobject_cast<QSingleWaveView *>(w)) {
            for (int i = 0; i < 512; ++i)
                value += QString::number(v->scanData()[i]) + QLatin1Char(' ');
            QVector<double> curve(QSingleWaveView::MaxScanLen);
            v->plusCurve(curve.data());
            for (int i = 0; i < 512; ++i)
                value += QString::number(curve[i], 'g', 9) + QLatin1Char(' ');
        } else {
            continue;
        }
        out << QStringLiteral("%1%2 %3").arg(name, w->isEnabled() ? QString() : QStringLiteral(" disabled"), value);
    }
    return out;
}

// The stored steps of a dialog's confirmation, per channel.
QList<QByteArray> stepBytesOf(ProcessDialog *d)
{
    QList<QByteArray> out;
    const QList<QProcessParam *> steps = d->processParams();
    for (const QProcessParam *s : steps)
        out << stored(s);
    qDeleteAll(steps);
    return out;
}

// The last step of every channel's ".dpm" of a document.
QList<QByteArray> lastStoredSteps(GRDView *doc)
{
    QList<QByteArray> out;
    for (int c = 0; c < doc->chanCount(); ++c) {
        doc->saveProcessParam(c);
        const QFileInfo data(doc->filePath(c));
        QFile dpm(data.absolutePath() + QLatin1Char('/') + data.completeBaseName() + QStringLiteral(".dpm"));
        if (!dpm.open(QIODevice::ReadOnly))
            return {};
        QList<QProcessParam *> steps;
        if (QProcessParam::readList(&dpm, steps) && !steps.isEmpty())
            out << stored(steps.last());
        qDeleteAll(steps);
    }
    return out;
}

} // namespace

// A modeless processing dialog opened on one profile and opened again from the
// ribbon on another while it is still shown: the form shows the other
// profile's entries and confirming runs exactly those.
class TestReboundDialogs : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;
    UnexpectedMessages unexpected;

    void activate(MainWindow &w, const QString &title)
    {
        QMdiSubWindow *sub = w.findSubWindow(title);
        QVERIFY(sub);
        w.mdiArea()->setActiveSubWindow(sub);
        QTRY_COMPARE(w.activeGrdView(), qobject_cast<GRDView *>(sub->widget()));
    }

    // The window at 1920 x 1080 with two profiles, B in front. A: two
    // channels, 1040 traces, more than its view shows behind B's tab. B: one
    // channel with another time window, antenna frequency, trace count and
    // marks.
    static void openTwoProfiles(MainWindow &w, const QString &dir, GRDView *&a, GRDView *&b)
    {
        w.showNormal();
        w.setGeometry(0, 0, 1920, 1080);
        ProfileWriter pa(512, 1040), pb(512, 260);
        pa.noise(300).reflector({60, 0, 7000}).reflector({150, 0.05, -5000}).marks({30, 120, 210});
        pa.header().setTimeWnd(20.f);
        pa.header().setFreq(900);
        pb.noise(500, 3).reflector({200, 0.1, -6000}).marks({50, 100, 180, 240});
        pb.header().setTimeWnd(45.f);
        pb.header().setFreq(400);
        a = w.openGrdView(writeProfile(dir, {"A1", "A2"}, pa), "A1-A2", false);
        b = w.openGrdView(writeProfile(dir, {"B1"}, pb), "B1", false);
        QVERIFY(a && b);
        QTRY_VERIFY(a->lastScan() > 0 && b->lastScan() > 0);
        a->onPressScanViewDib(1.f, 100, 40);
        b->onPressScanViewDib(1.f, 200, 80);
    }

    // Every channel's whole picture: all the traces the view holds.
    static QList<QImage> pictures(GRDView *doc)
    {
        QList<QImage> out;
        for (int c = 0; c < doc->chanCount(); ++c)
            out << shown(doc, c);
        return out;
    }

    // Rows of the dialogs with a preview button, each with the ways of
    // ending a preview given.
    static void previewRows(std::initializer_list<const char *> ways, bool firstOnly)
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("way");
        for (int i = 0; i < dialogRows().size(); ++i) {
            std::unique_ptr<ProcessDialog> d(dialogRows().at(i).made(nullptr));
            auto *preview = d->findChild<QPushButton *>("pushButton_apply");
            if (!preview || !preview->isVisibleTo(d.get()))
                continue;
            for (const char *way : ways)
                QTest::addRow("%s, %s", dialogRows().at(i).command, way) << i << QString::fromUtf8(way);
            if (firstOnly)
                break;
        }
    }

    // A preview on A: the two profiles open, the row's dialog opened by its
    // command on A with the row's edits, and its preview shown.
    struct Preview {
        GRDView *a = nullptr, *b = nullptr;
        ProcessDialog *d = nullptr;
        QPushButton *button = nullptr;
        QList<QImage> unprocessed; // A's pictures before it
    };
    void startPreview(MainWindow &w, const DialogRow &r, const QString &dir, Preview &p)
    {
        openTwoProfiles(w, dir, p.a, p.b);
        if (QTest::currentTestFailed())
            return;
        p.d = r.bound(w);
        activate(w, "A1-A2");
        findRibbonControl(w.ribbonBar(), r.page, r.group, r.command).action->trigger();
        QCOMPARE(p.d->grdView(), p.a);
        applyEdits(p.d, r.edits);
        if (QTest::currentTestFailed())
            return;
        p.unprocessed = pictures(p.a);
        p.button = p.d->findChild<QPushButton *>("pushButton_apply");
        p.button->click();
        QVERIFY(p.d->isPreviewing());
        QVERIFY(pictures(p.a) != p.unprocessed);
    }

private slots:
    void initTestCase() { settings = new TempSettings; }
    void cleanupTestCase() { delete settings; }
    void cleanup() { unexpected.check(); }

    void reboundWhileOpen_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < dialogRows().size(); ++i)
            QTest::newRow(dialogRows().at(i).command) << i;
    }
    void reboundWhileOpen()
    {
        QFETCH(int, row);
        const DialogRow &r = dialogRows().at(row);
        MainWindow w;
        QTemporaryDir dir;
        GRDView *a = nullptr, *b = nullptr;
        openTwoProfiles(w, dir.path(), a, b);
        if (QTest::currentTestFailed())
            return;

        // What a dialog of this kind shows and confirms when opened on B.
        QStringList freshShown;
        QList<QByteArray> freshSteps;
        QString freshTitle;
        {
            std::unique_ptr<ProcessDialog> fresh(r.made(&w));
            fresh->setGrdView(b);
            fresh->show();
            freshShown = shownState(fresh.get());
            freshTitle = fresh->windowTitle();
            applyEdits(fresh.get(), r.toRun);
            freshSteps = stepBytesOf(fresh.get());
            fresh->close();
        }
        QCOMPARE(freshSteps.size(), r.command == QByteArray("波速估计") ? 0 : 1);

        const FoundControl command = findRibbonControl(w.ribbonBar(), r.page, r.group, r.command);
        QVERIFY(command.action);
        ProcessDialog *d = r.bound(w);
        QVERIFY(d);

        // Opened on A, channel 2 edited.
        activate(w, "A1-A2");
        command.action->trigger();
        QVERIFY(d->isVisible());
        QCOMPARE(d->grdView(), a);
        if (auto *chan = d->findChild<QComboBox *>("comboBox_chan"))
            chan->setCurrentIndex(1);
        const QStringList before = shownState(d);
        applyEdits(d, r.edits);
        if (QTest::currentTestFailed())
            return;
        const QStringList edited = shownState(d);
        QVERIFY(edited != before);
        QVERIFY(edited != freshShown);
        // A preview shown on A.
        auto *preview = d->findChild<QPushButton *>("pushButton_apply");
        const bool previews = preview && preview->isVisible();
        const QList<QImage> unprocessed = pictures(a);
        if (previews) {
            preview->click();
            QVERIFY(d->isPreviewing());
            QVERIFY(shown(a, 1) != unprocessed.at(1));
        }

        // Opened again on B while shown.
        activate(w, "B1");
        command.action->trigger();
        QVERIFY(d->isVisible());
        QCOMPARE(d->grdView(), b);
        QVERIFY(freshTitle.endsWith(QStringLiteral(" - B1")));
        QCOMPARE(d->windowTitle(), freshTitle);
        // The preview ended on A over all the traces A holds, also those
        // beyond what its view, narrower behind B's tab, shows.
        QVERIFY(!d->isPreviewing());
        if (previews) {
            QCOMPARE(preview->text(), QString("预览"));
            QCOMPARE(pictures(a), unprocessed);
        }
        const QStringList shown = shownState(d);
        for (int i = 0; i < qMax(shown.size(), freshShown.size()); ++i)
            QCOMPARE(shown.value(i), freshShown.value(i));
        applyEdits(d, r.toRun);
        QCOMPARE(stepBytesOf(d), freshSteps);
        if (freshSteps.isEmpty())
            return; // an estimating tool: nothing to confirm

        // Confirmed: B's output stores the step shown.
        auto *confirm = d->findChild<QPushButton *>("pushButton_confirm");
        QVERIFY(confirm);
        confirm->click();
        QVERIFY(d->isHidden());
        GRDView *result = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((result = w.activeGrdView()) && result != a && result != b, 20000);
        QVERIFY(result->profileName().startsWith(QLatin1String("B1")));
        QVERIFY(outputJobsDone(w));
        const QList<QByteArray> stored = lastStoredSteps(result);
        QCOMPARE(stored, freshSteps);
        if (r.storesShown)
            r.storesShown(d, b, stored.first());
    }

    // A preview shown on A and ended, the dialog still on A, while B's tab is
    // in front: each way of ending it gives back A's whole picture.
    void previewEndsBehindAnotherTab_data() { previewRows({"撤销", "取消", "关闭", "Esc"}, false); }
    void previewEndsBehindAnotherTab()
    {
        QFETCH(int, row);
        QFETCH(QString, way);
        MainWindow w;
        QTemporaryDir dir;
        Preview p;
        startPreview(w, dialogRows().at(row), dir.path(), p);
        if (QTest::currentTestFailed())
            return;
        const auto &[a, b, d, preview, unprocessed] = p;

        activate(w, "B1");
        QCOMPARE(d->grdView(), a);
        if (way == QString("撤销"))
            preview->click();
        else if (way == QString("取消"))
            d->findChild<QPushButton *>("pushButton_cancel")->click();
        else if (way == QString("关闭"))
            d->close();
        else
            QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(!d->isPreviewing());
        QCOMPARE(preview->text(), QString("预览"));
        QCOMPARE(pictures(a), unprocessed);
        activate(w, "A1-A2");
        QCOMPARE(pictures(a), unprocessed);
    }

    // A preview ended after one channel's file was cut short by another
    // program: that channel no longer shows the preview but what its file
    // still holds, the rest of its window empty, and the cut is told once,
    // as the view tells it; the other channel shows its picture again.
    void previewEndsOnACutFile_data() { previewRows({"撤销", "Esc"}, true); }
    void previewEndsOnACutFile()
    {
        QFETCH(int, row);
        QFETCH(QString, way);
        MainWindow w;
        QTemporaryDir dir;
        Preview p;
        startPreview(w, dialogRows().at(row), dir.path(), p);
        if (QTest::currentTestFailed())
            return;
        const auto &[a, b, d, preview, unprocessed] = p;
        // The file of a channel the preview changed is cut to 300 of its
        // 1040 traces.
        const QList<QImage> previewed = pictures(a);
        const int c = previewed.at(0) != unprocessed.at(0) ? 0 : 1;
        QVERIFY(previewed.at(c) != unprocessed.at(c));
        constexpr int Kept = 300;
        const QString cut = a->filePath(c);
        {
            QFile f(cut);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(RadarHeader::traceOffset(a->scanLen(c), Kept)));
        }
        unexpected.texts.clear();
        if (way == QString("撤销"))
            preview->click();
        else
            QTest::keyClick(d, Qt::Key_Escape);
        QVERIFY(!d->isPreviewing());
        QCOMPARE(preview->text(), QString("预览"));
        QStringList told;
        told.swap(unexpected.texts);
        QCOMPARE(told, QStringList{QStringLiteral("数据文件%1已被截短（现有%2道，打开时1040道），请关闭后重新打开！- 108")
                                       .arg(cut)
                                       .arg(Kept)});

        const QList<QImage> now = pictures(a);
        QCOMPARE(now.at(1 - c), unprocessed.at(1 - c));
        QImage expected = unprocessed.at(c);
        const int held = Kept - a->firstScan();
        QVERIFY(held > 0 && held < expected.width());
        for (int x = held; x < expected.width(); ++x)
            for (int y = 0; y < expected.height(); ++y)
                expected.setPixel(x, y, 255); // the empty view's index
        QCOMPARE(now.at(c), expected);
        // Redrawn, it stays so and nothing more is told.
        a->fillAllView();
        QCOMPARE(pictures(a), now);
        QVERIFY(unexpected.texts.isEmpty());
    }
};
MIRDALE_TEST(TestReboundDialogs)
#include "tst_rebounddialogs.moc"
