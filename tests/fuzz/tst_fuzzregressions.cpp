/*
 * Replays byte files through the fuzz entry functions as part of an ordinary test run. The replay
 * expects one folder per target below a root: the folder's name selects the entry, and each file
 * directly inside is one input. Stored findings and freshly generated seeds take the same path,
 * after a one-time initialisation. The stored findings are also compared with what the generator
 * writes now, and both tests of them need MIRDALE_SOURCE_DIR to point to the source tree.
 */
#include "support/TestRegistry.h"

#include "FuzzEntries.h"
#include "FuzzSeeds.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

// Every stored input of a past finding, and the generated seeds, go through
// the fuzz programs' entries; under the sanitizer build any report fails.
class TestFuzzRegressions : public QObject {
    Q_OBJECT

    static void replayFolder(const QString &root, int *files)
    {
        const QStringList targets = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &target : targets) {
            const fuzzentry::Entry entry = fuzzentry::entryNamed(target.toLatin1().constData());
            // A folder whose name matches no entry fails the test, so a renamed target cannot
            // silently drop out. A failed check returns only from this function; the caller goes
            // on, but the test stays failed.
            QVERIFY2(entry, qPrintable(target));
            QDirIterator it(root + QLatin1Char('/') + target, QDir::Files);
            while (it.hasNext()) {
                QFile f(it.next());
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QByteArray bytes = f.readAll();
                entry(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
                ++*files;
            }
        }
    }

private slots:
    void initTestCase() { fuzzentry::initialise(); }

    void storedFindingsReplayClean()
    {
        const QString root = qEnvironmentVariable("MIRDALE_SOURCE_DIR") + QStringLiteral("/fuzz/regressions");
        QVERIFY2(QDir(root).exists(), qPrintable(root));
        int files = 0;
        replayFolder(root, &files);
        // Keeps an empty folder tree from passing with nothing replayed.
        QVERIFY(files > 0);
    }

    // The generator's findings are the stored ones (they stay reproducible).
    void storedFindingsMatchTheGenerator()
    {
        QTemporaryDir dir;
        QVERIFY(fuzzseeds::writeFindings(dir.path()));
        const QString root = qEnvironmentVariable("MIRDALE_SOURCE_DIR") + QStringLiteral("/fuzz/regressions");
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString made = it.next();
            // The part after the temporary root begins with a slash, so it can be appended
            // directly to the stored root.
            QFile a(made), b(root + made.mid(dir.path().size()));
            // A generated file without a stored counterpart fails here. For data files this is the
            // only check.
            QVERIFY2(b.open(QIODevice::ReadOnly), qPrintable(b.fileName()));
            QVERIFY(a.open(QIODevice::ReadOnly));
            if (!made.contains(QLatin1String("datafile"))) // data files carry a time stamp
                QCOMPARE(a.readAll(), b.readAll());
        }
    }

    void seedsReplayClean()
    {
        QTemporaryDir dir;
        QVERIFY(fuzzseeds::writeSeeds(dir.path()));
        int files = 0;
        replayFolder(dir.path(), &files);
        size_t targets = 0;
        fuzzentry::targets(&targets);
        // Each folder has already been matched to an entry, so equal counts mean that a new target
        // also needs seeds.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), int(targets));
    }
};

MIRDALE_TEST(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
