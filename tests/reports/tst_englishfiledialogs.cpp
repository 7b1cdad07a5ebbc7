// The file and folder dialogs of a profile's exports, the export dialogs and
// the palette editor in English: each titled in title case, its file types
// labelled as the English writes them ("Excel Files (*.xlsx)"), and the name
// it proposes read as English ("A-Layer 1 Thickness.xlsx").
#include "support/TestRegistry.h"

#include "document/DocTestSupport.h"
#include "reports/ReportTestSupport.h"

#include "core/Exception.h"
#include "core/Target.h"
#include "reports/ExportAmplitudeDialog.h"
#include "reports/ExportImageDialog.h"
#include "reports/ReportOptions.h"
#include "shell/LanguageHelper.h"
#include "views/ColorBarDialog.h"
#include "views/QColorPalette.h"

#include <QtTest>

namespace {
// One file dialog a command opens.
struct Asked {
    QString title;
    QString filter;
    QString proposed; // the file name the dialog starts with (its extension comes with the type)
};

// Runs command with every file dialog cancelled and every message answered;
// returns the file dialogs it opened.
QList<Asked> fileDialogsOf(const std::function<void()> &command)
{
    QList<Asked> asked;
    prompt::ScopedHandler h([&asked](const prompt::Request &r) {
        if (r.kind == prompt::Kind::SaveFile || r.kind == prompt::Kind::OpenFile)
            asked.append({r.title, r.filter, QFileInfo(r.dir).fileName()});
        else if (r.kind == prompt::Kind::Directory)
            asked.append({r.title, r.filter, QString()});
        return prompt::Reply{r.kind == prompt::Kind::Information, int(QMessageBox::Ok)};
    });
    command();
    return asked;
}
} // namespace

class TestEnglishFileDialogs : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<GRDView> m_doc;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(LanguageHelper::instance()->setLanguage(LanguageHelper::English));
        QColorPalette::setPaletteDir(m_dir.path());
        // "A" with a trace index, an anomaly that has a position, a target
        // and a layer with thicknesses, named as the program names it.
        ProfileWriter w(128, 400);
        w.header().setPegRange(0, 0.f, 0, 40.f, 10);
        const auto files = doctest::writeProfile(m_dir.path(), {QStringLiteral("A")}, w);
        writeIdxFile(m_dir.filePath(QStringLiteral("A.idx")), straightTrack(400));
        m_doc = doctest::openDoc(files);
        m_doc->appendExc(new Exception(QRectF(100, 20, 20, 30)), 0);
        auto *t = new Target;
        t->setPos(100, 50);
        m_doc->appendTarget(t, 0);
        reporttest::addThickLayer(m_doc.get(), GRDView::tr("第%1层").arg(1), 400, [](int) { return 60; });
    }
    void cleanupTestCase()
    {
        m_doc.reset();
        QColorPalette::setPaletteDir(QString());
        LanguageHelper::releaseInstance();
    }

    void titlesTypesAndNames_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("proposed");
        const QString excel = QStringLiteral("Excel Files (*.xlsx)");
        const QString images = QStringLiteral("JPG Image (*.jpg);;PNG Image (*.png);;BMP Image (*.bmp)");
        QTest::newRow("anomaly table") << 0 << "File Name" << excel << "A-Anomaly Table";
        QTest::newRow("target list") << 1 << "File Name" << excel << "A-Target List";
        QTest::newRow("rebar table") << 2 << "File Name" << excel << "A-Rebar Cover Table";
        QTest::newRow("positions") << 3 << "File Name"
                                   << "Microsoft Office Excel Comma Separated Values File (*.csv)"
                                   << "A-Positions";
        QTest::newRow("KML") << 4 << "File Name" << "KML Files (*.kml)" << "A-Anomalies";
        QTest::newRow("anomaly report") << 5 << "File Name" << "Word Document (*.docx)" << "A-Anomaly Report";
        QTest::newRow("layer thickness") << 6 << "Save Layer Thickness" << excel << "A-Layer 1 Thickness.xlsx";
        QTest::newRow("picture") << 7 << "Save Image" << images << "P-P01.jpg";
        QTest::newRow("profile") << 8 << "Save Profile" << "JPG Image (*.jpg)" << QString();
        QTest::newRow("palette load") << 9 << "Open Colour Value File" << "Colour Value Files (*.rgb)" << QString();
        QTest::newRow("palette save") << 10 << "Save Colour Values" << "Colour Value Files (*.rgb)" << "Custom";
        QTest::newRow("picture export folder") << 11 << "Output Folder" << QString() << QString();
        QTest::newRow("amplitude export folder") << 12 << "Output Folder" << QString() << QString();
    }
    void titlesTypesAndNames()
    {
        QFETCH(int, command);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        QFETCH(QString, proposed);
        const QStringList a{QStringLiteral("A")};
        ColorBarDialog palette;
        ExportImageDialog pictures;
        ExportAmplitudeDialog amplitudes;
        const std::function<void()> commands[] = {
            [&] { m_doc->exportExcReportForms(a); },
            [&] { m_doc->exportTargetList(a, TargetListOpt()); },
            [&] { m_doc->exportRPLReport(a, RPLOpt()); },
            [&] { m_doc->exportExcCoor(a); },
            [&] { m_doc->exportExcKml(a); },
            [&] { m_doc->exportExcReport(a); },
            [&] { m_doc->exportLayerThick(); },
            [&] { m_doc->saveProfileImage(); },
            [&] { m_doc->saveProfile2Jpg(); },
            [&] { QMetaObject::invokeMethod(&palette, "on_pushButton_load_clicked"); },
            [&] { QMetaObject::invokeMethod(&palette, "on_pushButton_save_clicked"); },
            [&] { QMetaObject::invokeMethod(&pictures, "on_pushButton_browse_clicked"); },
            [&] { QMetaObject::invokeMethod(&amplitudes, "on_pushButton_browse_clicked"); },
        };
        const QList<Asked> asked = fileDialogsOf(commands[command]);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).title, title);
        QCOMPARE(asked.at(0).filter, filter);
        // The profile picture proposes a time stamp.
        if (!proposed.isEmpty())
            QCOMPARE(asked.at(0).proposed, proposed);
    }

    // The palette's Load dialog and the failure to open the file it names
    // have one source text and two English texts.
    void paletteLoadFailure()
    {
        const QString missing = m_dir.filePath(QStringLiteral("gone.rgb"));
        QStringList titles, messages;
        prompt::ScopedHandler h([&](const prompt::Request &r) {
            if (r.kind == prompt::Kind::OpenFile) {
                titles << r.title;
                return prompt::Reply{true, missing};
            }
            messages << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        ColorBarDialog palette;
        QMetaObject::invokeMethod(&palette, "on_pushButton_load_clicked");
        QCOMPARE(titles, QStringList{QStringLiteral("Open Colour Value File")});
        QCOMPARE(messages, QStringList{QStringLiteral("Failed to open colour value file ") + missing + QLatin1Char('!')});
    }
};

MIRDALE_TEST(TestEnglishFileDialogs)
#include "tst_englishfiledialogs.moc"
