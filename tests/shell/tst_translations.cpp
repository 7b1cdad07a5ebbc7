#include "support/TestRegistry.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

namespace {
struct Entry {
    QString source;
    QString translation;
};
using Contexts = QMap<QString, QList<Entry>>;

Contexts readTs(const QString &path, QString *error)
{
    Contexts contexts;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = "cannot open " + path;
        return contexts;
    }
    QXmlStreamReader xml(&f);
    QString context;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            entry.source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation")) {
            entry.translation = xml.readElementText();
            contexts[context].append(entry);
        }
    }
    if (xml.hasError())
        *error = xml.errorString() + " at line " + QString::number(xml.lineNumber());
    return contexts;
}

// A numbered message with its code taken out, so that every code of one
// kind gives one pattern; full- and half-width marks count as one.
QString pattern(QString text)
{
    static const QRegularExpression code(QStringLiteral("- \\d{3}$"));
    text.replace(code, QStringLiteral("- NNN"));
    text.replace(QChar(0xFF01), QLatin1Char('!'));
    return text;
}

// Message patterns of the file: whole texts with %1, and texts built as
// prefix + path + suffix from the pieces of one context ("打开数据文件" +
// path + "失败！- 004").
QMap<QString, QSet<QString>> messagePatterns(const Contexts &contexts, QStringList *where)
{
    QMap<QString, QSet<QString>> patterns;
    auto add = [&](const QString &zh, const QString &en, const QString &context) {
        const QString key = pattern(zh);
        const QString value = pattern(en);
        if (!patterns[key].contains(value))
            *where << context + ": " + key + " -> " + value;
        patterns[key].insert(value);
    };
    for (auto it = contexts.begin(); it != contexts.end(); ++it) {
        QList<Entry> prefixes, suffixes;
        for (const Entry &e : it.value()) {
            if (e.translation.isEmpty())
                continue;
            if (e.source.contains(QLatin1String("%1")) && e.source.contains(QStringLiteral("失败")))
                add(e.source, e.translation, it.key());
            else if (e.source.startsWith(QStringLiteral("失败")))
                suffixes << e;
            else if (e.translation.endsWith(QLatin1Char(' ')))
                prefixes << e;
        }
        for (const Entry &p : qAsConst(prefixes))
            for (const Entry &s : qAsConst(suffixes))
                add(p.source + "%1" + s.source, p.translation + "%1" + s.translation, it.key());
    }
    return patterns;
}
} // namespace

class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    // Every failure message of one kind reads the same in English, whichever
    // part of the program shows it and however it is put together.
    void oneEnglishPatternPerMessage()
    {
        const QString src = qEnvironmentVariable("MIRDALE_SOURCE_DIR");
        if (src.isEmpty())
            QSKIP("MIRDALE_SOURCE_DIR not set");
        QString error;
        const Contexts contexts = readTs(src + "/resources/translations/mirdale_en.ts", &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList where;
        const QMap<QString, QSet<QString>> patterns = messagePatterns(contexts, &where);
        QVERIFY(patterns.contains(QStringLiteral("打开数据文件%1失败!- NNN")));
        QStringList clashes;
        for (auto it = patterns.begin(); it != patterns.end(); ++it)
            if (it.value().size() > 1)
                for (const QString &w : qAsConst(where))
                    if (w.contains(": " + it.key() + " -> "))
                        clashes << w;
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join('\n')));

        // The open failures read the way most of them always have.
        QCOMPARE(patterns.value(QStringLiteral("打开数据文件%1失败!- NNN")),
                 QSet<QString>{QStringLiteral("Failed to open data file %1! - NNN")});
        // The processed-data folder has one text, in the document and in the jobs.
        QCOMPARE(patterns.value(QStringLiteral("创建处理文件夹%1失败!")),
                 QSet<QString>{QStringLiteral("Failed to create processed-data folder %1!")});
    }
};

MIRDALE_TEST(TestTranslations)
#include "tst_translations.moc"
