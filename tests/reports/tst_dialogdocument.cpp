/*
 * Checks that dialogs bound to a GRDView drop it when it closes and take the next document as a
 * new one, even at the same address. Profiles are written to temporary folders and opened through
 * DocSlot, which splits a document's end into close, when the dialog must let go, and destroy,
 * when the object itself ends. One test follows the image export dialog from one profile to the
 * next and on through a real export. The other puts eight kinds of dialog through the same steps,
 * each wrapped by bind in a BoundDialog so that the test body need not know the kind.
 */
#include "batch/FileHeadDialog.h"
#include "core/Exception.h"
#include "document/DocTestSupport.h"
#include "engine/FileProcessThread.h"
#include "engine/ProfileImageExport.h"
#include "engine/ProfileSnapshot.h"
#include "interpretation/ExcInfoDialog.h"
#include "interpretation/ExceptioListDialog.h"
#include "interpretation/RefLineDialog.h"
#include "interpretation/RulerPropDialog.h"
#include "processing/FilterDialog.h"
#include "reports/ExportAmplitudeDialog.h"
#include "reports/ExportImageDialog.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <new>

using namespace doctest;

namespace {
// Gives null when no descendant has both that object name and type T. Callers use the result
// unchecked, so the names here must match the dialogs' widgets.
template <typename T> T *child(QObject *o, const char *name) { return o->findChild<T *>(QString::fromLatin1(name)); }

// The trace count is what the dialogs later show as the last scan, so tests give each profile its
// own count to tell them apart.
QList<QFileInfo> writeChannel(const QString &dir, const QString &name, int traces)
{
    QDir().mkpath(dir);
    ProfileWriter w(64, traces);
    w.header().setScanInter(2.f);
    w.noise(2000);
    return writeProfile(dir, {name}, w);
}

// Profiles opened one at a time. With sameAddress every document is built in
// the storage of the one closed before it, as an allocator may well do.
class DocSlot {
public:
    explicit DocSlot(bool sameAddress) : m_same(sameAddress) {}
    // The document must end before its storage is released, since with sameAddress it lives inside
    // m_mem. Otherwise m_mem is still null and the release does nothing.
    ~DocSlot()
    {
        destroy();
        ::operator delete(m_mem);
    }
    // Ends the previous document first, so a pointer from an earlier call dangles afterwards. The
    // slot keeps ownership of the one returned.
    GRDView *open(const QList<QFileInfo> &files, const QString &name)
    {
        destroy();
        if (m_same) {
            // Allocated once and kept for the slot's whole life, which is what guarantees the same
            // address for each later document.
            if (!m_mem)
                m_mem = ::operator new(sizeof(GRDView));
            m_doc = new (m_mem) GRDView;
        } else {
            m_doc = new GRDView;
        }
        m_doc->resize(1200, 700);
        m_doc->show();
        m_doc->openFiles(files, name);
        m_doc->fillAllView();
        return m_doc;
    }
    GRDView *doc() const { return m_doc; }
    // Closes the document as its window does; it is destroyed later.
    void close()
    {
        if (m_doc)
            m_doc->close();
    }
    void destroy()
    {
        if (!m_doc)
            return;
        // A document built by placement new is ended by its destructor alone: delete would also
        // free m_mem, which the next open builds in again.
        if (m_same)
            m_doc->~GRDView();
        else
            delete m_doc;
        m_doc = nullptr;
    }

private:
    bool m_same;
    void *m_mem = nullptr;
    GRDView *m_doc = nullptr;
};

// A dialog bound to a document, what it holds of it, and a use of the dialog
// that would reach the document if it still held it.
struct BoundDialog {
    // Turns null when the dialog is destroyed. The two functions capture the bare dialog pointer,
    // so they may be called only while this is set.
    QPointer<QDialog> dialog;
    std::function<GRDView *()> held;
    std::function<void()> use;
};
} // namespace

