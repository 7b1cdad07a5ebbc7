// Save names: the save dialog completes a name with the chosen type's
// extension and asks before it replaces a file; a folder answer asks once
// for the files it would replace. Through the real dialog (no handler) and
// through a handler's answers.
#include "support/TestRegistry.h"

#include "document/DocTestSupport.h"
#include "reports/ReportTestSupport.h"

#include "core/Exception.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace doctest;

namespace {

Exception *addExc(GRDView *doc, int chan)
{
    auto *e = new Exception(QRectF(100, 20, 50, 100));
    e->setTypeName(QStringLiteral("脱空"));
    doc->appendExc(e, chan);
    return e;
}

const QByteArray Earlier("an earlier workbook, kept byte for byte");

// While it lives, answers the real dialogs as a user does: on the save
// dialog it picks the types at the indices given, one after the other,
// types name and clicks Save. A message box over the dialog is answered with
// answer, and when the dialog is still open then, it is cancelled; a message
// box after the dialog is closed. Each is recorded.
struct DialogUser {
    QStringList questions; // the texts of the message boxes over the save dialog
    QStringList notices;   // the texts of the message boxes after it
    bool stayedOpen = false;
    QString proposed;
    // The boxes over the dialog: title, how far their width falls short of
    // the title's beside a frame's icon and buttons (100 pixels), and
    // whether Enter says no.
    QStringList titles;
    QList<int> titleShortfalls;
    QList<bool> noByDefault;

    DialogUser(const QString &name, const QList<int> &types, QMessageBox::StandardButton answer)
    {
        // Two timers: the box comes while the dialog's click is running.
        QObject::connect(&m_dialogTimer, &QTimer::timeout, [this, name, types] {
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            m_dialogTimer.stop();
            m_dialog = d;
            save(d, name, types);
        });
        QObject::connect(&m_boxTimer, &QTimer::timeout, [this, answer] {
            auto *b = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!b || !b->isVisible())
                return;
            if (m_dialog && m_dialog->isVisible()) {
                questions << b->text();
                titles << b->windowTitle();
                const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
                titleShortfalls << qMax(0, fm.horizontalAdvance(b->windowTitle()) + 100 - b->width());
                noByDefault << (b->defaultButton() == b->button(QMessageBox::No));
                b->button(answer)->click();
            } else {
                notices << b->text();
                b->accept();
            }
        });
        m_dialogTimer.start(10);
        m_boxTimer.start(10);
    }

private:
    void save(QFileDialog *d, const QString &name, const QList<int> &types)
    {
        auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *combo = d->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        auto *box = d->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QVERIFY(edit && combo && box && box->button(QDialogButtonBox::Save));
        proposed = QDir(d->directory()).filePath(edit->text());
        for (int type : types) {
            combo->setCurrentIndex(type);
            emit combo->activated(type);
        }
        edit->setText(name);
        box->button(QDialogButtonBox::Save)->click();
        stayedOpen = d->isVisible();
        if (stayedOpen)
            d->reject();
    }

    QTimer m_dialogTimer, m_boxTimer;
    QPointer<QFileDialog> m_dialog;
};

} // namespace

