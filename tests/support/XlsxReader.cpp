/*
 * Reads one worksheet of an .xlsx package into memory, so that tests can ask for cell values,
 * formats and sizes. load() has to run first: it lists the shared strings and the cell formats,
 * then walks the sheet, storing each cell as raw text with a type and a style index. Those indexes
 * are resolved only when asked: value() looks up the shared string, and styleOf() finds the format
 * for the four getters built on it.
 */
#include "support/XlsxReader.h"
#include "support/Package.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

namespace {
// Texts escape control characters as _xHHHH_.
QString unescape(const QString &s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    static const QRegularExpression re(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    int last = 0;
    auto it = re.globalMatch(s);
    while (it.hasNext()) {
        const auto m = it.next();
        // Copies the text between two escapes: "a_x000A_b" gives "a", then the character 0x0A, and
        // the return adds "b".
        out += s.midRef(last, m.capturedStart() - last);
        out += QChar(m.captured(1).toUShort(nullptr, 16));
        last = m.capturedEnd();
    }
    return out + s.midRef(last);
}

// Column letters and row number of a cell reference such as "AB12".
bool parseRef(const QString &ref, int *row, int *column)
{
    // The letters count in base 26 with A as 1 and no zero digit: "AB12" gives 1 * 26 + 2 = 28 as
    // column and 12 as row.
    int c = 0, i = 0;
    while (i < ref.size() && ref.at(i).isLetter()) {
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    *row = ref.mid(i).toInt(&ok);
    *column = c;
    // False when the letters or the number are missing; both outputs have been written even then.
    return ok && c > 0;
}

QString builtinFormat(int id)
{
    switch (id) {
    case 0: return QStringLiteral("General");
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 49: return QStringLiteral("@");
    // An id not listed keeps its number in the text, so 14 gives "builtin:14" and a failed
    // comparison shows it.
    default: return QStringLiteral("builtin:%1").arg(id);
    }
}
} // namespace

QByteArray XlsxReader::part(const QString &name) const
{
    return package::part(m_path, name);
}

bool XlsxReader::load(const QString &path)
{
    m_path = path;
    m_shared.clear();
    m_styles.clear();
    m_cells.clear();
    m_heights.clear();
    m_merges.clear();
    m_lastRow = 0;

    const QByteArray sheet = part(QStringLiteral("xl/worksheets/sheet1.xml"));
    if (sheet.isEmpty()) {
        m_error = QStringLiteral("no sheet1 in ") + path;
        return false;
    }

    // Shared strings: the texts of each <si>, runs concatenated.
    {
        // An empty part ends the loop at its first read and leaves the list empty.
        QXmlStreamReader x(part(QStringLiteral("xl/sharedStrings.xml")));
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                // Each <si> adds an entry, even an empty one, because cells refer to these texts
                // by position.
                m_shared << unescape(current);
                inSi = false;
            } else if (inSi && x.isStartElement() && x.name() == QLatin1String("t")) {
                current += x.readElementText();
            }
        }
    }

