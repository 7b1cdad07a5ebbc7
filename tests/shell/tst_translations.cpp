#include "AllDialogs.h"
#include "DocumentFixture.h"
#include "ShellTestSupport.h"
#include "support/TestRegistry.h"

#include "engine/FileProcessThread.h"
#include "platform/Desktop.h"
#include "platform/Prompt.h"
#include "shell/LanguageHelper.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <QtTest>

namespace {
struct Entry {
    QString source;
    QString translation; // the first form of a plural
    QStringList forms;   // a plural's forms (numerus="yes")
};
using Contexts = QMap<QString, QList<Entry>>;

// The text of the current element; control characters are written as
// <byte value="xd"/> elements, as lupdate writes them.
QString elementText(QXmlStreamReader &xml)
{
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters())
            text += xml.text();
        else if (xml.isStartElement() && xml.name() == QLatin1String("byte"))
            text += QChar(xml.attributes().value(QLatin1String("value")).mid(1).toUShort(nullptr, 16));
        else if (xml.isEndElement() && xml.name() != QLatin1String("byte"))
            break;
    }
    return text;
}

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
    bool plural = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            entry = Entry();
            plural = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (xml.name() == QLatin1String("source")) {
            entry.source = elementText(xml);
        } else if (xml.name() == QLatin1String("translation")) {
            if (plural) {
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("numerusform"))
                        entry.forms << elementText(xml);
                    else
                        xml.skipCurrentElement();
                }
                entry.translation = entry.forms.value(0);
            } else {
                entry.translation = elementText(xml);
            }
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

// Han characters and the full-width marks that come with them.
bool isChinese(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x3400 && u <= 0x9FFF) || (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

// Every text the widget and its children can show (titles, captions, items,
// headers, tool tips, menu entries), each as "object: text".
QStringList shownTexts(QWidget *root)
{
    QStringList out;
    auto add = [&out](const QObject *o, const QString &text) {
        if (!text.isEmpty())
            out << QStringLiteral("%1 %2: %3").arg(QLatin1String(o->metaObject()->className()), o->objectName(), text);
    };
    auto addActions = [&](const QWidget *w) {
        for (const QAction *a : w->actions()) {
            add(a, a->text());
            add(a, a->toolTip() == a->text().remove(QLatin1Char('&')) ? QString() : a->toolTip());
            if (a->menu())
                for (const QAction *m : a->menu()->actions())
                    add(m, m->text());
        }
    };
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : qAsConst(widgets)) {
        if (w->isWindow())
            add(w, w->windowTitle());
        add(w, w->toolTip());
        addActions(w);
        if (auto *l = qobject_cast<QLabel *>(w)) {
            QTextDocument doc;
            doc.setHtml(l->text());
            add(w, Qt::mightBeRichText(l->text()) ? doc.toPlainText() : l->text());
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            add(w, b->text());
            if (auto *t = qobject_cast<QToolButton *>(w); t && t->menu())
                for (const QAction *m : t->menu()->actions())
                    add(m, m->text());
        } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
            add(w, g->title());
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            for (int i = 0; i < c->count(); ++i)
                add(w, c->itemText(i));
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            add(w, e->placeholderText());
        } else if (auto *t = qobject_cast<QTabWidget *>(w)) {
            if (!t->tabBar()->isHidden())
                for (int i = 0; i < t->count(); ++i)
                    add(w, t->tabText(i));
        } else if (auto *list = qobject_cast<QListWidget *>(w)) {
            for (int i = 0; i < list->count(); ++i)
                add(w, list->item(i)->text());
        } else if (auto *tree = qobject_cast<QTreeWidget *>(w)) {
            if (!tree->isHeaderHidden())
                for (int i = 0; i < tree->columnCount(); ++i)
                    add(w, tree->headerItem()->text(i));
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                for (int i = 0; i < tree->columnCount(); ++i)
                    add(w, (*it)->text(i));
        } else if (auto *table = qobject_cast<QTableWidget *>(w)) {
            for (int i = 0; i < table->columnCount(); ++i)
                if (table->horizontalHeaderItem(i) && !table->horizontalHeader()->isHidden())
                    add(w, table->horizontalHeaderItem(i)->text());
        }
    }
    return out;
}

