#include "BatchTestSupport.h"
#include "document/DocTestSupport.h"
#include "shell/ShellTestSupport.h"
#include "support/TestRegistry.h"

#include "batch/FileHeadDialog.h"
#include "core/RadarHeader.h"
#include "shell/MainWindow.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

using namespace batchtest;

namespace {
struct Range {
    int from, to; // inclusive
};

// True when every byte that differs lies in one of the ranges or in the
// modification stamp, and at least one byte of each range differs.
bool changedOnly(const QByteArray &before, const QByteArray &after, const QList<Range> &ranges)
{
    if (before.size() != after.size())
        return false;
    QList<bool> hit;
    for (int i = 0; i < ranges.size(); ++i)
        hit << false;
    for (int i = 0; i < before.size(); ++i) {
        if (before[i] == after[i] || (i >= 36 && i <= 39))
            continue;
        bool inside = false;
        for (int r = 0; r < ranges.size(); ++r) {
            if (i >= ranges[r].from && i <= ranges[r].to) {
                inside = true;
                hit[r] = true;
            }
        }
        if (!inside) {
            qWarning("byte %d changed", i);
            return false;
        }
    }
    return !hit.contains(false);
}

template <typename T>
T *child(QDialog &d, const char *name)
{
    return d.findChild<T *>(name);
}
} // namespace

class TestFileHeadDialog : public QObject {
    Q_OBJECT
    TempSettings *settings = nullptr;
    MainWindow *window = nullptr;
    QTemporaryDir dir;
    QStringList paths;
    std::unique_ptr<GRDView> doc;

    QByteArray file(int c) const { return readAll(paths.at(c)); }

    // A two-channel profile of 1001 and 501 traces, written afresh.
    void open(int traces1 = 1001, int traces2 = 501)
    {
        doc.reset();
        paths.clear();
        QList<QFileInfo> files;
        const int counts[] = {traces1, traces2};
        for (int c = 0; c < 2; ++c) {
            ProfileWriter w(64, counts[c]);
            w.noise(300);
            paths << writeFile(QString("%1/ch%2.grd").arg(dir.path()).arg(c + 1), w);
            files << QFileInfo(paths.last());
        }
        doc = doctest::openDoc(files);
    }

private slots:
    void initTestCase()
    {
        settings = new TempSettings;
        window = new MainWindow;
    }
    void cleanupTestCase()
    {
        doc.reset();
        delete window;
        delete settings;
    }

    void shows()
    {
        open();
        FileHeadDialog d;
        d.setGrdView(doc.get());
        QCOMPARE(d.windowTitle(), QString("文件参数 - P"));
        QCOMPARE(child<QComboBox>(d, "comboBox_chan")->count(), 2);
        QCOMPARE(child<QComboBox>(d, "comboBox_chan")->itemText(1), QString("通道2"));
        QCOMPARE(child<QLineEdit>(d, "lineEdit_scans")->text(), QString("1001"));
        QCOMPARE(child<QLineEdit>(d, "lineEdit_freq")->text(), QString("400"));
        QCOMPARE(child<QLineEdit>(d, "lineEdit_dielconst")->text(), QString("6.25"));
        QCOMPARE(child<QLineEdit>(d, "lineEdit")->text(), QString("16")); // bits per sample
        child<QComboBox>(d, "comboBox_chan")->setCurrentIndex(1);
        QCOMPARE(child<QLineEdit>(d, "lineEdit_scans")->text(), QString("501"));
    }