    // Styles: custom number formats, then the cell formats.
    {
        QXmlStreamReader x(part(QStringLiteral("xl/styles.xml")));
        QHash<int, QString> custom;
        // Only the xf elements inside cellXfs count: cellStyleXfs holds xf elements too, and
        // taking them would shift the indexes that cells use.
        bool inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const auto a = x.attributes();
                if (x.name() == QLatin1String("numFmt")) {
                    custom.insert(a.value("numFmtId").toInt(), a.value("formatCode").toString());
                } else if (x.name() == QLatin1String("cellXfs")) {
                    inCellXfs = true;
                } else if (inCellXfs && x.name() == QLatin1String("xf")) {
                    Style s;
                    const int id = a.value("numFmtId").toInt();
                    // A custom format wins over a built-in one with the same id. An xf without
                    // numFmtId reads as id 0, "General".
                    s.numFmt = custom.value(id, builtinFormat(id));
                    m_styles << s;
                } else if (inCellXfs && x.name() == QLatin1String("alignment") && !m_styles.isEmpty()) {
                    // The alignment element sits inside its xf, so it belongs to the style added
                    // last.
                    m_styles.last().hAlign = a.value("horizontal").toString();
                    m_styles.last().vAlign = a.value("vertical").toString();
                    m_styles.last().wrap = a.value("wrapText") == QLatin1String("1");
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
    }

    QXmlStreamReader x(sheet);
    int row = 0, column = 0;
    // Points into m_cells from <c> to </c>, and is null outside a cell so that stray texts are
    // ignored. The next insertion may move the entries, but it also sets the pointer anew.
    Cell *cell = nullptr;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto a = x.attributes();
            if (x.name() == QLatin1String("row")) {
                const int r = a.value("r").toInt();
                // Rows without cells count as well.
                m_lastRow = qMax(m_lastRow, r);
                if (a.hasAttribute("ht"))
                    m_heights.insert(r, a.value("ht").toDouble());
            } else if (x.name() == QLatin1String("c")) {
                if (!parseRef(a.value("r").toString(), &row, &column)) {
                    m_error = QStringLiteral("bad cell reference");
                    return false;
                }
                Cell c;
                c.type = a.value("t").toString();
                c.style = a.value("s").toInt();
                // A second cell with the same reference replaces the first.
                cell = &(m_cells[key(row, column)] = c);
            } else if (x.name() == QLatin1String("v") && cell) {
                cell->raw = x.readElementText();
            } else if (x.name() == QLatin1String("t") && cell) { // inline string
                // Appended, because an inline string may be split into several runs.
                cell->raw += x.readElementText();
            } else if (x.name() == QLatin1String("col")) {
                // One col element can cover a range: min 2 and max 4 store the width for columns
                // 2, 3 and 4. A missing min reads as 0 and stores nothing.
                for (int c = a.value("min").toInt(); c > 0 && c <= a.value("max").toInt(); ++c)
                    m_widths.insert(c, a.value("width").toDouble());
            } else if (x.name() == QLatin1String("mergeCell")) {
                m_merges << a.value("ref").toString();
            }
        } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
            cell = nullptr;
        }
    }
    if (x.hasError()) {
        // Cells read before the error stay in m_cells.
        m_error = x.errorString();
        return false;
    }
    return true;
}

QVariant XlsxReader::value(int row, int column) const
{
    auto it = m_cells.constFind(key(row, column));
    if (it == m_cells.constEnd())
        return QVariant();
    const Cell &c = *it;
    // For this type the raw text is an index into m_shared; one outside the list gives an invalid
    // QVariant.
    if (c.type == QLatin1String("s")) {
        const int i = c.raw.toInt();
        return i >= 0 && i < m_shared.size() ? QVariant(m_shared.at(i)) : QVariant();
    }
    // These types hold the text itself, still escaped, while shared strings were unescaped by
    // load().
    if (c.type == QLatin1String("inlineStr") || c.type == QLatin1String("str"))
        return unescape(c.raw);
    if (c.type == QLatin1String("b"))
        return c.raw == QLatin1String("1");
    if (c.raw.isEmpty())
        return QVariant();
    return c.raw.toDouble();
}

const XlsxReader::Style &XlsxReader::styleOf(int row, int column) const
{
    // Static, because the function returns a reference that must outlive the call.
    static const Style none;
    auto it = m_cells.constFind(key(row, column));
    // A missing cell takes style 0, the default cell format.
    const int s = it == m_cells.constEnd() ? 0 : it->style;
    return s >= 0 && s < m_styles.size() ? m_styles.at(s) : none;
}

QString XlsxReader::numberFormat(int row, int column) const { return styleOf(row, column).numFmt; }
QString XlsxReader::horizontalAlignment(int row, int column) const { return styleOf(row, column).hAlign; }
QString XlsxReader::verticalAlignment(int row, int column) const { return styleOf(row, column).vAlign; }
bool XlsxReader::textWrap(int row, int column) const { return styleOf(row, column).wrap; }

double XlsxReader::columnWidth(int column) const
{
    // -1 marks a column for which the sheet gives no width.
    return m_widths.value(column, -1);
}

double XlsxReader::rowHeight(int row) const
{
    return m_heights.value(row, 15.0);
}

int XlsxReader::lastColumn(int row) const
{
    // Stays 0 when no cell of the row has a value. The key holds the row above the low 16 bits and
    // the column in them: row 3, column 2 is 3 * 65536 + 2 = 196610.
    int last = 0;
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it)
        if (int(it.key() >> 16) == row && hasValue(row, int(it.key() & 0xffff)))
            last = qMax(last, int(it.key() & 0xffff));
    return last;
}

QString XlsxReader::cellName(int row, int column)
{
    QString letters;
    // The reverse of parseRef(): for column 28, 27 % 26 = 1 gives "B" and c becomes 1, which puts
    // "A" in front, so "AB". Subtracting 1 first makes 26 come out as "Z".
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row);
}
