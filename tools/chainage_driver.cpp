// Drives the running main window through a merge and a split of generated
// lines for the end-to-end run under a private X display: two lines of a slab
// are merged with the merge dialog, the merged file is opened with an anomaly
// in each half, and the anomaly list, the workbook, the CSV and the KML are
// compared with the distance ruler; then the merged file is split in two with
// the split dialog. Chainages and positions are printed, the screen is shot.
//
// usage: mirdale_e2e_chainage WORKDIR SHOTDIR
#include "DriverSupport.h"
#include "core/Exception.h"
#include "core/RadarHeader.h"
#include "document/GRDView.h"
#include "platform/Prompt.h"
#include "shell/MainWindow.h"
#include "support/ProfileWriter.h"
#include "support/XlsxReader.h"
#include "views/QWaveView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QQueue>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextCodec>
#include <cstdio>

using namespace driver;

namespace {
QQueue<QVariant> g_files; // answers to file dialogs, in order

PegRange pegOf(const QString &path)
{
    RadarHeader h;
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && h.read(&f) ? h.pegRange() : PegRange{};
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString statusText(GRDView *doc)
{
    const auto *l = doc->findChild<QLabel *>(QStringLiteral("label_statusscanindex"));
    return l ? l->text() : QString();
}

// A line of the slab: 332 traces 0.8489 cm apart, chainage K0+000..K0+002.81.
ProfileWriter slabLine(quint32 seed, const QList<Diffractor> &targets)
{
    ProfileWriter w(512, 332);
    w.header().setTimeWnd(10.f);
    w.header().setScanInter(0.8489f);
    w.header().setPegRange(0, 0.f, 0, 2.81f, 1);
    w.header().setHorRulerUnit(8);
    w.noise(300, seed).reflector({40, 0, 12000}).reflector({300, 0.01, 6000});
    for (const Diffractor &t : targets)
        w.diffractor(t);
    return w;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString work;
    if (!driver::setUp(argc, argv, &work))
        return 2;

    const QString a = work + QStringLiteral("/slab-1.grd"), b = work + QStringLiteral("/slab-2.grd");
    slabLine(1, {{115, 180, 14000}}).write(a);
    slabLine(2, {{260, 180, 14000}}).write(b); // trace 592 of the merged file

    answerPromptsWithOk([](const prompt::Request &) { return nextFileAnswer(g_files); });

    MainWindow mw;
    mw.show();
    pause(1500);

    // Merge: the two lines, one after the other.
    onNextModal([&](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("lineEdit_outpath"))->setText(work);
        d->findChild<QLineEdit *>(QStringLiteral("lineEdit_filename"))->setText(QStringLiteral("merged"));
        g_files << QStringList{a, b};
        click(d, "pushButton_add");
        pause(300);
        click(d, "pushButton_merge");
        pause(1000);
        shot(QStringLiteral("chainage-merge.png"));
        d->reject();
    });
    mw.mergeFiles();
    const QString merged = work + QStringLiteral("/merged.grd");
    const PegRange m = pegOf(merged);
    std::printf("merged chainage %.4f..%.4f m\n", m.beginMetres(), m.endMetres());
    // Fixes on the first line's traces only: the second half has no position.
    QVector<IdxPoint> track = straightTrack(664);
    for (int i = 332; i < track.size(); ++i)
        track[i].status = 0;
    writeIdxFile(work + QStringLiteral("/merged.idx"), track);

    GRDView *doc = mw.openGrdView({QFileInfo(merged)}, QStringLiteral("merged"), false);
    if (!doc)
        return 1;
    pause(2000);
    // Anomalies around the two targets: traces 100..131 and 577..608.
    for (int left : {100, 577}) {
        auto *e = new Exception(QRectF(left, 150, 31, 70));
        e->setTypeName(QStringLiteral("空洞"));
        doc->addExc(e, 0);
    }
    doc->repaintViews();
    const double cm = double(doc->waveView(0)->scanInter());
    for (int j = 0; j < doc->excCount(0); ++j) {
        Exception *e = doc->exc(j, 0);
        int bk = 0, ek = 0;
        float bm = 0, em = 0;
        e->beginPeg(&bk, &bm);
        e->endPeg(&ek, &em);
        const QRectF r = e->rect();
        std::printf("anomaly %d: ruler %.2f..%.2f m, chainage %d+%.2f..%d+%.2f, length %.2f m, lon %.8f lat %.8f\n",
                    j + 1, cm * r.left() / 100, cm * r.right() / 100, bk, double(bm), ek, double(em),
                    std::abs((ek * 1000.0 + em) - (bk * 1000.0 + bm)), e->lon(), e->lat());
    }
    // The mouse over the second anomaly's left edge.
    emit doc->waveView(0)->mouseMoveScanViewDib(577, 180);
    std::printf("status at trace 578: %s\n", qPrintable(statusText(doc)));
    std::fflush(stdout);
    shot(QStringLiteral("chainage-distance-ruler.png"));

    onNextModal([](QDialog *d) {
        shot(QStringLiteral("chainage-anomaly-list.png"));
        if (auto *t = d->findChild<QTableWidget *>())
            for (int row = 0; row < t->rowCount(); ++row) {
                QStringList cells;
                for (int col = 0; col < t->columnCount(); ++col)
                    cells << (t->item(row, col) ? t->item(row, col)->text() : QString());
                std::printf("list row %d: %s\n", row + 1, qPrintable(cells.join(QStringLiteral(" | "))));
            }
        std::fflush(stdout);
        d->reject();
    });
    mw.execExceptioListDialog(doc, {QStringLiteral("merged")});

    // Exports: the workbook, the CSV and the KML.
    const QString out = work + QStringLiteral("/out");
    QDir().mkpath(out);
    g_files << out + QStringLiteral("/merged-异常报表.xlsx");
    doc->exportExcReportForms({QStringLiteral("merged")});
    XlsxReader x;
    if (x.load(out + QStringLiteral("/merged-异常报表.xlsx")))
        for (int row = 3; row <= x.lastRow(); ++row)
            std::printf("workbook row %d: %s %s length %.2f lon %.8f\n", row - 2, qPrintable(x.text(row, 5)),
                        qPrintable(x.text(row, 6)), x.value(row, 9).toDouble(), x.value(row, 10).toDouble());
    g_files << out + QStringLiteral("/merged.csv");
    doc->exportExcCoor({QStringLiteral("merged")});
    std::printf("csv: %s", qPrintable(QTextCodec::codecForName("GB18030")->toUnicode(
                               fileBytes(out + QStringLiteral("/merged.csv")))));
    g_files << out + QStringLiteral("/merged.kml");
    doc->exportExcKml({QStringLiteral("merged")});
    const QString kml = QString::fromUtf8(fileBytes(out + QStringLiteral("/merged.kml")));
    std::printf("kml placemarks: %d\n", int(kml.count(QStringLiteral("<Placemark>"))));
    std::fflush(stdout);

    doc->setHorRulerUnit(9);
    doc->repaintViews();
    emit doc->waveView(0)->mouseMoveScanViewDib(663, 180);
    std::printf("status at the last trace: %s\n", qPrintable(statusText(doc)));
    std::printf("chainage of the last trace: %.4f m\n", doc->pegAtScan(663, 0));
    shot(QStringLiteral("chainage-chainage-ruler.png"));

    // Split: the merged file in two equal pieces.
    onNextModal([&](QDialog *d) {
        g_files << merged;
        click(d, "pushButton_browsein");
        pause(300);
        d->findChild<QLineEdit *>(QStringLiteral("lineEdit_outpath"))->setText(work + QStringLiteral("/pieces"));
        d->findChild<QSpinBox *>(QStringLiteral("spinBox_filenum"))->setValue(2);
        pause(300);
        click(d, "pushButton_splitebyscan");
        pause(1000);
        shot(QStringLiteral("chainage-split.png"));
        d->reject();
    });
    mw.splitFile();
    for (int i = 1; i <= 2; ++i) {
        const PegRange p = pegOf(work + QStringLiteral("/pieces/merged-%1.grd").arg(i));
        std::printf("piece %d chainage %.4f..%.4f m\n", i, p.beginMetres(), p.endMetres());
    }
    std::printf("done\n");
    std::fflush(stdout);
    return app.exec();
}