    // Save writes what was edited and nothing else.
    void saveWritesEditedFieldsOnly_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("nothing") << "nothing";
        QTest::newRow("time window of channel 2") << "timewnd2";
        QTest::newRow("note") << "note";
        QTest::newRow("velocity") << "velocity";
        QTest::newRow("velocity of channel 2, channel 1 shown") << "velocity2";
        QTest::newRow("chainage") << "chainage";
    }
    void saveWritesEditedFieldsOnly()
    {
        QFETCH(QString, edit);
        open();
        const QByteArray before1 = file(0), before2 = file(1);
        window->setWaveVelocity(0.1);
        Answers ans;
        FileHeadDialog d;
        d.setGrdView(doc.get());
        auto *chan = child<QComboBox>(d, "comboBox_chan");
        if (edit == "timewnd2") {
            chan->setCurrentIndex(1);
            child<QDoubleSpinBox>(d, "doubleSpinBox_timewnd")->setValue(80);
        } else if (edit == "note") {
            child<QTextEdit>(d, "textEdit_explain")->setPlainText("隧道左线");
        } else if (edit == "velocity") {
            child<QDoubleSpinBox>(d, "doubleSpinBox_velocity")->setValue(0.15);
            QCOMPARE(child<QLineEdit>(d, "lineEdit_dielconst")->text(), QString("4.0"));
        } else if (edit == "velocity2") {
            chan->setCurrentIndex(1);
            child<QDoubleSpinBox>(d, "doubleSpinBox_velocity")->setValue(0.15);
            chan->setCurrentIndex(0);
        } else if (edit == "chainage") {
            child<QSpinBox>(d, "spinBox_beginpeg")->setValue(0);
            child<QSpinBox>(d, "spinBox_endpeg")->setValue(0);
            child<QDoubleSpinBox>(d, "doubleSpinBox_endpegadd")->setValue(100);
        }
        child<QPushButton>(d, "pushButton_save")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(ans.messages.isEmpty());

        const QByteArray after1 = file(0), after2 = file(1);
        RadarHeader h1, h2;
        memcpy(h1.data(), after1.constData(), 1024);
        memcpy(h2.data(), after2.constData(), 1024);
        if (edit == "nothing") {
            QCOMPARE(after1, before1);
            QCOMPARE(after2, before2);
        } else if (edit == "timewnd2") {
            QCOMPARE(after1, before1);
            QVERIFY(changedOnly(before2, after2, {{26, 29}}));
            QCOMPARE(h2.timeWnd(), 80.f);
        } else if (edit == "note") {
            QVERIFY(changedOnly(before1, after1, {{600, 607}, {861, 861}}));
            QCOMPARE(after2, before2);
            QCOMPARE(h1.explain(), QString("隧道左线"));
        } else if (edit == "velocity") {
            QVERIFY(changedOnly(before1, after1, {{54, 57}}));
            QCOMPARE(after2, before2);
            QVERIFY(qAbs(h1.dielConst() - 4.f) < 1e-4f);
            QCOMPARE(window->waveVelocity(), 0.15);
        } else if (edit == "velocity2") {
            QCOMPARE(after1, before1);
            QVERIFY(changedOnly(before2, after2, {{54, 57}}));
            QCOMPARE(window->waveVelocity(), 0.1);
        } else if (edit == "chainage") {
            for (const RadarHeader *h : {&h1, &h2}) {
                QCOMPARE(h->pegRange().beginPeg, 0);
                QCOMPARE(h->pegRange().endPegAdd, 100.f);
                QCOMPARE(h->horRulerUnit(), 9);
            }
            QCOMPARE(h1.scanInter(), 10.f);
            QCOMPARE(h2.scanInter(), 20.f);
            QVERIFY(changedOnly(before1, after1, {{18, 21}, {980, 999}, {860, 860}}));
            QVERIFY(changedOnly(before2, after2, {{18, 21}, {980, 999}, {860, 860}}));
        }
    }

    void chainageCheckUsesFirstChannel()
    {
        open(11, 30);
        const QByteArray before1 = file(0), before2 = file(1);
        Answers ans;
        FileHeadDialog d;
        d.setGrdView(doc.get());
        child<QSpinBox>(d, "spinBox_beginpeg")->setValue(0);
        child<QSpinBox>(d, "spinBox_endpeg")->setValue(0);
        child<QDoubleSpinBox>(d, "doubleSpinBox_endpegadd")->setValue(110.01);
        child<QPushButton>(d, "pushButton_save")->click();
        QCOMPARE(ans.messages, QStringList{"桩号输入不合理，请重新输入！"});
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(file(0), before1);
        QCOMPARE(file(1), before2);
        child<QDoubleSpinBox>(d, "doubleSpinBox_endpegadd")->setValue(110);
        child<QPushButton>(d, "pushButton_save")->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(doc->header(0)->scanInter(), 1100.f);
        QCOMPARE(doc->header(1)->scanInter(), float(110.0 * 100 / 29));
    }

    void chainageTypes()
    {
        open();
        *window->pegTypes() = QStringList{"K"};
        const QByteArray before1 = file(0);
        Answers ans;
        {
            FileHeadDialog d;
            d.setGrdView(doc.get());
            auto *combo = child<QComboBox>(d, "comboBox_pegtype");
            auto *del = child<QPushButton>(d, "pushButton_delpeg");
            QCOMPARE(combo->count(), 2);
            QVERIFY(!del->isEnabled());
            auto enter = [&](const QString &t) {
                combo->setCurrentIndex(combo->count() - 1);
                QVERIFY(combo->isEditable());
                combo->lineEdit()->setText(t);
                QTest::keyClick(combo, Qt::Key_Return);
            };
            enter("");
            enter("DK");
            QCOMPARE(*window->pegTypes(), (QStringList{"K", "DK"}));
            QVERIFY(del->isEnabled());
            QCOMPARE(child<QLabel>(d, "label_beginpeg")->text(), QString("DK"));
            enter("dk");
            enter("ABCD");
            QCOMPARE(*window->pegTypes(), (QStringList{"K", "DK"}));
            QCOMPARE(ans.messages, (QStringList{"桩号类型不能为空！", "该桩号类型已存在!", "桩号类型不能超过3个字节!"}));
            child<QPushButton>(d, "pushButton_cancel")->click();
        }
        QCOMPARE(file(0), before1);
        QCOMPARE(*window->pegTypes(), (QStringList{"K", "DK"}));

        FileHeadDialog d;
        d.setGrdView(doc.get());
        auto *combo = child<QComboBox>(d, "comboBox_pegtype");
        combo->setCurrentIndex(combo->findText("DK"));
        child<QPushButton>(d, "pushButton_save")->click();
        QVERIFY(changedOnly(before1, file(0), {{74, 75}}));
        QCOMPARE(doc->header(1)->pegType(), QString("DK"));
        QCOMPARE(file(1).mid(74, 4), QByteArray("DK\0\0", 4));

        FileHeadDialog d2;
        d2.setGrdView(doc.get());
        auto *combo2 = child<QComboBox>(d2, "comboBox_pegtype");
        combo2->setCurrentIndex(combo2->findText("DK"));
        child<QPushButton>(d2, "pushButton_delpeg")->click();
        QCOMPARE(*window->pegTypes(), QStringList{"K"});
        QVERIFY(!child<QPushButton>(d2, "pushButton_delpeg")->isEnabled());
    }

    void longNoteRefused()
    {
        open();
        const QByteArray before1 = file(0);
        Answers ans;
        FileHeadDialog d;
        d.setGrdView(doc.get());
        child<QTextEdit>(d, "textEdit_explain")->setPlainText(QString(128, QChar(0x96a7)));
        child<QPushButton>(d, "pushButton_save")->click();
        QCOMPARE(ans.messages, QStringList{"文件说明不能超过255个字节！"});
        QCOMPARE(file(0), before1);
        child<QTextEdit>(d, "textEdit_explain")->setPlainText(QString(127, QChar(0x96a7)));
        child<QPushButton>(d, "pushButton_save")->click();
        QCOMPARE(doc->header(0)->explain(), QString(127, QChar(0x96a7)));
        QCOMPARE(quint8(file(0).at(861)), quint8(254));
    }
};

MIRDALE_TEST(TestFileHeadDialog)
#include "tst_fileheaddialog.moc"
