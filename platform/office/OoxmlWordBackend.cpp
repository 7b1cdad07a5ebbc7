// The word-processor document as an OOXML package: the parts are held in
// memory, the main part as a DOM; saving builds the new package in memory
// with libzip and writes it as a working file beside the output
// (writeio::WorkingFile), put over the output once whole and on disk.
#include "WordBackend.h"
#include "OoxmlPackage.h"
#include "core/HeaderCheck.h"
#include "writeio/WriteIO.h"
#include "core/ReadFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <climits>
#include <zip.h>

namespace {

// The two content types a main part may have; load() accepts either and turns the first into the
// second.
const char *const kTemplateType = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
const char *const kDocumentType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
const char *const kImageRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
const char *const kRelsNs = "http://schemas.openxmlformats.org/package/2006/relationships";

// English Metric Units, the length unit of DrawingML: 914400 to the inch, so 914400 / 2.54 =
// 360000 to the centimetre.
constexpr double kEmuPerCm = 360000.0;

QString tr(const char *text)
{
    return QCoreApplication::translate("QWord", text);
}

using ooxml::Part;
using ooxml::readPackage;

// Child elements of e with that tag name, in order.
QList<QDomElement> childElements(const QDomElement &e, const QString &tag)
{
    QList<QDomElement> out;
    // Direct children only, so a table nested in a cell is not taken for one of the body's tables.
    for (QDomElement c = e.firstChildElement(tag); !c.isNull(); c = c.nextSiblingElement(tag))
        out.append(c);
    return out;
}

QList<QDomElement> descendants(const QDomElement &e, const QString &tag)
{
    QList<QDomElement> out;
    // Searches at any depth, in document order. The node list is live, so its elements are copied
    // out before a caller changes the tree.
    const QDomNodeList list = e.elementsByTagName(tag);
    for (int i = 0; i < list.size(); ++i)
        out.append(list.at(i).toElement());
    return out;
}

// Text as XML character data allows it: control characters other than the
// tab are dropped, line breaks become spaces.
QString cleanText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        // Works on UTF-16 units; surrogate halves pass, so characters outside the basic plane
        // survive. A CR LF pair becomes two spaces, and a form feed inside a text is dropped.
        const ushort u = ch.unicode();
        if (u == '\n' || u == '\r')
            out.append(QLatin1Char(' '));
        else if (u == '\t' || (u >= 0x20 && u != 0xFFFE && u != 0xFFFF))
            out.append(ch);
    }
    return out;
}

// Ties a format name reported by QImageReader to the extension and content type its part gets in
// the package.
struct ImageKind {
    const char *format;
    const char *ext;
    const char *type;
};
// Both JPEG spellings lead to one extension, so the package needs a single Default entry for them.
// A format that is not listed makes insertCellPicture() refuse the picture.
const ImageKind kImageKinds[] = {{"jpeg", "jpeg", "image/jpeg"},
                                 {"jpg", "jpeg", "image/jpeg"},
                                 {"png", "png", "image/png"},
                                 {"bmp", "bmp", "image/bmp"},
                                 {"gif", "gif", "image/gif"}};

// Edits the package through three DOMs (content types, main part, relationships) while the other
// parts stay as raw bytes. load() must succeed first: it fills the DOMs and sets m_body, whose
// being null is the sign that no document is loaded. The edits touch the DOMs and may append image
// parts; the DOMs are turned back into part bytes only in saveAs().
class OoxmlWordBackend : public WordBackend {
public:
    bool createDocument(const QString &filePath, const QString &templatePath, QString *error) override;
    void copyTable(int n) override;
    // Nothing to move: insertions go to the end of the body in any case.
    void moveToEnd() override {}
    void typeParagraph() override;
    void typeText(const QString &text) override;
    void insertPageBreak() override;
    void paste() override;
    bool setCellText(int row, int column, const QString &text, int table) override;
    bool insertCellPicture(int row, int column, const QString &path, double width, double height, int shape,
                           int table) override;
    bool saveAs(const QString &filePath, QString *error) override;
    void close() override;

private:
    bool load(const QString &templatePath);
    Part *part(const QString &name);
    QDomElement table(int n) const;
    QDomElement cell(int row, int column, int table) const;
    void insertAtSelection(const QDomNode &node);
    QString addImagePart(const QByteArray &bytes, const ImageKind &kind);
    QString addImageRelationship(const QString &target);
    void ensureDefaultType(const QString &ext, const QString &type);
    QDomElement parseFragment(const QString &xml);

