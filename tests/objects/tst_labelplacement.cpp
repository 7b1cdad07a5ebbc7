// Titles of anomalies stay whole inside the plot and clear of each other.
#include "support/PaintRecorder.h"
#include "support/TestRegistry.h"

#include "core/DrawParam.h"
#include "core/Exception.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtTest>

namespace {
DrawParam plot()
{
    DrawParam dp;
    dp.setOrigin(40, 20);
    dp.setTraceWidth(1.f);
    dp.setSampleHeight(1.f);
    dp.setBeginScan(0);
    dp.setEndScan(1000);
    dp.setXRange(40, 640);
    dp.setYRange(20, 420);
    return dp;
}

bool inside(const QRectF &box, const DrawParam &dp)
{
    return box.left() >= dp.xLeft() && box.right() <= dp.xRight() && box.top() >= dp.yTop()
           && box.bottom() <= dp.yBottom();
}

// Paints the anomalies in order with one shared list of title boxes.
QVector<QRectF> paintAll(const QList<Exception *> &excs, const DrawParam &dp, QList<PaintOp> *texts = nullptr)
{
    PaintRecorder dev(800, 500);
    QVector<QRectF> labels;
    {
        QPainter p(&dev);
        for (Exception *e : excs)
            e->paint(&p, dp, &labels);
    }
    if (texts)
        *texts = dev.ops(PaintOp::Text);
    return labels;
}
} // namespace

class TestLabelPlacement : public QObject {
    Q_OBJECT
private slots:
    // A box at either edge keeps its whole title in view.
    void edgesKeepTheWholeTitle_data()
    {
        QTest::addColumn<QRectF>("outline");
        QTest::newRow("left edge") << QRectF(-3, 100, 6, 30);
        QTest::newRow("right edge") << QRectF(596, 100, 6, 30);
        QTest::newRow("bottom edge") << QRectF(300, 380, 20, 19);
        QTest::newRow("above the window") << QRectF(300, -200, 20, 10);
    }
    void edgesKeepTheWholeTitle()
    {
        QFETCH(QRectF, outline);
        Exception e(outline);
        e.setShape(int(0x80000001u));
        e.setTypeName(QStringLiteral("Pipeline"));
        QList<PaintOp> texts;
        const QVector<QRectF> boxes = paintAll({&e}, plot(), &texts);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(inside(boxes[0], plot()), qPrintable(QString("%1,%2 %3x%4").arg(boxes[0].x()).arg(boxes[0].y())
                                                          .arg(boxes[0].width()).arg(boxes[0].height())));
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts[0].text, QString("Pipeline"));
        QVERIFY(qAbs(texts[0].textPos.x() - boxes[0].x()) < 1.0);
        QVERIFY(texts[0].textPos.y() > boxes[0].top() && texts[0].textPos.y() <= boxes[0].bottom());
    }

    // Detections side by side: the titles stack instead of overlapping.
    void neighboursStandApart()
    {
        QList<Exception *> row;
        for (int i = 0; i < 4; ++i) {
            auto *e = new Exception(QRectF(100 + 12 * i, 150, 10, 40));
            e->setShape(int(0x80000001u));
            e->setTypeName(QStringLiteral("Pipeline"));
            row << e;
        }
        const QVector<QRectF> boxes = paintAll(row, plot());
        QCOMPARE(boxes.size(), 4);
        for (int i = 0; i < boxes.size(); ++i) {
            QVERIFY(inside(boxes[i], plot()));
            for (int j = 0; j < i; ++j)
                QVERIFY2(!boxes[i].intersects(boxes[j]), qPrintable(QString("%1 and %2").arg(i).arg(j)));
        }
        // The first keeps its place under its box; far apart ones are not moved.
        Exception alone(QRectF(500, 150, 10, 40));
        alone.setTypeName(QStringLiteral("Void"));
        row.prepend(&alone);
        const QVector<QRectF> again = paintAll(row, plot());
        QCOMPARE(again.mid(1), boxes);
        row.removeFirst();
        qDeleteAll(row);
    }

    // Near the bottom there is no room below: the title goes above the one in its way.
    void noRoomBelowGoesAbove()
    {
        const QRectF first(100, 392, 60, 20);
        const QVector<QRectF> taken{first};
        const QRectF box = Explain::placeApart(QRectF(110, 395, 60, 20), taken, 20, 420);
        QVERIFY(!box.intersects(first));
        QVERIFY(box.bottom() < first.top());
        // No free place at all: the first choice stays.
        const QVector<QRectF> full{QRectF(0, 0, 200, 500)};
        QCOMPARE(Explain::placeApart(QRectF(110, 395, 60, 20), full, 20, 420), QRectF(110, 395, 60, 20));
    }
};

MIRDALE_TEST(TestLabelPlacement)
#include "tst_labelplacement.moc"