// Words that read as names in English: file kinds, filters, keys.
const QSet<QString> &acronyms()
{
    static const QSet<QString> set{"BMP", "CSV", "EIC", "ESC", "FIR", "GPS", "GRD", "IIR", "JPG", "KML", "PNG", "PVC"};
    return set;
}

// A text that reads as untranslated in English: Chinese characters, or a
// program name in capitals ("BP_FIR", "ANT FREQ").
bool untranslated(const QString &text)
{
    if (isChinese(text))
        return true;
    static const QRegularExpression word(QStringLiteral("[A-Za-z0-9]*_[A-Za-z0-9_]*|\\b[A-Z]{3,}\\b"));
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured();
        if (w.contains(QLatin1Char('_')) || !acronyms().contains(w))
            return true;
    }
    return false;
}

QStringList untranslatedOnly(const QStringList &texts)
{
    QStringList out;
    for (const QString &t : texts) {
        QString text = t.mid(t.indexOf(QLatin1String(": ")) + 2);
        // The fixtures' own paths are data, not texts (their random part
        // may hold a run of capitals).
        text.remove(QRegularExpression(QRegularExpression::escape(QDir::tempPath()) + QStringLiteral("/\\S*")));
        // The language selector names Chinese in Chinese.
        if (untranslated(text) && text != QStringLiteral("简体中文"))
            out << t;
    }
    return out;
}

// The English translation file of the source tree into contexts. False when
// the test cannot go on: skipped without MIRDALE_SOURCE_DIR, failed when the
// file does not read.
bool readEnglish(Contexts *contexts)
{
    const QString src = qEnvironmentVariable("MIRDALE_SOURCE_DIR");
    if (src.isEmpty()) {
        QTest::qSkip("MIRDALE_SOURCE_DIR not set", __FILE__, __LINE__);
        return false;
    }
    QString error;
    *contexts = readTs(src + "/resources/translations/mirdale_en.ts", &error);
    if (!error.isEmpty()) {
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        return false;
    }
    return true;
}
} // namespace

class TestTranslations : public QObject {
    Q_OBJECT

    TempSettings *m_settings = nullptr;

private slots:
    void initTestCase() { m_settings = new TempSettings; }
    void cleanupTestCase()
    {
        LanguageHelper::instance()->setLanguage(LanguageHelper::Chinese);
        delete m_settings;
    }

