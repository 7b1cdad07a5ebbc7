/*
 * Drives WaveVelocityDialog through its methods and named child widgets, against a profile written
 * afresh for each run. The dialog tests take a document and its layer from profile(), open the
 * dialog on the document, change segments and compare the dialog's own list with the layer's. An
 * Answers object on the stack replies to the prompts, so it has to exist before the first step
 * that may raise one. The rule behind these tests is that layer and document stay as they were
 * until Confirm succeeds. The last test checks the number parser alone, without a dialog.
 */
#include "support/TestRegistry.h"

#include "core/Layer.h"
#include "document/DocTestSupport.h"
#include "interpretation/WaveVelocityDialog.h"
#include "reports/ReportTestSupport.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

using namespace doctest;

namespace {
// Keeps the text of each prompt and replies at once, so no modal box holds up a test. The lambda
// captures this, so an Answers must stay where it was built. handler is the last member because it
// uses the two above it, and members are initialised in order.
struct Answers {
    QStringList texts;
    QMessageBox::StandardButton question = QMessageBox::Yes;
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        texts << r.text;
        // question is read when the prompt comes, so a test can change its answer between two
        // clicks. Prompts that are not questions get Ok.
        return prompt::Reply{true, int(r.kind == prompt::Kind::Question ? question : QMessageBox::Ok)};
    }};
};

LayerSegment seg(int begin, int end, double v)
{
    LayerSegment s;
    s.beginScan = begin;
    s.endScan = end;
    s.velocity = v;
    return s;
}

// Drops the velocities, so a test can compare the scan ranges alone as plain pairs.
QList<QPair<int, int>> ranges(const QList<LayerSegment> &segs)
{
    QList<QPair<int, int>> out;
    for (const LayerSegment &s : segs)
        out.append({s.beginScan, s.endScan});
    return out;
}

// The lookup needs both the object name and the widget type to match. The assertion stops a debug
// build at a renamed or retyped widget rather than at a later null pointer.
template <typename T> T *child(QWidget *d, const char *name)
{
    T *c = d->findChild<T *>(QLatin1String(name));
    Q_ASSERT(c);
    return c;
}
} // namespace

class TestWaveVelocity : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Gives each profile a folder of its own (1, 2, ...), since m_dir is shared by all tests of
    // the class.
    int m_profiles = 0;

    // 1000 traces over K0+000..K0+100 with a selected layer of 1000 points.
    std::unique_ptr<GRDView> profile(Layer **out)
    {
        const QString dir = m_dir.filePath(QString::number(++m_profiles));
        QDir().mkpath(dir);
        ProfileWriter w(512, 1000);
        // The header and, below, the layer get the same range, so trace numbers and layer points
        // stand for the same chainages.
        w.header().setPegRange(0, 0.f, 0, 100.f, 10);
        auto doc = openDoc(writeProfile(dir, {QStringLiteral("A")}, w));
        Layer *layer = reporttest::addThickLayer(doc.get(), QStringLiteral("第1层"), 1000, [](int) { return 150; });
        layer->setPegRange(0, 0.f, 0, 100.f, 10);
        *out = layer;
        return doc;
    }