// Dialogs that outlive their profile: once it closes they hold nothing of it,
// and the next profile is a new one even at the old address.
class TestDialogDocument : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void imageExportFollowsTheNextProfile_data()
    {
        QTest::addColumn<bool>("sameAddress");
        QTest::newRow("same address") << true;
        QTest::newRow("new allocation") << false;
    }
    void imageExportFollowsTheNextProfile()
    {
        QFETCH(bool, sameAddress);
        QTemporaryDir dir;
        const QString dirA = dir.filePath("A"), dirB = dir.filePath("B");
        const QList<QFileInfo> filesA = writeChannel(dirA, "a", 1500);
        const QList<QFileInfo> filesB = writeChannel(dirB, "b", 5000);

        DocSlot slot(sameAddress);
        GRDView *a = slot.open(filesA, "a");
        // Kept as a plain address, because it is compared after the document it belonged to is
        // gone.
        const void *addressA = a;
        ExportImageDialog d;
        d.setGrdView(a);
        QCOMPARE(child<QSpinBox>(&d, "spinBox_endscanindex")->value(), 1500);
        // An edit by hand, so that a name carried over from the first profile would show up below
        // instead of "b".
        child<QLineEdit>(&d, "lineEdit_basename")->setText("a-edited");

        slot.close();
        QCOMPARE(d.grdView(), nullptr);
        slot.destroy();
        GRDView *b = slot.open(filesB, "b");
        // Proves that the row really tests a reused address, where comparing pointers cannot tell
        // the two documents apart.
        if (sameAddress)
            QCOMPARE(static_cast<const void *>(b), addressA);

        d.setGrdView(b);
        QCOMPARE(d.windowTitle(), QString::fromUtf8("导出图像 - b"));
        QCOMPARE(child<QLineEdit>(&d, "lineEdit_basename")->text(), QString("b"));
        const QString folder = dirB + QString::fromUtf8("/b-图形图像");
        QCOMPARE(child<QLineEdit>(&d, "lineEdit_path")->text(), folder);
        QCOMPARE(child<QSpinBox>(&d, "spinBox_begscanindex")->value(), 1);
        QCOMPARE(child<QSpinBox>(&d, "spinBox_endscanindex")->maximum(), 5000);
        QCOMPARE(child<QSpinBox>(&d, "spinBox_endscanindex")->value(), 5000);

        const QList<QProcessParam *> steps = d.processParams(b->profileSnapshot(false));
        QCOMPARE(steps.size(), 1);
        QCOMPARE(steps[0]->filePath(), filesB[0].filePath());
        const auto *block = steps[0]->paramAs<ExportImageParam>();
        // The dialog counts scans from 1 and the parameters from 0 with the end included: 1 to
        // 5000 becomes 0 to 4999.
        QCOMPARE(block->begScan, 0);
        QCOMPARE(block->endScan, 4999);
        QCOMPARE(block->scansPerImage, 2000);

        auto *t = new FileProcessThread;
        t->setJobKind(JobKind::ExportImage);
        t->setProcessParams(steps);
        t->start();
        // A QThread must not be deleted while it runs. If the wait of two minutes fails, QVERIFY
        // leaves the test before the delete.
        QVERIFY(t->wait(120000));
        delete t;
        const QDir out(folder + QString::fromUtf8("/b-导出剖面"));
        // 5000 scans at 2000 an image need three images, hence three files.
        QCOMPARE(out.entryList(QDir::Files, QDir::Name), (QStringList{"b-1.jpg", "b-2.jpg", "b-3.jpg"}));
        QVERIFY(!QFileInfo::exists(dirA + QString::fromUtf8("/a-图形图像")));
    }

    void dialogLetsGoOfClosedProfile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("modal");
        const char *names[] = {"image export",        "amplitude export", "reference lines",   "anomaly list",
                               "anomaly information", "file parameters",  "processing (filter)", "ruler properties"};
        // k is the kind that bind switches on, so the names above must stay in the order of its
        // cases; 7 falls to the default.
        for (int k = 0; k < 8; ++k) {
            QTest::newRow(QByteArray(names[k]).append(", shown").constData()) << k << false;
            QTest::newRow(QByteArray(names[k]).append(", modal run").constData()) << k << true;
        }
    }
    void dialogLetsGoOfClosedProfile()
    {
        QFETCH(int, kind);
        QFETCH(bool, modal);
        Messages m;
        // Always the same address, so a dialog that kept its old pointer would reach the second
        // profile through it.
        DocSlot slot(true);
        GRDView *doc = slot.open(writeChannel(m_dir.filePath(QString::number(kind) + (modal ? "m" : "s")), "p", 300),
                                 "p");
        auto *exc = new Exception(QRectF(10, 10, 20, 20), nullptr);
        doc->appendExc(exc, 0);
        const QPointer<Exception> excAlive(exc);

        // Declared after the slot and so destroyed before it: the dialog goes while the slot's
        // storage still exists, also when a check fails early.
        std::unique_ptr<QDialog> owned;
        BoundDialog b = bind(kind, doc, exc, &owned);
        QVERIFY(b.dialog);
        QCOMPARE(b.held(), doc);

        if (modal) {
            // Fires inside the event loop that exec starts, so the profile closes under a running
            // modal dialog. The close itself has to end exec, as nothing else here does.
            QTimer::singleShot(0, doc, [&slot] { slot.close(); });
            QCOMPARE(b.dialog->exec(), int(QDialog::Rejected));
        } else {
            b.dialog->show();
            QVERIFY(b.dialog->isVisible());
            slot.close();
        }
        if (b.dialog) {
            QVERIFY(!b.dialog->isVisible());
            QCOMPARE(b.held(), nullptr);
        }
        slot.destroy();
        // The anomaly was handed to the document by appendExc and must have ended with it.
        QVERIFY(excAlive.isNull());
        // Another profile in the same place is not the closed one.
        slot.open(writeChannel(m_dir.filePath(QString::number(kind) + (modal ? "m2" : "s2")), "q", 200), "q");
        // Skips the ruler dialog, which its document has taken with it.
        if (b.dialog) {
            QCOMPARE(b.held(), nullptr);
            b.use();
        }
    }