    // In English no dialog shows a Chinese text, or a name of the program's
    // own in capitals: not as built, and not once bound to a profile.
    void everyDialogInEnglish_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(alldialogs::allDialogs().size()); ++i)
            QTest::newRow(alldialogs::allDialogs()[i].name) << i;
    }
    void everyDialogInEnglish()
    {
        QFETCH(int, index);
        QVERIFY(LanguageHelper::instance()->setLanguage(LanguageHelper::English));
        PromptLog quiet;
        QTemporaryDir dir;
        ProfileWriter w(128, 200);
        w.header().setTag(3);
        w.noise(500);
        QList<QFileInfo> files;
        for (const char *name : {"E1", "E2"}) {
            w.write(dir.filePath(QLatin1String(name) + ".grd"));
            files << QFileInfo(dir.filePath(QLatin1String(name) + ".grd"));
        }
        std::unique_ptr<GRDView> doc(new GRDView);
        doc->resize(1000, 600);
        doc->openFiles(files, QStringLiteral("E1-E2"));
        const alldialogs::DialogMaker &maker = alldialogs::allDialogs()[index];
        std::unique_ptr<QDialog> d(maker.make());
        QStringList left = untranslatedOnly(shownTexts(d.get()));
        maker.bind(d.get(), doc.get());
        left += untranslatedOnly(shownTexts(d.get()));
        left.removeDuplicates();
        QVERIFY2(left.isEmpty(), qPrintable(left.join('\n')));
    }

    // The main window in English: ribbon pages, groups and controls, the
    // application menu and the docks.
    void mainWindowInEnglish()
    {
        QScopedPointer<QSettings> settings(TempSettings::open());
        settings->setValue(QStringLiteral("lan"), 1);
        settings->sync();
        TempPalettes palettes;
        QStringList texts;
        {
            MainWindow w;
            Qtitan::RibbonBar *bar = w.ribbonBar();
            for (Qtitan::RibbonPage *page : bar->pages()) {
                texts << QStringLiteral("page: ") + page->title();
                for (Qtitan::RibbonGroup *g : page->groups())
                    texts << QStringLiteral("group: ") + g->title();
            }
            texts += shownTexts(&w);
        }
        settings->setValue(QStringLiteral("lan"), 0);
        settings->sync();
        const QStringList left = untranslatedOnly(texts);
        QVERIFY2(left.isEmpty(), qPrintable(left.join('\n')));
    }

    // A processing step has one English name, the ribbon's: in the one-click
    // step lists and picker, the processing history and the dialogs' titles.
    void stepNamesAsTheRibbon()
    {
        Contexts contexts;
        if (!readEnglish(&contexts))
            return;
        QMap<QString, QString> ribbon;
        for (const Entry &e : contexts.value(QStringLiteral("MainWindow")))
            ribbon.insert(e.source, e.translation);
        // The flip button reads "剖面反转"; its step and dialog say "剖面翻转".
        QVERIFY(ribbon.contains(QStringLiteral("剖面反转")));
        ribbon.insert(QStringLiteral("剖面翻转"), ribbon.value(QStringLiteral("剖面反转")));
        QMap<QString, QString> steps; // the ribbon's names of the steps the lists and history name
        for (const char *context : {"StepNameTable", "ProcessMethodDialog"})
            for (const Entry &e : contexts.value(QLatin1String(context)))
                if (ribbon.contains(e.source))
                    steps.insert(e.source, ribbon.value(e.source));
        QVERIFY(steps.size() >= 12);
        QCOMPARE(steps.value(QStringLiteral("零值校正")), QString("Dewow"));
        QStringList differ;
        int titles = 0;
        for (auto it = contexts.begin(); it != contexts.end(); ++it)
            for (const Entry &e : it.value()) {
                QString name = e.source, expected;
                if (name.endsWith(QLatin1String(" - "))) { // a dialog's title
                    name.chop(3);
                    if (!steps.contains(name))
                        continue;
                    ++titles;
                    expected = steps.value(name) + QLatin1String(" - ");
                } else if (it.key() == "StepNameTable" || it.key() == "ProcessMethodDialog") {
                    if (!steps.contains(name))
                        continue;
                    expected = steps.value(name);
                } else {
                    continue;
                }
                if (e.translation != expected)
                    differ << QStringLiteral("%1: %2 -> %3, the ribbon's %4")
                                  .arg(it.key(), e.source, e.translation, expected);
            }
        QVERIFY(titles >= 12);
        QVERIFY2(differ.isEmpty(), qPrintable(differ.join('\n')));
    }

    // One English word for each term of the Chinese texts: 道 is a trace
    // ("scan" stays for 扫描, scanning), 桩号 a chainage, and colour,
    // normalisation and metre are spelt the British way, as the rest of the
    // English.
    // A field has one name wherever it is asked for.
    void oneWordPerTerm()
    {
        Contexts contexts;
        if (!readEnglish(&contexts))
            return;
        static const QRegularExpression scan(QStringLiteral("\\bscans?\\b"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression american(QStringLiteral("normaliz|color|\\bmeters?\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression stake(QStringLiteral("\\bstakes?\\b|\\bbegin chainage"),
                                              QRegularExpression::CaseInsensitiveOption);
        // The fields' labels, as every dialog that asks for them reads.
        const QMap<QString, QString> labels{{QStringLiteral("起始道号:"), QStringLiteral("Start trace:")},
                                            {QStringLiteral("终止道号:"), QStringLiteral("End trace:")},
                                            {QStringLiteral("起始桩号:"), QStringLiteral("Start chainage:")},
                                            {QStringLiteral("终止桩号:"), QStringLiteral("End chainage:")},
                                            {QStringLiteral("桩号间隔:"), QStringLiteral("Chainage interval:")}};
        QStringList found;
        int traces = 0;
        QSet<QString> labelled;
        for (auto it = contexts.begin(); it != contexts.end(); ++it)
            for (const Entry &e : it.value()) {
                const bool scanning = e.source.contains(QStringLiteral("扫描"));
                const QStringList texts = e.forms.isEmpty() ? QStringList{e.translation} : e.forms;
                for (const QString &t : texts)
                    if ((t.contains(scan) && !scanning) || t.contains(american) || t.contains(stake))
                        found << QStringLiteral("%1: %2 -> %3").arg(it.key(), e.source, t.trimmed());
                if (labels.contains(e.source)) {
                    labelled.insert(e.source);
                    if (e.translation != labels.value(e.source))
                        found << QStringLiteral("%1: %2 -> %3, not %4")
                                     .arg(it.key(), e.source, e.translation, labels.value(e.source));
                }
                traces += e.translation.contains(QLatin1String("trace"), Qt::CaseInsensitive) ? 1 : 0;
            }
        QVERIFY(traces > 40); // the file was read
        QCOMPARE(labelled.size(), labels.size());
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }

    // A message that counts anomalies reads as English counts do (one
    // anomaly, three anomalies): the count is a plural's %n, with a form for
    // one and a form for more.
    void anomalyCountsArePlurals()
    {
        const QString src = qEnvironmentVariable("MIRDALE_SOURCE_DIR");
        if (src.isEmpty())
            QSKIP("MIRDALE_SOURCE_DIR not set");
        QString error;
        const Contexts contexts = readTs(src + "/resources/translations/mirdale_en.ts", &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        static const QRegularExpression count(QStringLiteral("%(\\d|n)个异常"));
        QStringList found;
        int counts = 0;
        for (auto it = contexts.begin(); it != contexts.end(); ++it)
            for (const Entry &e : it.value()) {
                if (!e.source.contains(count))
                    continue;
                ++counts;
                const bool plural = e.source.contains(QStringLiteral("%n个异常")) && e.forms.size() == 2
                                    && e.forms.at(0).contains(QStringLiteral("%n anomaly "))
                                    && e.forms.at(1).contains(QStringLiteral("%n anomalies "));
                if (!plural)
                    found << QStringLiteral("%1: %2 -> %3").arg(it.key(), e.source, e.translation.trimmed());
            }
        QVERIFY(counts >= 4);
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }

    // Texts as English has them: the colour chooser's own title, British
    // metres, title case in titles, a message's "!", and counts that read as
    // English counts do (a plural's forms for one and for more, "|" between).
    void changedTextsInEnglish_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("english");
        QTest::newRow("colour chooser") << "Qtitan::PopupColorButton" << QStringLiteral("选择颜色") << "Select Colour";
        QTest::newRow("metres") << "ScansStdDialog" << QStringLiteral("米") << "Metres";
        QTest::newRow("traces per metre") << "SegStdDialog" << QStringLiteral("道/米") << "Traces/Metre";
        QTest::newRow("segment metres") << "SegStdDialog" << QStringLiteral("米") << "Metres";
        QTest::newRow("amplitude title") << "ExportAmplitudeDialog" << QStringLiteral("导出振幅 - ")
                                         << "Export Amplitude - ";
        QTest::newRow("mark range") << "MarkEditDialog" << QStringLiteral("起始道号不能大于终止道号")
                                    << "The start trace must not be greater than the end trace!";
        QTest::newRow("marks over the limit")
            << "GRDView" << QStringLiteral("生成标记%1个超出上限%2，未写入任何标记！- 057")
            << "Generating %1 mark exceeds the limit of %2; no mark was written! - 057|"
               "Generating %1 marks exceeds the limit of %2; no mark was written! - 057";
        QTest::newRow("cut-short file")
            << "GRDView" << QStringLiteral("数据文件%1已被截短（现有%2道，打开时%3道），请关闭后重新打开！- 108")
            << "The data file %1 was cut short (%2 trace now, %3 when opened); close it and open it again! - 108|"
               "The data file %1 was cut short (%2 traces now, %3 when opened); close it and open it again! - 108";
        QTest::newRow("pictures too large")
            << "ExportImageDialog" << QStringLiteral("图片过大，每张图片最多%1道！")
            << "The pictures are too large: at most %1 trace per picture!|"
               "The pictures are too large: at most %1 traces per picture!";
        QTest::newRow("reports written") << "Desktop" << QStringLiteral("已写入的报告: ")
                                         << "Report written: |Reports written: ";
        // The failures follow as sentences of their own.
        QTest::newRow("report failed") << "WordHandler" << QStringLiteral("创建报告失败, ")
                                       << "Failed to create the report. ";
        QTest::newRow("replace question") << "Prompt" << QStringLiteral("以下文件已存在，是否覆盖?")
                                          << "This file exists. Overwrite it?|These files exist. Overwrite them?";
        QTest::newRow("temporary folder") << "PrivateFolder" << QStringLiteral("在%1中创建临时文件夹失败！- 124")
                                          << "Failed to create a temporary folder in %1! - 124";
    }
    void changedTextsInEnglish()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, english);
        Contexts contexts;
        if (!readEnglish(&contexts))
            return;
        QStringList found;
        for (const Entry &e : contexts.value(context))
            if (e.source == source)
                found << (e.forms.isEmpty() ? e.translation : e.forms.join('|'));
        QCOMPARE(found, QStringList{english});
    }

    // Labels as the English writes them: a space before a unit or a file
    // pattern in parentheses ("Line Length (m)", "Excel Files (*.xlsx)"),
    // and the name of a file type in title case ("JPG Image").
    void labelsAsEnglishWrites()
    {
        Contexts contexts;
        if (!readEnglish(&contexts))
            return;
        static const QRegularExpression glued(QStringLiteral("[\\w)\\-]\\("));
        // One type of a file dialog's filter, or the start of one the code completes.
        static const QRegularExpression type(QStringLiteral("^(.*\\S) \\(\\*[^()]*\\)?$"));
        static const QRegularExpression lowerWord(QStringLiteral("\\b[a-z]"));
        QStringList found;
        int types = 0;
        for (auto it = contexts.begin(); it != contexts.end(); ++it)
            for (const Entry &e : it.value()) {
                const QStringList texts = e.forms.isEmpty() ? QStringList{e.translation} : e.forms;
                for (const QString &t : texts) {
                    if (t.contains(glued))
                        found << QStringLiteral("%1: %2 -> %3").arg(it.key(), e.source, t);
                    for (const QString &part : t.split(QStringLiteral(";;"))) {
                        const QRegularExpressionMatch m = type.match(part);
                        if (!m.hasMatch())
                            continue;
                        ++types;
                        if (m.captured(1).contains(lowerWord))
                            found << QStringLiteral("%1: %2 -> %3, not in title case").arg(it.key(), e.source, t);
                    }
                }
            }
        QVERIFY(types >= 20); // the filters were read
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }

    // A count of traces, marks or reports is a plural's number: no English
    // text says "1 traces" or "Reports written" over one file.
    void countsArePlurals()
    {
        Contexts contexts;
        if (!readEnglish(&contexts))
            return;
        static const QRegularExpression counted(QStringLiteral("%\\d (traces|marks)\\b|^Reports written"));
        QStringList found;
        int plurals = 0;
        for (auto it = contexts.begin(); it != contexts.end(); ++it)
            for (const Entry &e : it.value()) {
                if (!e.forms.isEmpty()) {
                    ++plurals;
                    if (e.forms.size() != 2 || e.forms.at(0) == e.forms.at(1) || e.forms.at(0).contains(counted))
                        found << QStringLiteral("%1: %2 -> %3").arg(it.key(), e.source, e.forms.join('|'));
                } else if (e.translation.contains(counted)) {
                    found << QStringLiteral("%1: %2 -> %3").arg(it.key(), e.source, e.translation);
                }
            }
        QVERIFY(plurals >= 10);
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }

    // The program picks the form by the count: one trace, one report.
    void pluralsAsTheCountSays()
    {
        QVERIFY(LanguageHelper::instance()->setLanguage(LanguageHelper::English));
        const auto chinese = qScopeGuard([] { LanguageHelper::instance()->setLanguage(LanguageHelper::Chinese); });
        QCOMPARE(FileProcessThread::inputShortReason(1, 5),
                 QStringLiteral("the file now holds only 1 trace, fewer than the 5 it held when opened"));
        QCOMPARE(FileProcessThread::inputShortReason(3, 5),
                 QStringLiteral("the file now holds only 3 traces, fewer than the 5 it held when opened"));
        // The replace question as many as the files it names.
        {
            QTemporaryDir dir;
            const QString a = dir.filePath("a.xlsx"), b = dir.filePath("b.xlsx");
            for (const QString &path : {a, b}) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
            QStringList asked;
            prompt::ScopedHandler answer([&asked](const prompt::Request &r) {
                asked << r.text;
                return prompt::Reply{true, int(QMessageBox::No)};
            });
            QVERIFY(!prompt::confirmReplace(nullptr, {a}));
            QVERIFY(!prompt::confirmReplace(nullptr, {a, b}));
            QCOMPARE(asked, (QStringList{"This file exists. Overwrite it?\n" + QDir::toNativeSeparators(a),
                                         "These files exist. Overwrite them?\n" + QDir::toNativeSeparators(a) + "\n"
                                             + QDir::toNativeSeparators(b)}));
        }
        // Files no program takes (an offscreen session starts none) are
        // named after the count's lead.
        QStringList told;
        prompt::ScopedHandler log([&told](const prompt::Request &r) {
            told << r.text.section('\n', 1);
            return prompt::Reply{true, int(QMessageBox::Ok)};
        });
        QTemporaryDir dir;
        const QString a = dir.filePath("a.xlsx"), b = dir.filePath("b.xlsx");
        desktop::showWrittenFiles({a});
        desktop::showWrittenFiles({a, b});
        QCOMPARE(told, (QStringList{"Report written: " + QDir::toNativeSeparators(a),
                                    "Reports written: " + QDir::toNativeSeparators(a) + ", " + QDir::toNativeSeparators(b)}));
    }

    // Every entry of the translation file is one the program's code still
    // has (as a C++ literal or in a form), in the entry's context: a file that
    // holds the text also speaks in that context (names it, as translate()
    // and QT_TRANSLATE_NOOP do, defines or declares the class, or is its
    // form). An entry goes with its text, and moves with it to a new context.
    void everyEntryIsUsed()
    {
        const QString src = qEnvironmentVariable("MIRDALE_SOURCE_DIR");
        if (src.isEmpty())
            QSKIP("MIRDALE_SOURCE_DIR not set");
        QString error;
        const Contexts contexts = readTs(src + "/resources/translations/mirdale_en.ts", &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        static const QSet<QString> notProgram{"tests", "tools", "bench", "fuzz", "scripts", "resources"};
        struct Source {
            QString path;
            QString text;
        };
        QList<Source> sources;
        QDirIterator files(src, {"*.cpp", "*.h", "*.ui"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString rel = path.mid(src.size() + 1);
            const QString top = rel.section(QLatin1Char('/'), 0, 0);
            if (notProgram.contains(top) || top.startsWith(QLatin1String("build")) || top.startsWith(QLatin1Char('.')))
                continue;
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            sources.append({rel, QString::fromUtf8(f.readAll())});
        }
        QHash<QString, bool> speaks; // file index + context -> whether it speaks in it
        const auto speaksIn = [&](int i, const QString &context) {
            const QString key = QString::number(i) + QLatin1Char(' ') + context;
            const auto known = speaks.constFind(key);
            if (known != speaks.constEnd())
                return *known;
            const Source &s = sources.at(i);
            bool yes = s.text.contains('"' + context + '"');
            if (!yes && s.path.endsWith(QLatin1String(".ui"))) {
                yes = s.text.contains("<class>" + context + "</class>");
            } else if (!yes) {
                const QString name = QRegularExpression::escape(context.section(QStringLiteral("::"), -1));
                yes = s.text.contains(QRegularExpression("\\b(" + name + "::|(class|struct)\\s+(\\w+\\s+)?" + name + "\\b)"));
            }
            speaks.insert(key, yes);
            return yes;
        };
        QStringList unused;
        int entries = 0;
        for (auto it = contexts.begin(); it != contexts.end(); ++it)
            for (const Entry &e : it.value()) {
                ++entries;
                QString literal = e.source;
                literal.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n").replace('\r', "\\r");
                QString form = e.source;
                form.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
                QStringList elsewhere;
                bool used = false;
                for (int i = 0; i < sources.size() && !used; ++i) {
                    if (!sources.at(i).text.contains('"' + literal + '"')
                        && !sources.at(i).text.contains('>' + form + "</string>"))
                        continue;
                    used = speaksIn(i, it.key());
                    elsewhere << sources.at(i).path;
                }
                if (!used)
                    unused << it.key() + ": " + e.source
                                  + (elsewhere.isEmpty() ? QString() : " (only in " + elsewhere.join(", ") + ")");
            }
        QVERIFY(entries > 1000); // the file was read
        QVERIFY2(unused.isEmpty(), qPrintable(unused.join('\n')));
    }

    // Every failure message of one kind reads the same in English, whichever
    // part of the program shows it and however it is put together.
    void oneEnglishPatternPerMessage()
    {
        Contexts contexts;
        if (!readEnglish(&contexts))
            return;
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
