// Every dialog fits a 1366x768 screen with a title bar and a taskbar, in
// both interface languages.
#include "ShellTestSupport.h"
#include "support/TestRegistry.h"

#include "batch/BatchFileDialog.h"
#include "batch/BatchMethodDialog.h"
#include "batch/EasyProcessDialog.h"
#include "batch/FileHeadDialog.h"
#include "batch/MergeFileDialog.h"
#include "batch/ProcessMethodDialog.h"
#include "batch/ProcessedFileDialog.h"
#include "batch/SplitFileDialog.h"
#include "detection/AutoDetectDialog.h"
#include "document/GRDView.h"
#include "engine/ProgressDialog.h"
#include "interpretation/AmplitudeDialog.h"
#include "interpretation/DesignThickDialog.h"
#include "interpretation/ExcInfoDialog.h"
#include "interpretation/ExceptioListDialog.h"
#include "interpretation/ExceptionPropDialog.h"
#include "interpretation/ExceptionTypeDialog.h"
#include "interpretation/ExplainPropDialog.h"
#include "interpretation/MarkEditDialog.h"
#include "interpretation/RefLineDialog.h"
#include "interpretation/RulerPropDialog.h"
#include "interpretation/SpectrumDialog.h"
#include "interpretation/TargetTypeDialog.h"
#include "interpretation/VelocityCalDialog.h"
#include "interpretation/WaveVelocityDialog.h"
#include "map/MapView.h"
#include "platform/ribbon/RibbonStyle.h"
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
#include "processing/ScansStdDialog.h"
#include "processing/SegStdDialog.h"
#include "processing/SubBkDialog.h"
#include "processing/VelocityEstDialog.h"
#include "processing/VerResampleDialog.h"
#include "processing/ZeroOffDialog.h"
#include "processing/ZeroPointDialog.h"
#include "reports/ExportAmplitudeDialog.h"
#include "reports/ExportImageDialog.h"
#include "reports/LayerReportDialog.h"
#include "reports/RPLOptDialog.h"
#include "reports/TargetListOptDialog.h"
#include "shell/LanguageHelper.h"
#include "shell/MyAboutDialog.h"
#include "shell/NewProjectDialog.h"
#include "views/ColorBarDialog.h"
#include "views/ProfileView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// 768 less a title bar and a taskbar.
const int kMaxHeight = 680;
const int kMaxWidth = 1366;

struct DialogMaker {
    const char *name; // the class, as named by its form
    std::function<QDialog *()> make;
};

template <class D> DialogMaker maker(const char *name)
{
    return {name, [] { return static_cast<QDialog *>(new D); }};
}

// Every dialog of the program; the forms check below keeps the list whole.
const std::vector<DialogMaker> &allDialogs()
{
    static const std::vector<DialogMaker> list = {
        maker<AutoDetectDialog>("AutoDetectDialog"),
        maker<BatchFileDialog>("BatchFileDialog"),
        {"BatchMethodDialog",
         [] {
             // Lives inside the one-click dialog; built with it.
             auto *host = new EasyProcessDialog;
             auto *d = new BatchMethodDialog(host);
             QObject::connect(d, &QObject::destroyed, host, &QObject::deleteLater);
             return static_cast<QDialog *>(d);
         }},
        maker<ColorBarDialog>("ColorBarDialog"),
        maker<CutProfileDialog>("CutProfileDialog"),
        maker<DeconvolutionDialog>("DeconvolutionDialog"),
        maker<DesignThickDialog>("DesignThickDialog"),
        maker<EasyProcessDialog>("EasyProcessDialog"),
        maker<ExcInfoDialog>("ExcInfoDialog"),
        maker<ExceptioListDialog>("ExceptioListDialog"),
        maker<ExceptionPropDialog>("ExceptionPropDialog"),
        maker<ExceptionTypeDialog>("ExceptionTypeDialog"),
        maker<ExplainPropDialog>("ExplainPropDialog"),
        maker<ExportAmplitudeDialog>("ExportAmplitudeDialog"),
        maker<ExportImageDialog>("ExportImageDialog"),
        maker<FileHeadDialog>("FileHeadDialog"),
        maker<FilterDialog>("FilterDialog"),
        maker<HilbertTransformDialog>("HilbertTransformDialog"),
        maker<HorResampleDialog>("HorResampleDialog"),
        maker<KirchhoffMigrationDialog>("KirchhoffMigrationDialog"),
        maker<LayerReportDialog>("LayerReportDialog"),
        maker<MarkEditDialog>("MarkEditDialog"),
        maker<MathOpnDialog>("MathOpnDialog"),
        maker<MergeFileDialog>("MergeFileDialog"),
        maker<MoveAveDialog>("MoveAveDialog"),
        maker<MyAboutDialog>("MyAboutDialog"),
        maker<NewProjectDialog>("NewProjectDialog"),
        maker<PlusDialog>("PlusDialog"),
        maker<ProcessMethodDialog>("ProcessMethodDialog"),
        maker<ProcessedFileDialog>("ProcessedFileDialog"),
        maker<ProfileRevDialog>("ProfileRevDialog"),
        maker<ProgressDialog>("ProgressDialog"),
        maker<RPLOptDialog>("RPLOptDialog"),
        maker<RefLineDialog>("RefLineDialog"),
        {"RulerPropDialog",
         [] {
             auto *view = new GRDView;
             auto *d = new RulerPropDialog(view);
             QObject::connect(d, &QObject::destroyed, view, &QObject::deleteLater);
             return static_cast<QDialog *>(d);
         }},
        maker<ScansStdDialog>("ScansStdDialog"),
        maker<SegStdDialog>("SegStdDialog"),
        maker<SpectrumDialog>("SpectrumDialog"),
        maker<SplitFileDialog>("SplitFileDialog"),
        maker<SubBkDialog>("SubBkDialog"),
        maker<TargetListOptDialog>("TargetListOptDialog"),
        maker<TargetTypeDialog>("TargetTypeDialog"),
        maker<VelocityCalDialog>("VelocityCalDialog"),
        maker<VelocityEstDialog>("VelocityEstDialog"),
        maker<VerResampleDialog>("VerResampleDialog"),
        maker<WaveVelocityDialog>("WaveVelocityDialog"),
        maker<ZeroOffDialog>("ZeroOffDialog"),
        maker<ZeroPointDialog>("ZeroPointDialog"),
        // Without a form of their own.
        maker<AmplitudeDialog>("AmplitudeDialog"),
        // The document window and its panes are dialogs too.
        maker<GRDView>("GRDView"),
        maker<MapView>("MapView"),
        maker<ProfileView>("ProfileView"),
    };
    return list;
}

} // namespace