private:
    // The dialog of the given kind bound to doc (the anomaly list and the
    // anomaly information also to exc).
    static BoundDialog bind(int kind, GRDView *doc, Exception *exc, std::unique_ptr<QDialog> *owned)
    {
        BoundDialog b;
        switch (kind) {
        case 0: {
            auto *d = new ExportImageDialog;
            d->setGrdView(doc);
            // A failed QVERIFY in these functions returns from the lambda only, but still marks
            // the test as failed.
            b = {d, [d] { return d->grdView(); }, [d] { QVERIFY(d->processParams(nullptr).isEmpty()); }};
            break;
        }
        case 1: {
            auto *d = new ExportAmplitudeDialog;
            d->setGrdView(doc);
            b = {d, [d] { return d->grdView(); }, [d] { QVERIFY(d->processParams().isEmpty()); }};
            break;
        }
        case 2: {
            auto *d = new RefLineDialog;
            d->setGrdView(doc);
            b = {d, [d] { return d->grdView(); },
                 [d] {
                     child<QPushButton>(d, "pushButton_confirm")->click();
                     // Confirming without a document must not accept the dialog.
                     QCOMPARE(d->result(), int(QDialog::Rejected));
                 }};
            break;
        }
        case 3: {
            auto *d = new ExceptioListDialog;
            d->setGrdView(doc, {QStringLiteral("p")});
            b = {d, [d] { return d->grdView(); },
                 [d] {
                     // No result is compared here: the clicks only have to come back without
                     // touching the closed profile.
                     for (const char *name : {"pushButton_report", "pushButton_reportforms", "pushButton_coor",
                                              "pushButton_kml"})
                         child<QPushButton>(d, name)->click();
                 }};
            break;
        }
        case 4: {
            auto *d = new ExcInfoDialog;
            d->setGrdView(doc);
            d->setException(exc);
            b = {d, [d] { return d->grdView(); }, [d] { child<QPushButton>(d, "pushButton_confirm")->click(); }};
            break;
        }
        case 5: {
            auto *d = new FileHeadDialog;
            d->setGrdView(doc);
            b = {d, [d] { return d->grdView(); }, [d] { child<QPushButton>(d, "pushButton_save")->click(); }};
            break;
        }
        case 6: {
            auto *d = new FilterDialog;
            d->setGrdView(doc);
            b = {d, [d] { return d->grdView(); }, [d] { QVERIFY(d->processParams().isEmpty()); }};
            break;
        }
        default: {
            // Owned by its document: it goes with it.
            auto *d = new RulerPropDialog(doc);
            d->setRulerSide(1);
            b = {d, [d] { return d->grdView(); }, [] {}};
            // Returns before the reset below, since a second owner would delete the dialog twice.
            return b;
        }
        }
        owned->reset(b.dialog.data());
        return b;
    }
};
MIRDALE_TEST(TestDialogDocument)
#include "tst_dialogdocument.moc"
