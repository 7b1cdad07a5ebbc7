// A project used under the English interface: its folders keep one name on
// disk, the browser shows them in English and opens the data folder, and the
// steps and the report dialogs use the project's own folders.
#include "ShellTestSupport.h"
#include "support/ProfileWriter.h"
#include "support/TestRegistry.h"

#include "core/Constants.h"
#include "core/QProcessParam.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"
#include "reports/ExportAmplitudeDialog.h"
#include "reports/ExportImageDialog.h"
#include "shell/MainWindow.h"
#include "shell/MdiArea.h"
#include "shell/NewProjectDialog.h"
#include "shell/ProjectDock.h"
#include "ui_NewProjectDialog.h"

#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
struct Answers {
    QStringList messages;
    QList<prompt::Request> fileDialogs; // answered as cancelled
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        switch (r.kind) {
        case prompt::Kind::OpenFile:
        case prompt::Kind::OpenFiles:
        case prompt::Kind::SaveFile:
        case prompt::Kind::Directory:
            fileDialogs << r;
            return prompt::Reply{false, QVariant()};
        default:
            messages << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        }
    }};
};

QFileInfo writeData(const QString &path, quint16 tag)
{
    ProfileWriter w(64, 60);
    w.header().setTag(tag);
    w.noise(1000);
    QDir().mkpath(QFileInfo(path).path());
    w.write(path);
    return QFileInfo(path);
}

// A project file: the 1024 header bytes and an empty description.
void writePrj(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(QByteArray(1028, '\0')), qint64(1028));
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

GRDView *docNamed(MainWindow &w, const QString &name)
{
    QMdiSubWindow *sub = w.findSubWindow(name);
    return sub ? qobject_cast<GRDView *>(sub->widget()) : nullptr;
}

QProcessParam *moveAveStep(GRDView *doc)
{
    auto *step = new QProcessParam;
    step->setType(StepType::MoveAve);
    step->setFilePath(doc->filePath(0));
    step->setChan(0);
    step->setScanNum(doc->scanCount(0));
    auto *b = new MoveAveParam;
    b->window = 3;
    step->setParam(b);
    return step;
}

QString u8(const char *s) { return QString::fromUtf8(s); }
} // namespace

class TestEnglishProject : public QObject {
    Q_OBJECT
    TempSettings *m_settings = nullptr;

private slots:
    void initTestCase() { m_settings = new TempSettings; }
    void cleanupTestCase() { delete m_settings; }
    void init()
    {
        m_settings->clear();
        QScopedPointer<QSettings> s(TempSettings::open());
        s->setValue("lan", 1); // the English interface
    }

