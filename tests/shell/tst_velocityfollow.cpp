// A shown velocity-estimation dialog moves to the document that becomes active.
#include "DocumentFixture.h"
#include "support/TestRegistry.h"

#include "processing/VelocityEstDialog.h"
#include "shell/MdiArea.h"
#include "views/QWaveView.h"

#include <QMdiArea>
#include <QtTest>

class TestVelocityFollow : public QObject {
    Q_OBJECT
private slots:
    void shownDialogFollowsTheActiveDocument()
    {
        QTemporaryDir dir;
        PromptLog log;
        MainWindow w;
        GRDView *a = openProfile(w, dir.path(), "A");
        QVERIFY(a);
        w.mdiArea()->setActiveSubWindow(w.findSubWindow("A"));
        VelocityEstDialog *d = w.velocityEstDialog();
        d->setGrdView(a);
        d->show();
        QCOMPARE(a->waveView(0)->toolMode(), int(ToolVelocityHyperbola));

        // A new document, as a processing result opens: it becomes active.
        GRDView *b = openProfile(w, dir.path(), "B");
        QVERIFY(b);
        w.mdiArea()->setActiveSubWindow(w.findSubWindow("B"));
        QCOMPARE(d->grdView(), b);
        QVERIFY(d->windowTitle().endsWith(" - B"));
        QCOMPARE(b->waveView(0)->toolMode(), int(ToolVelocityHyperbola));
        QCOMPARE(a->waveView(0)->toolMode(), int(ToolArrow));

        w.mdiArea()->setActiveSubWindow(w.findSubWindow("A"));
        QCOMPARE(d->grdView(), a);
        QCOMPARE(b->waveView(0)->toolMode(), int(ToolArrow));

        // A closed dialog stays where it was and starts no tool.
        d->close();
        w.mdiArea()->setActiveSubWindow(w.findSubWindow("B"));
        QCOMPARE(d->grdView(), a);
        QCOMPARE(b->waveView(0)->toolMode(), int(ToolArrow));
        QCOMPARE(a->waveView(0)->toolMode(), int(ToolArrow));
    }
};

MIRDALE_TEST(TestVelocityFollow)
#include "tst_velocityfollow.moc"
