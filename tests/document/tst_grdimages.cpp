#include "DocTestSupport.h"
#include "support/TestRegistry.h"
#include "views/QWaveView.h"

#include <QImage>
#include <QImageReader>
#include <QtTest>

using namespace doctest;

// Pictures of the document: the profile pane picture and the JPG rendering.
class TestGrdImages : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Answers save dialogs with `answer` and records the proposed names.
    struct SaveAnswers {
        QString answer;
        QStringList proposed;
        QStringList messages;
        prompt::ScopedHandler handler{[this](const prompt::Request &r) {
            if (r.kind == prompt::Kind::SaveFile) {
                proposed << r.dir;
                return prompt::Reply{!answer.isEmpty(), answer};
            }
            messages << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        }};
    };

private slots:
    void profileImageNumberingAndStrips()
    {
        ProfileWriter w(128, 400);
        w.noise(3000);
        auto doc = openDoc(writeProfile(m_dir.path(), {"P"}, w), "P");
        const QString folder = doc->imageFolder();
        QCOMPARE(folder, m_dir.path() + QString::fromUtf8("/P-图形图像"));
        SaveAnswers s;
        s.answer = folder + "/first.png";
        doc->saveProfileImage();
        QCOMPARE(s.proposed.last(), folder + "/P-P01.jpg");
        const QImage first(s.answer);
        QVERIFY(!first.isNull());
        QWaveView *v = doc->waveView(0);
        QVERIFY(first.width() < doc->width());
        QVERIFY(first.width() >= int(v->imageRect().width()));
        // Numbers are shared by the picture kinds of one folder.
        for (const char *name : {"P-P01.jpg", "P-M05.jpg"}) {
            QFile f(folder + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        s.answer.clear(); // cancelled: nothing saved, decorations back
        doc->saveProfileImage();
        QCOMPARE(s.proposed.last(), folder + "/P-P06.jpg");
        QVERIFY(s.messages.isEmpty());

        // A save that fails is reported with its code.
        s.answer = m_dir.path() + "/no-such-folder/x.png";
        doc->saveProfileImage();
        QCOMPARE(s.messages, QStringList{QString::fromUtf8("保存图像") + s.answer + QString::fromUtf8("失败！- 091")});
    }

    void jpgOfTracesAroundTheCursor()
    {
        ProfileWriter w(1024, 300);
        w.noise(3000);
        auto doc = openDoc(writeProfile(m_dir.path(), {"J"}, w), "J");
        SaveAnswers s;
        s.answer = m_dir.path() + "/j.jpg";
        doc->saveProfile2Jpg();
        QCOMPARE(QImageReader(s.answer).size(), QSize(300, 512)); // every second of 1024 samples
        QVERIFY(s.messages.isEmpty());
        // A name taken by a folder: reported with its code.
        s.answer = m_dir.path() + "/taken.jpg";
        QVERIFY(QDir().mkpath(s.answer));
        doc->saveProfile2Jpg();
        QCOMPARE(s.messages, QStringList{QString::fromUtf8("保存图像") + s.answer + QString::fromUtf8("失败！- 091")});
    }
};
MIRDALE_TEST(TestGrdImages)
#include "tst_grdimages.moc"
