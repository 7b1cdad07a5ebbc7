#include "DocTestSupport.h"
#include "support/TestRegistry.h"
#include "writeio/WriteIO.h"

#include <QtTest>

#include <cerrno>

using namespace doctest;

// The picture folder proposed by "保存图像" is left behind only when the
// picture is saved in it (or when it was there before).
class TestImageFolder : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    struct SaveAnswer {
        QString answer;
        QStringList proposed;
        QStringList questions;
        prompt::ScopedHandler handler{[this](const prompt::Request &r) {
            if (r.kind == prompt::Kind::SaveFile) {
                proposed << r.dir;
                return prompt::Reply{!answer.isEmpty(), answer};
            }
            if (r.kind == prompt::Kind::Question)
                questions << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        }};
    };

private slots:
    void onlyAUsedFolderStays_data()
    {
        QTest::addColumn<bool>("fromProject");
        QTest::newRow("data folder") << false;
        QTest::newRow("project") << true;
    }
    void onlyAUsedFolderStays()
    {
        QFETCH(bool, fromProject);
        const QString root = m_dir.filePath(QString::number(fromProject));
        const QString data = root + QStringLiteral("/data");
        QDir().mkpath(data);
        const QString projectImages = root + QString::fromUtf8("/图形图像");
        if (fromProject)
            QDir().mkpath(projectImages);
        ProfileWriter w(256, 100);
        w.noise(3000);
        auto doc = openDoc(writeProfile(data, {"P"}, w), "P");
        doc->setFromProject(fromProject);
        const QString folder = doc->imageFolder();
        QVERIFY(!QFileInfo::exists(folder));

        SaveAnswer s;
        doc->saveProfileImage(); // cancelled
        QCOMPARE(s.proposed.size(), 1);
        QVERIFY(s.proposed.at(0).startsWith(folder + QLatin1Char('/')));
        QVERIFY(!QFileInfo::exists(folder));

        s.answer = root + QStringLiteral("/elsewhere.png");
        doc->saveMapProfileImage();
        QVERIFY(QFileInfo::exists(s.answer));
        QVERIFY(!QFileInfo::exists(folder));
        // The project's own picture folder is not the document's to remove.
        QCOMPARE(QFileInfo::exists(projectImages), fromProject);

        s.answer = folder + QStringLiteral("/in.png");
        doc->saveProfileImage();
        QVERIFY(QFileInfo::exists(s.answer));

        // An empty folder that was there before stays.
        QVERIFY(QFile::remove(s.answer));
        s.answer.clear();
        doc->saveProfileImage();
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(s.questions, QStringList()); // every picture a new file
    }

    // A picture whose write fails in the folder made for it, and whose working
    // file's removal is put off: the folder goes with that file as the
    // program ends.
    void aFailedPictureLeavesNoFolder()
    {
        const QString root = m_dir.filePath("failed");
        const QString data = root + QStringLiteral("/data");
        QDir().mkpath(data);
        ProfileWriter w(256, 100);
        w.noise(3000);
        auto doc = openDoc(writeProfile(data, {"P"}, w), "P");
        const QString folder = doc->imageFolder();
        SaveAnswer s;
        s.answer = folder + QStringLiteral("/in.png");
        writeio::setFault({writeio::Call::Write, 1, ENOSPC, false, false, writeio::Call::Remove});
        doc->saveProfileImage();
        const bool removalFailed = writeio::thenMet();
        writeio::clearFault();
        QVERIFY(removalFailed);
        QVERIFY(!QFileInfo::exists(s.answer));
        writeio::removePutOff(); // as the program ends
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(QDir(data).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(s.questions, QStringList());
    }
};

MIRDALE_TEST(TestImageFolder)
#include "tst_imagefolder.moc"