    void projectUnderEnglish_data()
    {
        QTest::addColumn<QStringList>("made");   // folders made beforehand; none: created now
        QTest::addColumn<QStringList>("used");   // data, processed, reports, images
        QTest::addColumn<QStringList>("labels"); // "name on disk=shown name" of the project's folders
        const QStringList chinese{u8("雷达数据"), u8("处理数据"), u8("报告报表"), u8("图形图像")};
        const QStringList english{u8("雷达数据=Radar Data"), u8("处理数据=Processed Data"), u8("报告报表=Reports"),
                                  u8("图形图像=Images")};
        QTest::newRow("created under English") << QStringList() << chinese << english;
        QTest::newRow("made under Chinese") << chinese << chinese << english;
        // Folders an earlier version made under English stay in use as they are.
        const QStringList older{"Radar Data", "Processed Data", "Report", "Image"};
        QTest::newRow("made by an earlier version under English")
            << older << older
            << QStringList{"Radar Data=Radar Data", "Processed Data=Processed Data", "Report=Report", "Image=Image"};
        // Made under Chinese, then processed by an earlier version under
        // English: both folders are listed, each under its own name.
        QTest::newRow("both processed folders")
            << chinese + QStringList{"Processed Data"} << chinese
            << QStringList{u8("雷达数据=Radar Data"), u8("处理数据=处理数据"), "Processed Data=Processed Data",
                           u8("报告报表=Reports"), u8("图形图像=Images")};
    }
    void projectUnderEnglish()
    {
        QFETCH(QStringList, made);
        QFETCH(QStringList, used);
        QFETCH(QStringList, labels);
        QTemporaryDir dir;
        const QFileInfo a = writeData(dir.path() + "/field/A.grd", 0); // a field file: opened through a copy
        const QFileInfo b = writeData(dir.path() + "/field/B.grd", 1); // processed, not a step's output
        const QString folder = dir.path() + "/projects/T1";
        const QString prj = folder + "/T1.prj";
        Answers answers;
        MainWindow w;
        QCOMPARE(w.ribbonBar()->pages().value(0)->title(), QString("Home"));

        if (made.isEmpty()) {
            QTimer::singleShot(50, [&] {
                auto *d = qobject_cast<NewProjectDialog *>(QApplication::activeModalWidget());
                QVERIFY(d);
                d->form()->lineEdit_prjpath->setText(dir.path() + "/projects/");
                d->addFiles({a, b});
                d->form()->lineEdit_prjname->setText("T1");
                d->form()->pushButton_ok->click();
            });
            w.projectNew();
        } else {
            for (const QString &f : made)
                QVERIFY(QDir(folder).mkpath(f));
            for (const QFileInfo &f : {a, b})
                QVERIFY(QFile::copy(f.filePath(), folder + "/" + used[0] + "/" + f.fileName()));
            writePrj(prj);
            QVERIFY(w.openProject(prj));
        }
        QCOMPARE(answers.messages, QStringList());
        QVERIFY(w.projectBrowser()->containsProject(prj));
        // On disk one set of folder names, whatever the language.
        QStringList expected = (made.isEmpty() ? used : made) << "T1.prj";
        expected.sort();
        QCOMPARE(entries(folder), expected);
        QCOMPARE(entries(folder + "/" + used[0]), (QStringList{"A.grd", "B.grd"}));

        // The browser: the data folder open, the folders shown in English.
        ProjectTreeView *tree = w.projectBrowser()->treeOf(prj);
        QVERIFY(tree);
        auto *model = qobject_cast<QFileSystemModel *>(tree->model());
        const QModelIndex data = model->index(folder + "/" + used[0]);
        QVERIFY(data.isValid());
        QVERIFY(tree->isExpanded(data));
        QTRY_COMPARE(model->rowCount(data), 2);
        QTRY_COMPARE(model->rowCount(tree->rootIndex()), expected.size() - 1); // the ".prj" is not listed
        for (const QString &pair : labels) {
            const QString disk = pair.section('=', 0, 0), shown = pair.section('=', 1);
            const QModelIndex at = model->index(folder + "/" + disk);
            QCOMPARE(model->data(at, Qt::DisplayRole).toString(), shown);
            QCOMPARE(model->filePath(at), folder + "/" + disk);
        }
        // Below the project's folders names show as they are.
        QCOMPARE(model->data(model->index(folder + "/" + used[0] + "/A.grd")).toString(), QString("A.grd"));

        // A field file opened from the browser gets its copy in the processed
        // folder; a step on a project file writes there too.
        w.onOpenProjectFile({QFileInfo(folder + "/" + used[0] + "/A.grd")});
        QTRY_VERIFY(docNamed(w, "A-P"));
        QVERIFY(QFileInfo::exists(folder + "/" + used[1] + "/A-P.grd"));
        w.onOpenProjectFile({QFileInfo(folder + "/" + used[0] + "/B.grd")});
        QTRY_VERIFY(docNamed(w, "B"));
        GRDView *doc = docNamed(w, "B");
        QVERIFY(doc->isFromProject());
        doc->applyProcess({moveAveStep(doc)});
        // The output is placed under its name once the job has written it.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(folder + "/" + used[1] + "/B-P00.grd"), 20000);
        QTRY_VERIFY(docNamed(w, "B-P00"));

        // The report dialogs start in the project's report folder, the image
        // export in its image folder.
        doc->exportExcReportForms({"B"});
        QCOMPARE(answers.fileDialogs.size(), 1);
        QCOMPARE(QFileInfo(answers.fileDialogs[0].dir).absolutePath(), folder + "/" + used[2]);
        doc->exportExcReportForms({"B", "B"});
        QCOMPARE(answers.fileDialogs.size(), 2);
        QCOMPARE(answers.fileDialogs[1].dir, folder + "/" + used[2]);
        QVERIFY(QFileInfo(answers.fileDialogs[1].dir).isDir());
        {
            ExportAmplitudeDialog amplitudes;
            amplitudes.setGrdView(doc);
            QCOMPARE(amplitudes.findChild<QLineEdit *>("lineEdit_path")->text(), folder + "/" + used[2] + "/B");
            ExportImageDialog images;
            images.setGrdView(doc);
            QCOMPARE(images.findChild<QLineEdit *>("lineEdit_path")->text(), folder + "/" + used[3] + "/B");
        }
        QCOMPARE(answers.messages, QStringList());

        // Nothing of another name was made beside the project's folders.
        QCOMPARE(entries(folder), expected);
        QCOMPARE(entries(folder + "/" + used[1]).filter(".grd"), (QStringList{"A-P.grd", "B-P00.grd"}));
    }
};

MIRDALE_TEST(TestEnglishProject)

#include "tst_englishproject.moc"