    // Package entries in the order read, with added ones at the end. The bytes of the three parts
    // held as DOMs are out of date between load() and saveAs().
    QList<Part> m_parts;
    // Entry name of the main part without a leading slash; the relationship part's name and the
    // media folder are derived from it.
    QString m_mainName;
    QDomDocument m_types;
    QDomDocument m_doc;
    QDomDocument m_rels;
    QDomElement m_body;
    // The empty paragraph at the end of the body: the selection stands in it.
    QDomElement m_insertion;
    // A detached copy of the table last taken by copyTable(), null until then.
    QDomElement m_clipboard;
    // Next free wp:docPr id, kept above the ids found in the main part.
    int m_nextDocPr = 1;
};

// Finds a part by name, ignoring case as OOXML part names require. The pointer leads into m_parts,
// so use it before that list changes.
Part *OoxmlWordBackend::part(const QString &name)
{
    for (Part &p : m_parts)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

bool OoxmlWordBackend::load(const QString &templatePath)
{
    // readPackage() only appends, so parts of an earlier load must go first.
    m_parts.clear();
    if (!readPackage(templatePath, &m_parts))
        return false;
    Part *types = part(QStringLiteral("[Content_Types].xml"));
    if (!types || !m_types.setContent(types->data))
        return false;
    // The main part: a template's, or a document's when a ".docx" is given.
    for (QDomElement o : childElements(m_types.documentElement(), QStringLiteral("Override"))) {
        // Only the first matching Override counts. Its type is set to the document one, since the
        // saved file is a document even when it began as a template.
        const QString type = o.attribute(QStringLiteral("ContentType"));
        if (type == QLatin1String(kTemplateType) || type == QLatin1String(kDocumentType)) {
            // Part names in the content types start with a slash and zip entry names do not:
            // "/word/document.xml" becomes "word/document.xml".
            m_mainName = o.attribute(QStringLiteral("PartName")).mid(1);
            o.setAttribute(QStringLiteral("ContentType"), QLatin1String(kDocumentType));
            break;
        }
    }
    Part *main = m_mainName.isEmpty() ? nullptr : part(m_mainName);
    if (!main || !m_doc.setContent(main->data))
        return false;
    m_body = m_doc.documentElement().firstChildElement(QStringLiteral("w:body"));
    if (m_body.isNull())
        return false;

    // The relationships of a part lie in a _rels folder beside it: "word/document.xml" has
    // "word/_rels/document.xml.rels".
    const QString relsName = QFileInfo(m_mainName).path() + QStringLiteral("/_rels/")
                             + QFileInfo(m_mainName).fileName() + QStringLiteral(".rels");
    if (Part *rels = part(relsName)) {
        if (!m_rels.setContent(rels->data))
            return false;
    } else {
        // The empty part reserves the entry, so that saveAs() finds it by name and fills it from
        // m_rels.
        m_parts.append({relsName, QByteArray()});
        m_rels.setContent(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                         "<Relationships xmlns=\"%1\"/>")
                              .arg(QLatin1String(kRelsNs)));
    }

    // The body ends with an empty paragraph (before the section properties),
    // where text and tables go in.
    QDomElement last = m_body.lastChildElement();
    // Section properties must stay the last child of the body, so a new paragraph goes before
    // them.
    QDomElement sect = last.tagName() == QLatin1String("w:sectPr") ? last : QDomElement();
    QDomElement before = sect.isNull() ? last : sect.previousSiblingElement();
    // A last paragraph without runs is reused. One with a run, another kind of element such as a
    // table, or an empty body gets a new paragraph.
    if (before.tagName() != QLatin1String("w:p") || !before.firstChildElement(QStringLiteral("w:r")).isNull()) {
        const QDomElement p = m_doc.createElement(QStringLiteral("w:p"));
        before = (sect.isNull() ? m_body.appendChild(p) : m_body.insertBefore(p, sect)).toElement();
    }
    m_insertion = before;

    // Namespaces the inserted pictures use.
    QDomElement root = m_doc.documentElement();
    // A prefix the root already declares keeps its binding; only absent ones are added.
    // parseFragment() relies on these declarations, because the nodes it returns carry none.
    const std::pair<const char *, const char *> ns[] = {
        {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
        {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
        {"xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
        {"xmlns:pic", "http://schemas.openxmlformats.org/drawingml/2006/picture"}};
    for (const auto &n : ns)
        if (!root.hasAttribute(QLatin1String(n.first)))
            root.setAttribute(QLatin1String(n.first), QLatin1String(n.second));

    // The ids must be unique in the document: with 3 and 7 present the next is 8. An id that is
    // not a number reads as 0 and has no effect.
    for (const QDomElement &d : descendants(root, QStringLiteral("wp:docPr")))
        m_nextDocPr = qMax(m_nextDocPr, d.attribute(QStringLiteral("id")).toInt() + 1);
    return true;
}

// The output path is not used here; saveAs() receives it. On failure close() drops whatever load()
// had already filled, so no half-loaded document can be edited or saved.
bool OoxmlWordBackend::createDocument(const QString &, const QString &templatePath, QString *error)
{
    if (!load(templatePath)) {
        *error = tr("读取报告模板%1失败!").arg(QDir::toNativeSeparators(templatePath));
        close();
        return false;
    }
    return true;
}

// Counts from 1 among the tables that stand directly in the body. A pasted table counts from then
// on, and a number out of range gives a null element, which the callers test.
QDomElement OoxmlWordBackend::table(int n) const
{
    const QList<QDomElement> tables = childElements(m_body, QStringLiteral("w:tbl"));
    return n >= 1 && n <= tables.size() ? tables.at(n - 1) : QDomElement();
}

// Row and column count from 1 and a null element means there is no such cell. In a row whose first
// cell spans three grid columns, the next cell is column 2, not 4.
QDomElement OoxmlWordBackend::cell(int row, int column, int n) const
{
    const QDomElement t = table(n);
    if (t.isNull() || row < 1 || column < 1)
        return QDomElement();
    const QList<QDomElement> rows = childElements(t, QStringLiteral("w:tr"));
    if (row > rows.size())
        return QDomElement();
    // A cell merged across grid columns is one cell.
    const QList<QDomElement> cells = childElements(rows.at(row - 1), QStringLiteral("w:tc"));
    return column <= cells.size() ? cells.at(column - 1) : QDomElement();
}

// Takes a deep copy, so later changes to the table's cells do not reach the clipboard. A number
// with no table leaves the earlier clipboard content in place.
void OoxmlWordBackend::copyTable(int n)
{
    const QDomElement t = table(n);
    if (!t.isNull())
        m_clipboard = t.cloneNode(true).toElement();
}

// Placing each node just before the closing paragraph keeps nodes in call order and that paragraph
// last.
void OoxmlWordBackend::insertAtSelection(const QDomNode &node)
{
    if (!m_insertion.isNull())
        m_body.insertBefore(node, m_insertion);
}

void OoxmlWordBackend::typeParagraph()
{
    insertAtSelection(m_doc.createElement(QStringLiteral("w:p")));
}

void OoxmlWordBackend::typeText(const QString &text)
{
    // A text that is exactly one form feed stands for a page break, and must be caught before
    // cleanText() would drop it.
    if (text == QString(QChar(0x0C))) {
        insertPageBreak();
        return;
    }
    if (m_insertion.isNull())
        return;
    QDomElement r = m_doc.createElement(QStringLiteral("w:r"));
    QDomElement t = m_doc.createElement(QStringLiteral("w:t"));
    // Without this attribute, leading and trailing blanks of the text may be lost when the
    // document is read.
    t.setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    t.appendChild(m_doc.createTextNode(cleanText(text)));
    r.appendChild(t);
    m_insertion.appendChild(r);
}

void OoxmlWordBackend::insertPageBreak()
{
    QDomElement p = m_doc.createElement(QStringLiteral("w:p"));
    QDomElement r = m_doc.createElement(QStringLiteral("w:r"));
    QDomElement br = m_doc.createElement(QStringLiteral("w:br"));
    br.setAttribute(QStringLiteral("w:type"), QStringLiteral("page"));
    r.appendChild(br);
    p.appendChild(r);
    insertAtSelection(p);
}

void OoxmlWordBackend::paste()
{
    // Inserting a node moves it, so a fresh copy goes in each time and the clipboard can be pasted
    // repeatedly.
    if (!m_clipboard.isNull())
        insertAtSelection(m_clipboard.cloneNode(true));
}

// Replaces the whole content of a cell, pictures and nested tables included, by one paragraph with
// one run, and keeps the cell properties and the look of the old first paragraph.
bool OoxmlWordBackend::setCellText(int row, int column, const QString &text, int n)
{
    QDomElement c = cell(row, column, n);
    if (c.isNull())
        return false;
    // The cell's first paragraph gives the paragraph and run properties.
    const QDomElement first = c.firstChildElement(QStringLiteral("w:p"));
    const QDomElement pPr = first.firstChildElement(QStringLiteral("w:pPr"));
    QDomElement rPr = first.firstChildElement(QStringLiteral("w:r")).firstChildElement(QStringLiteral("w:rPr"));
    // A cell with no formatted run, as blank template cells often are, takes the format of its
    // paragraph mark.
    if (rPr.isNull())
        rPr = pPr.firstChildElement(QStringLiteral("w:rPr"));

    for (QDomElement e = c.firstChildElement(); !e.isNull();) {
        // The next sibling is fetched before the removal, as a removed element no longer has one.
        // The handles pPr and rPr keep their nodes alive, so they can still be cloned below.
        const QDomElement next = e.nextSiblingElement();
        if (e.tagName() != QLatin1String("w:tcPr"))
            c.removeChild(e);
        e = next;
    }
    // The paragraph is added even for an empty text, because a table cell must contain at least
    // one.
    QDomElement p = m_doc.createElement(QStringLiteral("w:p"));
    if (!pPr.isNull())
        p.appendChild(pPr.cloneNode(true));
    const QString clean = cleanText(text);
    if (!clean.isEmpty()) {
        QDomElement r = m_doc.createElement(QStringLiteral("w:r"));
        if (!rPr.isNull())
            r.appendChild(rPr.cloneNode(true));
        QDomElement t = m_doc.createElement(QStringLiteral("w:t"));
        t.setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        t.appendChild(m_doc.createTextNode(clean));
        r.appendChild(t);
        p.appendChild(r);
    }
    c.appendChild(p);
    return true;
}

// Declares the content type of an extension once; an entry that exists, in either case of letters,
// is left alone.
void OoxmlWordBackend::ensureDefaultType(const QString &ext, const QString &type)
{
    QDomElement root = m_types.documentElement();
    for (const QDomElement &d : childElements(root, QStringLiteral("Default")))
        if (d.attribute(QStringLiteral("Extension")).compare(ext, Qt::CaseInsensitive) == 0)
            return;
    QDomElement d = m_types.createElement(QStringLiteral("Default"));
    d.setAttribute(QStringLiteral("Extension"), ext);
    d.setAttribute(QStringLiteral("ContentType"), type);
    // Keeps the Default entries ahead of the Override ones. There is at least one Override, since
    // load() found the main part through it.
    root.insertBefore(d, root.firstChildElement(QStringLiteral("Override")));
}

QString OoxmlWordBackend::addImagePart(const QByteArray &bytes, const ImageKind &kind)
{
    const QString folder = QFileInfo(m_mainName).path() + QStringLiteral("/media/");
    QString name;
    for (int i = 1;; ++i) {
        name = folder + QStringLiteral("image%1.%2").arg(i).arg(QLatin1String(kind.ext));
        if (!part(name))
            break;
    }
    m_parts.append({name, bytes});
    ensureDefaultType(QLatin1String(kind.ext), QLatin1String(kind.type));
    return name;
}

QString OoxmlWordBackend::addImageRelationship(const QString &partName)
{
    QDomElement root = m_rels.documentElement();
    static const QRegularExpression rx(QStringLiteral("^rId(\\d+)$"));
    // One more than the highest number in use, so gaps are not filled: rId1 and rId12 give rId13.
    // Ids of another form cannot clash with the new one and are passed over.
    int next = 1;
    for (const QDomElement &r : childElements(root, QStringLiteral("Relationship"))) {
        const QRegularExpressionMatch m = rx.match(r.attribute(QStringLiteral("Id")));
        if (m.hasMatch())
            next = qMax(next, m.captured(1).toInt() + 1);
    }
    const QString id = QStringLiteral("rId%1").arg(next);
    QDomElement r = m_rels.createElement(QStringLiteral("Relationship"));
    r.setAttribute(QStringLiteral("Id"), id);
    r.setAttribute(QStringLiteral("Type"), QLatin1String(kImageRelType));
    // Relative to the main part's folder.
    r.setAttribute(QStringLiteral("Target"), partName.mid(QFileInfo(m_mainName).path().size() + 1));
    root.appendChild(r);
    return id;
}

// Parses one element and imports it into m_doc, since a node must belong to the document it is
// inserted in. The wrapper only makes the prefixes known to the parser; namespace processing is
// off, so tags stay plain names such as "w:r", which the lookups here compare with.
QDomElement OoxmlWordBackend::parseFragment(const QString &xml)
{
    QDomDocument d;
    d.setContent(QStringLiteral("<f xmlns:w=\"w\" xmlns:r=\"r\" xmlns:wp=\"wp\" xmlns:a=\"a\" xmlns:pic=\"pic\">")
                 + xml + QStringLiteral("</f>"));
    return m_doc.importNode(d.documentElement().firstChildElement(), true).toElement();
}

// Adds the picture at its natural size to the end of the cell, then sets the size of the picture
// numbered shape. Width and height are in centimetres.
bool OoxmlWordBackend::insertCellPicture(int row, int column, const QString &path, double width, double height,
                                         int shape, int n)
{
    QDomElement c = cell(row, column, n);
    if (c.isNull())
        return false;
    QImageReader reader(path);
    const QByteArray format = reader.format().toLower();
    const ImageKind *kind = nullptr;
    for (const ImageKind &k : kImageKinds)
        if (format == k.format)
            kind = &k;
    const QSize pixels = reader.size();
    readfile::File file(path);
    // These tests come before the package is touched, so an unknown format or an unreadable file
    // adds no part and no relationship.
    if (!kind || !pixels.isValid() || !readfile::open(file))
        return false;
    // The file's own bytes go into the package; the decoded image below serves only for its
    // resolution.
    const QByteArray bytes = file.readAll();
    file.close();

    // Natural size from the picture's resolution (96 dpi when it has none).
    const QImage probe = reader.read();
    const double dpmX = probe.dotsPerMeterX() > 0 ? probe.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = probe.dotsPerMeterY() > 0 ? probe.dotsPerMeterY() : 96 / 0.0254;
    // Pixels over dots per metre give metres, times 100 centimetres, then EMU. At 96 dpi, 960
    // pixels are 25.4 cm, or 9144000.
    const qint64 cx = std::llround(pixels.width() / dpmX * 100 * kEmuPerCm);
    const qint64 cy = std::llround(pixels.height() / dpmY * 100 * kEmuPerCm);

    // The part comes first, as the relationship needs its name, and the run below needs the
    // relationship's id.
    const QString partName = addImagePart(bytes, *kind);
    const QString rid = addImageRelationship(partName);
    const int id = m_nextDocPr++;
    // The size stands in two places, wp:extent for the room in the line and a:ext for the picture
    // itself, so the resizing below must change both.
    const QString xml =
        QStringLiteral(
            "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
            "<wp:extent cx=\"%1\" cy=\"%2\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
            "<wp:docPr id=\"%3\" name=\"Picture %3\"/>"
            "<wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr>"
            "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
            "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"%3\" name=\"%4\"/><pic:cNvPicPr/></pic:nvPicPr>"
            "<pic:blipFill><a:blip r:embed=\"%5\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
            "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%1\" cy=\"%2\"/></a:xfrm>"
            "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
            "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>")
            .arg(cx)
            .arg(cy)
            .arg(id)
            .arg(QFileInfo(partName).fileName(), rid);
    QDomElement p = c.lastChildElement(QStringLiteral("w:p"));
    if (p.isNull())
        p = c.appendChild(m_doc.createElement(QStringLiteral("w:p"))).toElement();
    p.appendChild(parseFragment(xml));

    // The new picture is already among these. Numbers count from 1 in document order, so in a cell
    // that had none it is number 1.
    const QList<QDomElement> inlines = descendants(c, QStringLiteral("wp:inline"));
    if (shape < 1 || shape > inlines.size())
        return false;
    // A width of 5 cm becomes 1800000.
    const QString w = QString::number(std::llround(width * kEmuPerCm));
    const QString h = QString::number(std::llround(height * kEmuPerCm));
    const QDomElement pic = inlines.at(shape - 1);
    QDomElement extent = pic.firstChildElement(QStringLiteral("wp:extent"));
    extent.setAttribute(QStringLiteral("cx"), w);
    extent.setAttribute(QStringLiteral("cy"), h);
    for (QDomElement e : descendants(pic, QStringLiteral("a:ext"))) {
        e.setAttribute(QStringLiteral("cx"), w);
        e.setAttribute(QStringLiteral("cy"), h);
    }
    return true;
}

// Why libzip failed: the system's error where it has one, else its own text.
QString zipProblem(zip_error_t *ze)
{
    if (ze && zip_error_system_type(ze) == ZIP_ET_SYS && zip_error_code_system(ze) != 0)
        return headercheck::writeProblem(zip_error_code_system(ze));
    return headercheck::systemWriteProblem(ze ? QString::fromUtf8(zip_error_strerror(ze)) : QString());
}

bool OoxmlWordBackend::saveAs(const QString &filePath, QString *error)
{
    // Set at once, so the early return below already has its message; fail() adds the reason where
    // one is known, and success clears it.
    const QString message = tr("保存报告%1失败！- 083").arg(QDir::toNativeSeparators(filePath));
    *error = message;
    if (m_body.isNull() || filePath.isEmpty())
        return false;
    const auto fail = [&](const QString &why) {
        *error = headercheck::withReason(message, why);
        return false;
    };
    // The three lookups cannot fail once m_body is set: load() found the first two parts and found
    // or appended the third. The indent of -1 writes no extra white space, which could otherwise
    // get into the text.
    part(QStringLiteral("[Content_Types].xml"))->data = m_types.toByteArray(-1);
    part(m_mainName)->data = m_doc.toByteArray(-1);
    const QString relsName = QFileInfo(m_mainName).path() + QStringLiteral("/_rels/")
                             + QFileInfo(m_mainName).fileName() + QStringLiteral(".rels");
    part(relsName)->data = m_rels.toByteArray(-1);

    const QFileInfo out(filePath);
    // The package is made in memory (the zip library writes no file of its
    // own), then written as a working file and put in place once whole.
    zip_error_t ze;
    zip_error_init(&ze);
    // An empty buffer source that libzip lets grow as the archive is written to it.
    zip_source_t *mem = zip_source_buffer_create(nullptr, 0, 0, &ze);
    zip_t *z = mem ? zip_open_from_source(mem, ZIP_TRUNCATE, &ze) : nullptr;
    if (!z) {
        const QString why = zipProblem(&ze);
        zip_error_fini(&ze);
        // Only a successful open hands the source to the archive; after a failed one it is still
        // ours to free.
        if (mem)
            zip_source_free(mem);
        return fail(why);
    }
    zip_error_fini(&ze);
    // Closing the archive releases its reference to the source, so this second one keeps the
    // finished bytes reachable.
    zip_source_keep(mem); // read back after the close
    bool ok = true;
    for (const Part &p : qAsConst(m_parts)) {
        // libzip does not copy these bytes and reads them during zip_close(), so m_parts must stay
        // unchanged until then.
        zip_source_t *s = zip_source_buffer(z, p.data.constData(), zip_uint64_t(p.data.size()), 0);
        if (!s) {
            ok = false;
            break;
        }
        // On success the archive owns the source, on failure it must be freed here. The overwrite
        // flag lets a repeated name replace the earlier entry instead of failing.
        if (zip_file_add(z, p.name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(s);
            ok = false;
            break;
        }
    }
    if (!ok || zip_close(z) != 0) {
        // The reason is read before the discard, which frees the error along with the archive. A
        // failed zip_close() leaves the archive open, so the discard is needed in that case too.
        const QString why = zipProblem(zip_get_error(z));
        zip_discard(z);
        zip_source_free(mem);
        return fail(why);
    }
    // Stays empty when the source does not open, has no usable size or reads short; that one sign
    // is tested below. The INT_MAX bound keeps the cast to int valid.
    QByteArray package;
    if (zip_source_open(mem) == 0) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_source_stat(mem, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size < zip_uint64_t(INT_MAX)) {
            package.resize(int(st.size));
            if (zip_source_read(mem, package.data(), st.size) != zip_int64_t(st.size))
                package.clear();
        }
        zip_source_close(mem);
    }
    zip_source_free(mem);
    if (package.isEmpty())
        return fail(headercheck::writeProblem(ENOMEM));

    writeio::WorkingFile work(out.absoluteFilePath());
    QString why;
    // Runs in order and stops at the first failure. The write does not fill why, so when that is
    // empty the reason comes from the working file.
    if (!work.open(&why) || work.file().write(package.constData(), package.size()) != package.size()
        || !work.finish(&why))
        return fail(why.isEmpty() ? work.failure() : why);
    // Only a whole package, on disk, replaces the output.
    if (!writeio::zipComplete(work.path(), &why))
        return fail(why);
    if (work.place(writeio::Place::Replace, &why) != writeio::CopyResult::Copied)
        return fail(why);
    error->clear();
    return true;
}

// The element handles share nodes with m_doc and are cleared with it, or they would keep the old
// tree alive. With m_body null, tables are no longer found and saveAs() refuses.
void OoxmlWordBackend::close()
{
    m_parts.clear();
    m_doc.clear();
    m_types.clear();
    m_rels.clear();
    m_body.clear();
    m_insertion.clear();
    m_clipboard.clear();
}

} // namespace

// The backend QWord takes when no factory has been set.
std::unique_ptr<WordBackend> makeOoxmlWordBackend()
{
    return std::make_unique<OoxmlWordBackend>();
}
