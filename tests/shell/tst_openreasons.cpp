/*
 * Tests the exact wording, in Chinese and English, of the message for a data file that is refused
 * on opening. Each test is driven by a table: it builds the bad file, opens it in a short-lived
 * window while a Said object collects the messages, then compares the text and checks that the
 * file is unchanged. English rows install the translator before the window is created and remove
 * it after the window is gone.
 */
#include "ShellTestSupport.h"
#include "support/TestRegistry.h"

#include "platform/Prompt.h"
#include "shell/MainWindow.h"
#include "support/ProfileWriter.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {
struct Said {
    QStringList messages;
    // Declared after messages, so the list exists before the handler can write to it and until the
    // handler is removed.
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        messages << r.text;
        return prompt::Reply{true, int(QMessageBox::Ok)};
    }};
};

// Writes size bytes: zeros, or random bytes from a fixed seed.
QString writeBytes(const QString &path, int size, bool random)
{
    QByteArray bytes(size, '\0');
    if (random) {
        // The expected message in the random row depends on this seed and on the order of the
        // draws; changing either changes the sample count it names.
        QRandomGenerator gen(7);
        for (char &b : bytes)
            b = char(gen.bounded(256));
    }
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}
} // namespace

// Opening a file the program cannot read says what is wrong with it.
class TestOpenReasons : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;

private slots:
    void initTestCase() { settings = new TempSettings; }
    void cleanupTestCase() { delete settings; }

    void firstFileRefused_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("random");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << 0 << false << false << "打开数据文件%1失败！- 001\n文件为空";
        // 700 bytes are fewer than the 1024 of a header, so the length is reported before a header
        // field is looked at. The random row has 5000 bytes and gets past that check to the sample
        // count.
        QTest::newRow("700 bytes") << 700 << false << false
                                   << "打开数据文件%1失败！- 001\n文件只有700字节，短于1024字节的文件头";
        // The seed's bytes 4-5 read 0xe1c7 samples per trace.
        QTest::newRow("random bytes") << 5000 << true << false
                                      << "打开数据文件%1失败！- 001\n每道采样点数57799超过最大值8192";
        QTest::newRow("empty, English") << 0 << false << true << "Failed to open data file %1! - 001\nThe file is empty";
        QTest::newRow("700 bytes, English")
            << 700 << false << true
            << "Failed to open data file %1! - 001\nThe file has only 700 bytes, shorter than its 1024-byte header";
    }
    void firstFileRefused()
    {
        QFETCH(int, size);
        QFETCH(bool, random);
        QFETCH(bool, english);
        QFETCH(QString, message);
        QTranslator translator;
        if (english) {
            QVERIFY(translator.load(QStringLiteral(":/translations/mirdale_en")));
            // Installed before the window is made, so that texts set up in its constructor are
            // English too.
            QCoreApplication::installTranslator(&translator);
        }
        QTemporaryDir dir;
        const QString bad = writeBytes(dir.path() + "/R.grd", size, random);
        const QByteArray before = readAll(bad);
        Said said;
        {
            MainWindow w;
            w.openDataFiles({QFileInfo(bad)}, false);
        }
        if (english)
            QCoreApplication::removeTranslator(&translator);
        // The %1 in the expected text stands for the full path. Comparing whole lists also proves
        // that there was exactly one message.
        QCOMPARE(said.messages, QStringList{message.arg(bad)});
        QCOMPARE(readAll(bad), before);
    }

    // A field file with no whole trace after its header is refused before
    // any copy is made, with the reason.
    void noWholeTraceRefused_data()
    {
        QTest::addColumn<int>("scanLen");
        QTest::addColumn<int>("dataBytes");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("message");
        QTest::newRow("header only") << 256 << 0 << false << "打开数据文件%1失败！- 001\n文件只有文件头，没有数据道";
        // A sample takes 2 bytes, so 256 samples make a trace of 512 bytes, and the 256 bytes
        // present are half of one.
        QTest::newRow("half a trace") << 256 << 256 << false
                                      << "打开数据文件%1失败！- 001\n没有完整的数据道：文件头后只有256字节，每道512字节";
        // 8192 is the largest sample count accepted, so the header passes and the missing data is
        // the reason given. One trace would need 16384 bytes.
        QTest::newRow("8192 samples, 8000 bytes")
            << 8192 << 8000 << false << "打开数据文件%1失败！- 001\n没有完整的数据道：文件头后只有8000字节，每道16384字节";
        QTest::newRow("half a trace, English")
            << 256 << 256 << true
            << "Failed to open data file %1! - 001\nNo whole trace: only 256 bytes follow the header, a trace takes 512";
    }
    void noWholeTraceRefused()
    {
        QFETCH(int, scanLen);
        QFETCH(int, dataBytes);
        QFETCH(bool, english);
        QFETCH(QString, message);
        QTranslator translator;
        if (english) {
            QVERIFY(translator.load(QStringLiteral(":/translations/mirdale_en")));
            QCoreApplication::installTranslator(&translator);
        }
        QTemporaryDir dir;
        const QString bad = dir.path() + "/N.grd";
        ProfileWriter w(scanLen, 0);
        w.header().setTag(0); // a field file: opening it would make a processed copy first
        // The writer is given 0 traces, so these bytes are all that follows the header. The size
        // check below confirms 1024 + dataBytes before the file is used.
        w.partialTrailingBytes(dataBytes);
        QVERIFY(w.write(bad));
        QCOMPARE(QFileInfo(bad).size(), qint64(1024 + dataBytes));
        const QByteArray before = readAll(bad);
        Said said;
        {
            MainWindow w;
            w.openDataFiles({QFileInfo(bad)}, false);
            QVERIFY(!w.activeGrdView());
        }
        if (english)
            QCoreApplication::removeTranslator(&translator);
        QCOMPARE(said.messages, QStringList{message.arg(bad)});
        QCOMPARE(readAll(bad), before);
        // The bad file is still alone in the folder, so no processed folder was created before the
        // refusal.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"N.grd"});
    }
};

MIRDALE_TEST(TestOpenReasons)
#include "tst_openreasons.moc"