private slots:
    // The rows are tried on a list that already holds 380..400 at 0.2, with a whole velocity of
    // 0.1. An accepted row has an empty message, a refused one the full text of its prompt.
    void insertRules_data()
    {
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<double>("velocity");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        // Begin lies after end. The dialog accepts this and stores 200..300, which insertRules
        // checks with qMin and qMax.
        QTest::newRow("swapped") << 300 << 200 << 0.12 << true << QString();
        // Scan 400 ends the existing segment and begins this one; one shared end point does not
        // count as overlap.
        QTest::newRow("shared end point") << 400 << 500 << 0.12 << true << QString();
        // Neither 350 nor 700 lies inside 380..400, so a test of the new end points alone would
        // miss this overlap.
        QTest::newRow("enclosing") << 350 << 700 << 0.12 << false << QStringLiteral("插入桩号范围重叠，请重新输入！");
        // The range is free; only the velocity, equal to the whole 0.1, causes the refusal.
        QTest::newRow("equal to whole") << 600 << 700 << 0.1 << false
                                        << QStringLiteral("插入的设计值与总设计值相同，请重新输入！");
        QTest::newRow("one point") << 600 << 600 << 0.12 << false
                                   << QStringLiteral("插入起始桩号和终止桩号相同，请重新输入！");
        // The layer has points 0..999, so an end of 1000 is one past the last.
        QTest::newRow("outside") << 900 << 1000 << 0.12 << false
                                 << QStringLiteral("插入桩号范围在总桩号范围之外，请重新输入！");
    }
    void insertRules()
    {
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(double, velocity);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        Layer *layer = nullptr;
        auto doc = profile(&layer);
        WaveVelocityDialog d(doc.get());
        d.setWaveVelocity(0.1);
        Answers answers;
        // This first segment is what the refused rows leave behind, hence the size of 1 below.
        QVERIFY(d.insertSeg(seg(380, 400, 0.2)));
        QCOMPARE(d.insertSeg(seg(begin, end, velocity)), accepted);
        if (accepted) {
            QCOMPARE(answers.texts, QStringList());
            QVERIFY(ranges(d.velocitySegs()).contains({qMin(begin, end), qMax(begin, end)}));
            const QList<LayerSegment> segs = d.velocitySegs();
            // Insertion has to keep the order: the swapped row adds 200..300 when 380..400 is
            // already in the list.
            QVERIFY(std::is_sorted(segs.begin(), segs.end(), segmentLessThan));
        } else {
            QCOMPARE(answers.texts, QStringList{message});
            QCOMPARE(d.velocitySegs().size(), 1);
        }
        // Nothing reaches the layer before Confirm.
        QVERIFY(layer->velocitySegments().isEmpty());
    }

    void insertFromChainageBoxes()
    {
        Layer *layer = nullptr;
        auto doc = profile(&layer);
        WaveVelocityDialog d(doc.get());
        d.setWaveVelocity(0.1);
        d.show();
        QVERIFY(!d.isSegPanelVisible());
        QCOMPARE(child<QPushButton>(&d, "pushButton_seg")->text(), QStringLiteral("分段波速"));
        child<QDoubleSpinBox>(&d, "doubleSpinBox_beginpegadd2")->setValue(20);
        child<QDoubleSpinBox>(&d, "doubleSpinBox_endpegadd2")->setValue(40);
        child<QDoubleSpinBox>(&d, "doubleSpinBox_segvelocity")->setValue(0.125);
        child<QPushButton>(&d, "pushButton_insert")->click();
        auto *t = child<QTableWidget>(&d, "tableWidget");
        QCOMPARE(t->rowCount(), 1);
        // 20 m is 20 / 100 * 999 = 199.8 steps from the start, so trace 200 is taken, and 40 m
        // gives 399.6, so trace 400. Trace 200 itself lies at 200 * 100 / 999 = 20.02 m, which is
        // why the table does not show the 20 that was typed.
        QCOMPARE(ranges(d.velocitySegs()), (QList<QPair<int, int>>{{layer->indexAtPeg(20), layer->indexAtPeg(40)}}));
        QCOMPARE(t->item(0, 2)->text(), QStringLiteral("0.125"));
        // The trace nearest 20 m, 100 / 999 m apart.
        QCOMPARE(t->item(0, 0)->text(), QStringLiteral("K0+020.02"));
        // The next segment begins at the profile end.
        QCOMPARE(child<QDoubleSpinBox>(&d, "doubleSpinBox_beginpegadd2")->value(), 100.0);
    }

    void cellEditsAndDeleteWorkOnTheCopy()
    {
        Layer *layer = nullptr;
        auto doc = profile(&layer);
        // Set before the dialog is built: with segments present the panel opens by itself, while
        // insertFromChainageBoxes starts without any and finds it hidden.
        layer->setVelocitySegments({seg(100, 200, 0.12), seg(300, 400, 0.5)});
        WaveVelocityDialog d(doc.get());
        d.setWaveVelocity(0.1);
        d.show();
        QVERIFY(d.isSegPanelVisible());
        QCOMPARE(child<QPushButton>(&d, "pushButton_seg")->text(), QStringLiteral("︾"));
        auto *t = child<QTableWidget>(&d, "tableWidget");
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(t->item(0, 2)->text(), QStringLiteral("0.12"));
        QCOMPARE(t->item(1, 2)->text(), QStringLiteral("0.1")); // out of range: the whole velocity

        // setText on an item raises the table's change signal just as typing does. A refused value
        // puts the earlier text back in the cell.
        t->item(0, 2)->setText(QStringLiteral("0.35"));
        QCOMPARE(t->item(0, 2)->text(), QStringLiteral("0.12"));
        t->item(0, 2)->setText(QStringLiteral("abc"));
        QCOMPARE(t->item(0, 2)->text(), QStringLiteral("0.12"));
        // An accepted edit goes to the dialog's list only: 0.15 there, still 0.12 in the layer.
        t->item(0, 2)->setText(QStringLiteral("0.15"));
        QCOMPARE(d.velocitySegs().at(0).velocity, 0.15);
        QCOMPARE(layer->velocitySegments().at(0).velocity, 0.12);

        // Select all by the column header; delete answered No keeps all.
        auto *del = child<QPushButton>(&d, "pushButton_delete");
        QVERIFY(!del->isEnabled());
        // Emitting the header's signal runs its slots without a mouse click at a computed
        // position. Delete is disabled until rows are selected.
        emit t->horizontalHeader()->sectionClicked(3);
        QVERIFY(del->isEnabled());
        Answers answers;
        const QString deleteSegments = QStringLiteral("确认删除分段?");
        // The same Answers serves both clicks and its texts add up: one prompt after No, two after
        // Yes.
        answers.question = QMessageBox::No;
        del->click();
        QCOMPARE(answers.texts, QStringList{deleteSegments});
        QCOMPARE(d.velocitySegs().size(), 2);
        answers.question = QMessageBox::Yes;
        del->click();
        QCOMPARE(answers.texts, (QStringList{deleteSegments, deleteSegments}));
        QVERIFY(d.velocitySegs().isEmpty());
        QCOMPARE(layer->velocitySegments().size(), 2);

        // Closing without Confirm must lose both the edit to 0.15 and the deletion.
        d.reject();
        QCOMPARE(layer->velocitySegments().size(), 2);
        QCOMPARE(layer->velocitySegments().at(0).velocity, 0.12);
    }

    void confirmRefusesBeforeWriting()
    {
        Layer *layer = nullptr;
        auto doc = profile(&layer);
        // One segment over the whole profile at 0.12, the same as the whole velocity set below, is
        // the conflict that Confirm has to refuse.
        layer->setVelocitySegments({seg(0, 999, 0.12)});
        const float before = layer->velocityList().at(0)->value();
        WaveVelocityDialog d(doc.get());
        d.setWaveVelocity(0.12);
        d.show();
        // A second pending change: the refusal must also keep the document's end at 100.
        child<QDoubleSpinBox>(&d, "doubleSpinBox_endpegadd")->setValue(200);
        Answers answers;
        child<QPushButton>(&d, "pushButton_confirm")->click();
        QCOMPARE(answers.texts,
                 QStringList{QStringLiteral("K0+000~K0+100分段波速值与整体波速值相同，请重新输入！")});
        QVERIFY(d.isVisible());
        // Rejected is also the result a dialog starts with, so this shows only that it was not
        // accepted; isVisible shows that it is still open.
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(layer->velocityList().at(0)->value(), before);
        QCOMPARE(doc->pegRange().endPegAdd, 100.f);

        // A different whole velocity: range, velocity and segments are written.
        child<QDoubleSpinBox>(&d, "doubleSpinBox_velocity")->setValue(0.1);
        // Without this the text of the first refusal would still be in the list compared below.
        answers.texts.clear();
        child<QPushButton>(&d, "pushButton_confirm")->click();
        QCOMPARE(answers.texts, QStringList());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(doc->pegRange().endPegAdd, 200.f);
        QCOMPARE(layer->velocitySegments().size(), 1);
        // Point 500 lies in the segment 0..999, so it takes the segment's 0.12 and not the whole
        // 0.1. The literal is a float to match value().
        QCOMPARE(layer->velocityList().at(500)->value(), 0.12f);
    }

    // The rows are parsed with the bounds 0.0333 and 0.3 and at most 4 decimals.
    void parseDoubleInRange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "0.1234" << true;
        // The lower bound itself is accepted.
        QTest::newRow("bottom") << "0.0333" << true;
        QTest::newRow("too many decimals") << "0.12345" << false;
        QTest::newRow("above") << "0.35" << false;
        QTest::newRow("exponent") << "1e-1" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("text") << "abc" << false;
    }
    void parseDoubleInRange()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        // A start value outside the bounds, so an accepted row passes only if the function has
        // written its result.
        double v = -1;
        // The leading :: is needed because the test method of the same name hides the free
        // function inside the class.
        QCOMPARE(::parseDoubleInRange(text, 0.0333, 0.3, &v, 4), ok);
        if (ok)
            QCOMPARE(v, text.toDouble());
    }
};
MIRDALE_TEST(TestWaveVelocity)
#include "tst_wavevelocity.moc"