class TestSaveNames : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    reporttest::OpenedFiles m_opened;

    std::unique_ptr<GRDView> profile(const QString &sub, const QStringList &names = {QStringLiteral("A")})
    {
        const QString dir = m_dir.filePath(sub);
        QDir().mkpath(dir);
        ProfileWriter w(128, 400);
        w.noise(3000);
        auto doc = openDoc(writeProfile(dir, names, w));
        for (int c = 0; c < names.size(); ++c)
            addExc(doc.get(), c);
        return doc;
    }

    static QByteArray bytes(const QString &path) { return readAll(path); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void typeExtension_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("named");
        const QString images = QStringLiteral("JPG图像 (*.jpg);;PNG图像 (*.png);;BMP图像 (*.bmp)");
        const QString xlsx = QStringLiteral("Excel 文件(*.xlsx)");
        QTest::newRow("none typed") << "/d/dune-异常报表" << xlsx << "" << "/d/dune-异常报表.xlsx";
        QTest::newRow("typed") << "/d/dune-异常报表.xlsx" << xlsx << "" << "/d/dune-异常报表.xlsx";
        QTest::newRow("typed in capitals") << "/d/a.XLSX" << xlsx << "" << "/d/a.XLSX";
        QTest::newRow("a dot, not the type's") << "/d/2024.05" << xlsx << "" << "/d/2024.05.xlsx";
        QTest::newRow("a dot in the folder") << "/d.v2/a" << xlsx << "" << "/d.v2/a.xlsx";
        QTest::newRow("the chosen type's") << "pic" << images << "PNG图像 (*.png)" << "pic.png";
        QTest::newRow("the first type") << "pic" << images << "" << "pic.jpg";
        QTest::newRow("another offered type") << "pic.bmp" << images << "JPG图像 (*.jpg)" << "pic.bmp";
        QTest::newRow("palette") << "mypal" << "颜色值文件 (*.rgb)" << "" << "mypal.rgb";
        QTest::newRow("flow") << "Default" << "批量处理参数 (*.bpm)" << "" << "Default.bpm";
        QTest::newRow("any file") << "a" << "所有文件 (*)" << "" << "a";
        QTest::newRow("no filter") << "a" << "" << "" << "a";
    }
    void typeExtension()
    {
        QFETCH(QString, path);
        QFETCH(QString, filter);
        QFETCH(QString, chosen);
        QFETCH(QString, named);
        QCOMPARE(prompt::withTypeExtension(path, filter, chosen), named);
    }

    // The real dialog, no handler: an earlier workbook of the name, typed
    // with and without its extension, is replaced only on "yes".
    void realDialogAsksBeforeReplacing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("replace");
        for (const char *t : {"A-异常报表", "A-异常报表.xlsx"})
            for (bool replace : {false, true})
                QTest::addRow("%s, %s", t, replace ? "yes" : "no") << QString::fromUtf8(t) << replace;
    }
    void realDialogAsksBeforeReplacing()
    {
        QFETCH(QString, typed);
        QFETCH(bool, replace);
        auto doc = profile(QStringLiteral("real%1%2").arg(typed.size()).arg(replace));
        const QString earlier = doc->fileDir() + QStringLiteral("/A-异常报表.xlsx");
        QVERIFY(reporttest::writeFile(earlier, Earlier));

        const prompt::Handler none = prompt::setHandler({});
        DialogUser run(typed, {}, replace ? QMessageBox::Yes : QMessageBox::No);
        doc->exportExcReportForms({QStringLiteral("A")});
        prompt::setHandler(none);

        QCOMPARE(run.proposed, doc->fileDir() + QStringLiteral("/A-异常报表"));
        QCOMPARE(run.questions.size(), 1);
        QVERIFY2(run.questions.at(0).contains(QStringLiteral("A-异常报表.xlsx")), qPrintable(run.questions.at(0)));
        QCOMPARE(run.stayedOpen, !replace);
        if (!replace) {
            QCOMPARE(bytes(earlier), Earlier);
            QVERIFY(run.notices.isEmpty());
        } else {
            QVERIFY(bytes(earlier).startsWith("PK"));
            QCOMPARE(run.notices, QStringList{QStringLiteral("导出异常报表成功！")});
        }
        QCOMPARE(QDir(doc->fileDir()).entryList({QStringLiteral("A-异常报表*")}, QDir::Files),
                 QStringList{QStringLiteral("A-异常报表.xlsx")});
    }

    // The real dialog: "pic" typed with the JPG type chosen (after another)
    // is saved as "pic.jpg", a JPEG; nothing asked, nothing said.
    void realDialogPictureOfTheChosenType()
    {
        auto doc = profile(QStringLiteral("pic"));
        const QString folder = doc->imageFolder();
        const prompt::Handler none = prompt::setHandler({});
        // PNG first: the type chosen last counts.
        DialogUser run(QStringLiteral("pic"), {1, 0}, QMessageBox::No);
        doc->saveProfileImage();
        prompt::setHandler(none);
        QVERIFY(run.questions.isEmpty());
        QVERIFY(run.notices.isEmpty());
        QCOMPARE(QDir(folder).entryList({QStringLiteral("pic*")}, QDir::Files), QStringList{QStringLiteral("pic.jpg")});
        QVERIFY(bytes(folder + QStringLiteral("/pic.jpg")).startsWith("\xFF\xD8"));
    }

    // The real dialog's question over a file that exists, typed with or
    // without its extension: the box keeps room for a long caption in its
    // title, as the program's own boxes do, and says no by default.
    void realQuestionKeepsTheTitle_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("without extension") << "t";
        QTest::newRow("with extension") << "t.xlsx";
    }
    void realQuestionKeepsTheTitle()
    {
        QFETCH(QString, typed);
        const QString folder = m_dir.filePath(QStringLiteral("question%1").arg(typed.size()));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(reporttest::writeFile(folder + QStringLiteral("/t.xlsx"), Earlier));
        const QString caption = QStringLiteral("Save Layer Thickness of the Survey Line");
        const prompt::Handler none = prompt::setHandler({});
        DialogUser run(typed, {}, QMessageBox::No);
        const QString chosen = prompt::showSaveDialog(nullptr, caption, folder + QStringLiteral("/x"),
                                                      QStringLiteral("Excel Files (*.xlsx)"));
        prompt::setHandler(none);
        QVERIFY(chosen.isEmpty());
        QCOMPARE(run.titles, QStringList{caption});
        QCOMPARE(run.titleShortfalls, QList<int>{0});
        QCOMPARE(run.noByDefault, QList<bool>{true});
        QVERIFY2(run.questions.value(0).contains(QStringLiteral("t.xlsx")), qPrintable(run.questions.value(0)));
        QCOMPARE(readAll(folder + QStringLiteral("/t.xlsx")), Earlier);
    }

    // A handler's answer "pic": the extension of the type it chose, the
    // first type's when it chose none.
    void answeredPictureOfTheChosenType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QByteArray>("magic");
        QTest::newRow("none chosen") << QString() << "pic.jpg" << QByteArray("\xFF\xD8");
        QTest::newRow("PNG chosen") << "PNG图像 (*.png)" << "pic.png" << QByteArray("\x89PNG");
    }
    void answeredPictureOfTheChosenType()
    {
        QFETCH(QString, type);
        QFETCH(QString, saved);
        QFETCH(QByteArray, magic);
        auto doc = profile(QStringLiteral("answeredpic%1").arg(type.size()));
        const QString folder = doc->imageFolder();
        QStringList messages;
        prompt::ScopedHandler h([&](const prompt::Request &r) {
            if (r.kind == prompt::Kind::SaveFile) {
                prompt::Reply a(true, QFileInfo(r.dir).absolutePath() + QStringLiteral("/pic"));
                a.filter = type;
                return a;
            }
            messages << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        doc->saveProfileImage();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        QCOMPARE(QDir(folder).entryList({QStringLiteral("pic*")}, QDir::Files), QStringList{saved});
        QVERIFY(bytes(folder + QLatin1Char('/') + saved).startsWith(magic));
    }

    // A handler's answer: completed and asked about as the dialog does.
    void answeredSaveAsksBeforeReplacing_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("replace");
        for (const char *t : {"A-异常报表", "A-异常报表.xlsx"})
            for (bool replace : {false, true})
                QTest::addRow("%s, %s", t, replace ? "yes" : "no") << QString::fromUtf8(t) << replace;
    }
    void answeredSaveAsksBeforeReplacing()
    {
        QFETCH(QString, answer);
        QFETCH(bool, replace);
        auto doc = profile(QStringLiteral("answered%1%2").arg(answer.size()).arg(replace));
        const QString earlier = doc->fileDir() + QStringLiteral("/A-异常报表.xlsx");
        QVERIFY(reporttest::writeFile(earlier, Earlier));
        QStringList questions, titles, messages;
        prompt::ScopedHandler h([&](const prompt::Request &r) {
            if (r.kind == prompt::Kind::SaveFile)
                return prompt::Reply{true, doc->fileDir() + QLatin1Char('/') + answer};
            if (r.kind == prompt::Kind::Question) {
                questions << r.text;
                titles << r.title;
                return prompt::Reply{true, int(replace ? QMessageBox::Yes : QMessageBox::No)};
            }
            messages << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        doc->exportExcReportForms({QStringLiteral("A")});
        QCOMPARE(titles, QStringList{QStringLiteral("文件名称")});
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions.at(0).contains(QStringLiteral("A-异常报表.xlsx")), qPrintable(questions.at(0)));
        if (!replace) {
            QCOMPARE(bytes(earlier), Earlier);
            QVERIFY(messages.isEmpty());
        } else {
            QVERIFY(bytes(earlier).startsWith("PK"));
            QCOMPARE(messages, QStringList{QStringLiteral("导出异常报表成功！")});
        }
        QCOMPARE(QDir(doc->fileDir()).entryList({QStringLiteral("A-异常报表*")}, QDir::Files),
                 QStringList{QStringLiteral("A-异常报表.xlsx")});
    }

    // A folder answer: one question naming the files it would replace (a
    // folder in the way is not one of them); "no" writes nothing.
    void folderAsksOnceForTheFilesItReplaces_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void folderAsksOnceForTheFilesItReplaces()
    {
        QFETCH(bool, replace);
        auto doc = profile(QStringLiteral("folder%1").arg(replace),
                           {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        const QString out = m_dir.filePath(QStringLiteral("folder%1/out").arg(replace));
        QVERIFY(QDir().mkpath(out + QStringLiteral("/C-异常报表.xlsx")));
        for (const char *n : {"A", "B"})
            QVERIFY(reporttest::writeFile(out + QLatin1Char('/') + n + QStringLiteral("-异常报表.xlsx"), Earlier));
        QStringList questions, messages;
        QList<QMessageBox::StandardButton> defaults;
        prompt::ScopedHandler h([&](const prompt::Request &r) {
            if (r.kind == prompt::Kind::Directory)
                return prompt::Reply{true, out};
            if (r.kind == prompt::Kind::Question) {
                questions << r.text;
                defaults << r.defaultButton;
                return prompt::Reply{true, int(replace ? QMessageBox::Yes : QMessageBox::No)};
            }
            messages << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        doc->exportExcReportForms({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        QCOMPARE(questions, QStringList{QStringLiteral("以下文件已存在，是否覆盖?\n") + out
                                        + QStringLiteral("/A-异常报表.xlsx\n") + out + QStringLiteral("/B-异常报表.xlsx")});
        QCOMPARE(defaults, QList<QMessageBox::StandardButton>{QMessageBox::No});
        for (const char *n : {"A", "B"}) {
            const QByteArray now = bytes(out + QLatin1Char('/') + n + QStringLiteral("-异常报表.xlsx"));
            QVERIFY(replace ? now.startsWith("PK") : now == Earlier);
        }
        QCOMPARE(messages.size(), replace ? 1 : 0); // the failure at the folder in the way
    }

    // Nothing there: nothing asked.
    void folderOfNewFilesAsksNothing()
    {
        auto doc = profile(QStringLiteral("fresh"), {QStringLiteral("A"), QStringLiteral("B")});
        const QString out = m_dir.filePath(QStringLiteral("fresh/out"));
        QVERIFY(QDir().mkpath(out));
        QStringList questions;
        prompt::ScopedHandler h([&](const prompt::Request &r) {
            if (r.kind == prompt::Kind::Directory)
                return prompt::Reply{true, out};
            if (r.kind == prompt::Kind::Question)
                questions << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        doc->exportExcReportForms({QStringLiteral("A"), QStringLiteral("B")});
        QVERIFY(questions.isEmpty());
        QCOMPARE(QDir(out).entryList(QDir::Files).size(), 2);
    }
};

MIRDALE_TEST(TestSaveNames)
#include "tst_savenames.moc"
