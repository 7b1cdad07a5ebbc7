/*
 * Checks that the text tables are one set of objects for the whole program and that their entries
 * follow the installed translator. Marking puts "EN " before every text of the "SharedTables"
 * context for as long as it lives, and table() finds a table by the name given in a test row. The
 * tests compare entries before, during and after such a translator's life.
 */
#include "support/TestRegistry.h"

#include "core/Constants.h"

#include <QCoreApplication>
#include <QMap>
#include <QTranslator>
#include <QtTest>

// Defined in another source file, and returns the address of the table as that file sees it.
const QString *severityTableSeenElsewhere();

namespace {
// A translator that marks every text of the shared tables, installed while
// the object lives.
struct Marking : QTranslator {
    Marking() { QCoreApplication::installTranslator(this); }
    ~Marking() override { QCoreApplication::removeTranslator(this); }
    // No translation file is loaded, so the base class would report an empty translator, and Qt
    // announces no language change for one of those.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "SharedTables") != 0)
            return QString();
        return QStringLiteral("EN ") + QString::fromUtf8(source);
    }
};

const QString *table(const QString &name)
{
    const QMap<QString, const QString *> tables = {
        {"Severity", Severity},           {"Confidence", Confidence},
        {"AnomalyKinds", AnomalyKinds},   {"FillModes", FillModes},
        {"TargetColumns", TargetColumns}, {"RebarThickColumns", RebarThickColumns},
        {"ThickSegColumns", ThickSegColumns}, {"ThickSummaryColumns", ThickSummaryColumns},
        {"ThickPointColumns", ThickPointColumns}, {"PaletteFillModes", PaletteFillModes},
        {"TriggerModes", TriggerModes}};
    // An unknown name gives a null pointer, so the names in the test rows have to match these
    // keys.
    return tables.value(name);
}
} // namespace

class TestSharedTables : public QObject {
    Q_OBJECT
private slots:
    void oneTableForEveryFile()
    {
        // This compares addresses: a separate copy with the same words would fail.
        QCOMPARE(severityTableSeenElsewhere(), static_cast<const QString *>(Severity));
        const QString before = Severity[0];
        Severity[0] = QStringLiteral("Ordinary");
        QCOMPARE(severityTableSeenElsewhere()[0], QStringLiteral("Ordinary"));
        // The table is global, so the old word is put back for the tests that follow.
        Severity[0] = before;
    }

    void followTheInstalledLanguage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("severity") << "Severity" << 3 << "一般" << "严重";
        QTest::newRow("confidence") << "Confidence" << 3 << "疑似" << "确信";
        QTest::newRow("anomaly kinds") << "AnomalyKinds" << 9 << "破碎" << "管线";
        QTest::newRow("fill modes") << "FillModes" << 5 << "正相填充" << "无填充";
        QTest::newRow("target columns") << "TargetColumns" << 6 << "目标序号" << "目标深度";
        QTest::newRow("rebar columns") << "RebarThickColumns" << 10 << "目标序号" << "是否合格";
        QTest::newRow("thickness columns") << "ThickSegColumns" << 10 << "起始桩号" << "合格率";
        QTest::newRow("summary columns") << "ThickSummaryColumns" << 6 << "起始桩号" << "合格率";
        QTest::newRow("point columns") << "ThickPointColumns" << 4 << "桩号位置" << "是否合格";
        QTest::newRow("palette fill modes") << "PaletteFillModes" << 2 << "正相填充" << "颜色填充";
        QTest::newRow("trigger modes") << "TriggerModes" << 3 << "GPS+PPS" << "测量轮";
    }

    // Installing a translator turns every entry of every table into the new
    // language at once; removing it brings the Chinese words back.
    void followTheInstalledLanguage()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(QString, first);
        QFETCH(QString, last);
        // The pointer is fetched once, before the translator exists, and used throughout, so the
        // entries themselves have to change in place.
        const QString *t = table(name);
        QCOMPARE(t[0], first);
        QCOMPARE(t[size - 1], last);
        {
            // The inner block ends the translator's life before the last two comparisons.
            Marking marking;
            for (int i = 0; i < size; ++i)
                QVERIFY2(t[i].startsWith(QStringLiteral("EN ")), qPrintable(t[i]));
            QCOMPARE(t[size - 1], QStringLiteral("EN ") + last);
        }
        QCOMPARE(t[0], first);
        QCOMPARE(t[size - 1], last);
    }

    void styleAndPrefixAreNotTranslated()
    {
        // With the translator active, a prefix or style sheet that went through the tables'
        // context would start with "EN ".
        Marking marking;
        QCOMPARE(DefaultPegType, QStringLiteral("K"));
        QVERIFY(ComboStyle.startsWith(QStringLiteral("QComboBox{min-height: 30px;")));
    }
};

MIRDALE_TEST(TestSharedTables)
#include "tst_sharedtables.moc"