class TestSmallScreen : public QObject {
    Q_OBJECT
    TempSettings m_settings;
    QString m_oldStyleName;

private slots:
    void initTestCase()
    {
        // The style the program starts with on an empty settings store.
        m_oldStyleName = QApplication::style()->objectName();
        QApplication::setStyle(new Qtitan::Office2016Style);
    }
    void cleanupTestCase()
    {
        LanguageHelper::instance()->setLanguage(LanguageHelper::Chinese);
        QApplication::setStyle(m_oldStyleName);
    }

    // A dialog added to forms/ must be added to the list above.
    void everyFormDialogIsListed()
    {
        const QDir forms(QString::fromLocal8Bit(qgetenv("MIRDALE_SOURCE_DIR")) + "/forms");
        if (!forms.exists())
            QSKIP("MIRDALE_SOURCE_DIR is not set");
        QSet<QString> listed;
        for (const DialogMaker &m : allDialogs())
            listed.insert(QLatin1String(m.name));
        const QRegularExpression root(QStringLiteral("<widget class=\"QDialog\" name=\"(\\w+)\""));
        int dialogs = 0;
        for (const QString &file : forms.entryList({QStringLiteral("*.ui")})) {
            QFile f(forms.filePath(file));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const auto m = root.match(QString::fromUtf8(f.readAll()));
            if (!m.hasMatch())
                continue;
            ++dialogs;
            QVERIFY2(listed.contains(m.captured(1)), qPrintable(file + " is not checked for small screens"));
        }
        QVERIFY(dialogs > 0);
    }

    void everyDialogFits_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("index");
        for (int language : {int(LanguageHelper::English), int(LanguageHelper::Chinese)})
            for (int i = 0; i < int(allDialogs().size()); ++i)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2")
                                             .arg(language == LanguageHelper::English ? "en" : "zh")
                                             .arg(QLatin1String(allDialogs()[i].name))))
                    << language << i;
    }
    void everyDialogFits()
    {
        QFETCH(int, language);
        QFETCH(int, index);
        QVERIFY(LanguageHelper::instance()->setLanguage(language));
        std::unique_ptr<QDialog> d(allDialogs()[index].make());
        d->ensurePolished();
        const QSize hint = d->sizeHint();
        const QSize minimum = d->minimumSizeHint();
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        const QSize shown = d->size();
        d->hide();
        const QString got = QStringLiteral("hint %1x%2, minimum %3x%4, shown %5x%6")
                                .arg(hint.width())
                                .arg(hint.height())
                                .arg(minimum.width())
                                .arg(minimum.height())
                                .arg(shown.width())
                                .arg(shown.height());
        QVERIFY2(hint.height() <= kMaxHeight && hint.width() <= kMaxWidth, qPrintable(got));
        QVERIFY2(minimum.height() <= kMaxHeight && minimum.width() <= kMaxWidth, qPrintable(got));
        QVERIFY2(shown.height() <= kMaxHeight && shown.width() <= kMaxWidth, qPrintable(got));
    }
};
MIRDALE_TEST(TestSmallScreen)

#include "tst_smallscreen.moc"
