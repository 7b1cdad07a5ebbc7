#include "document/DocTestSupport.h"
#include "engine/AmplitudeExport.h"
#include "engine/FileProcessThread.h"
#include "engine/ProfileImageExport.h"
#include "engine/ProfileSnapshot.h"
#include "reports/ExportAmplitudeDialog.h"
#include "reports/ExportImageDialog.h"
#include "support/EnglishInterface.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

using namespace doctest;

namespace {
template <typename T> T *child(QObject *o, const char *name) { return o->findChild<T *>(QString::fromLatin1(name)); }

// Channel files of the given trace counts at the given trace interval (cm).
QList<QFileInfo> writeChannels(const QString &dir, const QList<int> &traces, float interCm = 2.f)
{
    QList<QFileInfo> files;
    for (int c = 0; c < traces.size(); ++c) {
        ProfileWriter w(64, traces.at(c));
        w.header().setScanInter(interCm);
        w.noise(2000);
        files << writeProfile(dir, {QStringLiteral("ch%1").arg(c + 1)}, w);
    }
    return files;
}

const ExportImageParam *block(const QProcessParam *s) { return s->paramAs<ExportImageParam>(); }
} // namespace

// The image and amplitude export dialogs and the steps they build.
class TestExportDialogs : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void imageRangeAndNameChecks()
    {
        auto doc = openDoc(writeChannels(m_dir.path(), {100}), "r");
        ExportImageDialog d;
        d.setGrdView(doc.get());
        Messages m;
        child<QSpinBox>(&d, "spinBox_begscanindex")->setValue(50);
        child<QSpinBox>(&d, "spinBox_endscanindex")->setValue(50);
        child<QPushButton>(&d, "pushButton_confirm")->click();
        QCOMPARE(m.texts, QStringList{QString::fromUtf8("导出范围设置错误！")});
        QCOMPARE(d.result(), int(QDialog::Rejected));
        child<QSpinBox>(&d, "spinBox_begscanindex")->setValue(1);
        child<QLineEdit>(&d, "lineEdit_basename")->clear();
        child<QPushButton>(&d, "pushButton_confirm")->click();
        QCOMPARE(m.texts.last(), QString::fromUtf8("文件名称不能为空！"));
        child<QLineEdit>(&d, "lineEdit_basename")->setText("r");
        child<QPushButton>(&d, "pushButton_confirm")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.windowTitle(), QString::fromUtf8("导出图像 - r"));
        QCOMPARE(child<QLineEdit>(&d, "lineEdit_path")->text(),
                 doc->fileDir() + QString::fromUtf8("/r-图形图像"));
    }

    // The unit beside the interval reads whole whichever export type shows
    // it, in either language: its column never shrinks below its text.
    void imageUnitReadsWhole_data()
    {
        QTest::addColumn<bool>("english");
        QTest::newRow("Chinese") << false;
        QTest::newRow("English") << true;
    }
    void imageUnitReadsWhole()
    {
        QFETCH(bool, english);
        std::unique_ptr<English> translation(english ? new English : nullptr);
        auto doc = openDoc(writeChannels(m_dir.path(), {100}), "u");
        ExportImageDialog d;
        d.setGrdView(doc.get());
        auto *unit = child<QLabel>(&d, "label_inter");
        QStringList texts;
        for (int type : {1, 0, 2}) {
            child<QComboBox>(&d, "comboBox_type")->setCurrentIndex(type);
            texts << unit->text();
            QVERIFY2(unit->minimumWidth() >= unit->sizeHint().width(), qPrintable(unit->text()));
        }
        const QStringList expected = english ? QStringList{"m/picture", "traces/picture", "m/picture"}
                                             : QStringList{QString::fromUtf8("米/图"), QString::fromUtf8("道/图"),
                                                           QString::fromUtf8("米/图")};
        QCOMPARE(texts, expected);
    }

    void imageTracesPerPicture_data()
    {
        QTest::addColumn<int>("traces");
        QTest::addColumn<float>("interCm");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("expected");
        QTest::newRow("1500 traces") << 1500 << 2.f << 0 << 1500;
        QTest::newRow("20 m at 5 cm") << 3000 << 5.f << 1 << 400;
        QTest::newRow("20 m at 3 cm") << 3000 << 3.f << 2 << 666;
    }
    void imageTracesPerPicture()
    {
        QFETCH(int, traces);
        QFETCH(float, interCm);
        QFETCH(int, type);
        QFETCH(int, expected);
        QTemporaryDir dir;
        auto doc = openDoc(writeChannels(dir.path(), {traces}, interCm), "t");
        ExportImageDialog d;
        d.setGrdView(doc.get());
        child<QComboBox>(&d, "comboBox_type")->setCurrentIndex(type);
        QCOMPARE(d.exportType(), type);
        const QList<QProcessParam *> steps = d.processParams(doc->profileSnapshot(false));
        QCOMPARE(steps.size(), 1);
        QCOMPARE(block(steps[0])->scansPerImage, expected);
        QCOMPARE(block(steps[0])->endScan, traces - 1);
        qDeleteAll(steps);
    }

    void imageChannelsAndMerging()
    {
        QTemporaryDir dir;
        auto doc = openDoc(writeChannels(dir.path(), {200, 200, 200}), "m");
        ExportImageDialog d;
        d.setGrdView(doc.get());
        child<QCheckBox>(&d, "checkBox_mergechan")->setChecked(true);
        QList<QProcessParam *> steps = d.processParams(doc->profileSnapshot(false));
        QCOMPARE(steps.size(), 3);
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(steps[c]->chan(), c);
            QCOMPARE(block(steps[c])->mergeChannels, 1);
            QCOMPARE(steps[c]->type(), int(StepType::ExportImage));
        }
        qDeleteAll(steps);
        child<QComboBox>(&d, "comboBox_chan")->setCurrentIndex(2);
        QVERIFY(!child<QCheckBox>(&d, "checkBox_mergechan")->isEnabled());
        steps = d.processParams(doc->profileSnapshot(false));
        QCOMPARE(steps.size(), 1);
        QCOMPARE(steps[0]->chan(), 1);
        QCOMPARE(block(steps[0])->mergeChannels, 0);
        qDeleteAll(steps);
    }

    void oversizedPicturesRefused()
    {
        QTemporaryDir dir;
        auto doc = openDoc(writeChannels(dir.path(), {90000}), "w");
        doc->setViewType(2, false); // wiggle: 16 pixels per trace
        ExportImageDialog d;
        d.setGrdView(doc.get());
        child<QSpinBox>(&d, "spinBox_inter")->setValue(20000);
        Messages m;
        child<QPushButton>(&d, "pushButton_confirm")->click();
        QCOMPARE(m.texts.size(), 1);
        const int fits = imageexport::maxScansPerImage(doc->profileSnapshot(false), 0, 1, "jpg");
        QVERIFY(m.texts.first().contains(QString::number(fits)));
        QVERIFY(d.result() != QDialog::Accepted);
    }

    void amplitudeSteps()
    {
        QTemporaryDir dir;
        auto doc = openDoc(writeChannels(dir.path(), {2500, 1800}), "a");
        ExportAmplitudeDialog d;
        d.setGrdView(doc.get());
        auto *spin = child<QSpinBox>(&d, "spinBox_inter");
        QCOMPARE(spin->maximum(), 2500);
        QCOMPARE(spin->value(), 1000);
        QList<QProcessParam *> steps = d.processParams();
        QCOMPARE(steps.size(), 2);
        for (int c = 0; c < 2; ++c)
            QCOMPARE(steps[c]->paramAs<ExportAmplitudeParam>()->scansPerFile, 1000);
        qDeleteAll(steps);
        child<QComboBox>(&d, "comboBox_chan")->setCurrentIndex(2);
        QCOMPARE(spin->maximum(), 1800);
        child<QComboBox>(&d, "comboBox_chan")->setCurrentIndex(0);
        QCOMPARE(spin->maximum(), 1800);
        QCOMPARE(child<QLineEdit>(&d, "lineEdit_path")->text(),
                 doc->fileDir() + QString::fromUtf8("/a-报告报表"));
    }

    // The job draws from its snapshot: the document may change or close.
    void snapshotOutlivesTheDocument()
    {
        QTemporaryDir dir;
        auto doc = openDoc(writeChannels(dir.path(), {300, 300}), "s");
        auto *layer = doc->newLayer(0);
        doc->appendLayer(layer, 0);
        ExportImageDialog d;
        d.setGrdView(doc.get());
        child<QCheckBox>(&d, "checkBox_mergechan")->setChecked(true);
        child<QComboBox>(&d, "comboBox_format")->setCurrentIndex(1);
        auto snap = doc->profileSnapshot();
        QCOMPARE(snap->chans[0].layers.size(), size_t(1));
        auto *t = new FileProcessThread;
        t->setJobKind(JobKind::ExportImage);
        t->setProcessParams(d.processParams(snap));
        snap.reset();
        doc->setShowPlus(8.f);
        doc.reset(); // closed while the job has not run yet
        t->start();
        QVERIFY(t->wait(60000));
        delete t;
        const QString top = dir.filePath(QString::fromUtf8("s-图形图像/s-导出剖面"));
        QVERIFY(QImageReader(top + "/s-1.png").size().isValid());
        QVERIFY(QImageReader(top + "/CH02/s-2-1.png").size().isValid());
    }
};
MIRDALE_TEST(TestExportDialogs)
#include "tst_exportdialogs.moc"
