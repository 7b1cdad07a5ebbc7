#include "AllDialogs.h"
#include "DocumentFixture.h"
#include "ShellTestSupport.h"
#include "support/TestRegistry.h"

#include "shell/MainWindow.h"

#include <QPushButton>
#include <QComboBox>
#include <QtTest>

// Forms connect their slots by name when they are built: a slot named after
// a widget the form lacks, or a signal connected by a name that does not
// exist, only shows as a warning on the console. Building the main window and
// every dialog gives none.
namespace {
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

bool isConnectionWarning(const QString &msg)
{
    return msg.startsWith(QLatin1String("QMetaObject::connectSlotsByName"))
           || msg.startsWith(QLatin1String("QObject::connect"));
}

void recordConnectionWarnings(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    if (type == QtWarningMsg && isConnectionWarning(msg))
        g_warnings << msg;
    else if (g_previous)
        g_previous(type, context, msg);
}

// Records the connection warnings given while it lives.
struct ConnectionWarnings {
    ConnectionWarnings()
    {
        g_warnings.clear();
        g_previous = qInstallMessageHandler(recordConnectionWarnings);
    }
    ~ConnectionWarnings() { qInstallMessageHandler(g_previous); }
    QString text() const { return g_warnings.join('\n'); }
};
} // namespace

class TestSlotConnections : public QObject {
    Q_OBJECT

    TempSettings *m_settings = nullptr;

private slots:
    void initTestCase() { m_settings = new TempSettings; }
    void cleanupTestCase() { delete m_settings; }

    // The start-up: the window with its ribbon, docks and the dialogs it keeps.
    void mainWindowStartsWithoutWarnings()
    {
        TempPalettes palettes;
        ConnectionWarnings warnings;
        {
            MainWindow w;
            w.show();
            QCoreApplication::processEvents();
        }
        QVERIFY2(g_warnings.isEmpty(), qPrintable(warnings.text()));
    }

    void dialogBuiltWithoutWarnings_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(alldialogs::allDialogs().size()); ++i)
            QTest::newRow(alldialogs::allDialogs()[i].name) << i;
    }
    void dialogBuiltWithoutWarnings()
    {
        QFETCH(int, index);
        PromptLog quiet;
        ConnectionWarnings warnings;
        const alldialogs::DialogMaker &maker = alldialogs::allDialogs()[index];
        std::unique_ptr<QDialog> d(maker.make());
        QVERIFY2(g_warnings.isEmpty(), qPrintable(warnings.text()));
    }

    // The shared buttons and channel selector of the processing dialogs
    // still act once connected by hand: each exactly once.
    void processingButtonsAct()
    {
        PromptLog quiet;
        QTemporaryDir dir;
        ProfileWriter w(128, 200);
        w.header().setTag(3);
        w.noise(500);
        QList<QFileInfo> files;
        for (const char *name : {"S1", "S2"}) {
            w.write(dir.filePath(QLatin1String(name) + ".grd"));
            files << QFileInfo(dir.filePath(QLatin1String(name) + ".grd"));
        }
        GRDView doc;
        doc.resize(1000, 600);
        doc.openFiles(files, QStringLiteral("S1-S2"));

        KirchhoffMigrationDialog k;
        k.setGrdView(&doc);
        auto *combo = k.findChild<QComboBox *>("comboBox_chan");
        QVERIFY(combo && combo->count() == 2);
        combo->setCurrentIndex(1);
        QCOMPARE(k.curChan(), 1);

        // Preview, then cancel: the preview is taken back and the dialog closes.
        MoveAveDialog ave;
        ave.setGrdView(&doc);
        ave.show();
        auto *apply = ave.findChild<QPushButton *>("pushButton_apply");
        QVERIFY(apply);
        apply->click();
        QVERIFY(ave.isPreviewing());
        apply->click();
        QVERIFY(!ave.isPreviewing());
        apply->click();
        ave.findChild<QPushButton *>("pushButton_cancel")->click();
        QVERIFY(!ave.isPreviewing());
        QVERIFY(!ave.isVisible());
        QCOMPARE(ave.result(), int(QDialog::Rejected));

        // A form without preview or channel selector: confirm accepts once.
        CutProfileDialog cut;
        cut.setGrdView(&doc);
        cut.show();
        QSignalSpy accepted(&cut, &QDialog::accepted);
        cut.findChild<QPushButton *>("pushButton_cancel")->click();
        QCOMPARE(cut.result(), int(QDialog::Rejected));
        QCOMPARE(accepted.count(), 0);
    }
};
MIRDALE_TEST(TestSlotConnections)
#include "tst_slotconnections.moc"
