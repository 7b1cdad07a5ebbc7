#!/usr/bin/env python3
"""Writes the anomaly report templates (".dotx") shipped in resources/template.

One A4 page holding one table on six grid columns; the report copies the
table once per anomaly and fills its value cells:

  row 1: No.    | value | type     | value | severity  | value
  row 2: length | value | begin d. | value | end depth | value
  row 3: begin chainage | value | longitude | value (columns 4-6)
  row 4: end chainage   | value | latitude  | value (columns 4-6)
  row 5: image  | picture cell (columns 2-6)

The table is followed by one empty paragraph and the section properties.
Only the standard library is used; the output is byte-stable (fixed
timestamps, fixed entry order).

Usage: make_report_template.py [resources/template]
"""
import os
import sys
import zipfile
from xml.sax.saxutils import escape

W_NS = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"

LABELS = {
    "zh": {
        "file": "异常报告模板.dotx",
        "rows": [["序号", "异常类型", "严重程度"],
                 ["异常长度(m)", "起始深度(m)", "终止深度(m)"],
                 ["起始桩号", "经度"],
                 ["终止桩号", "纬度"],
                 ["异常图像"]],
        "lang": "zh-CN",
    },
    "en": {
        "file": "AnomalyReportTemplate.dotx",
        "rows": [["No.", "Anomaly type", "Severity"],
                 ["Length(m)", "Begin depth(m)", "End depth(m)"],
                 ["Begin chainage", "Longitude"],
                 ["End chainage", "Latitude"],
                 ["Anomaly image"]],
        "lang": "en-US",
    },
}

CM = 567  # twips per centimetre (rounded)
# Grid columns: label, value, label, value, label, value. Columns 2-6 give
# the picture cell 14.3 cm, room for the report's 13 cm picture.
GRID = [int(2.7 * CM), int(3.0 * CM), int(2.7 * CM), int(3.0 * CM), int(2.7 * CM), int(2.9 * CM)]
ROW_HEIGHT = int(0.85 * CM)
PICTURE_ROW_HEIGHT = int(7.2 * CM)

RUN_PROPS = ('<w:rPr><w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" '
             'w:eastAsia="SimSun"/><w:sz w:val="21"/><w:szCs w:val="21"/></w:rPr>')
LABEL_RUN_PROPS = ('<w:rPr><w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" '
                   'w:eastAsia="SimSun"/><w:b/><w:sz w:val="21"/><w:szCs w:val="21"/></w:rPr>')


def paragraph(text, bold):
    props = LABEL_RUN_PROPS if bold else RUN_PROPS
    ppr = '<w:pPr><w:jc w:val="center"/>%s</w:pPr>' % props
    if not text:
        return '<w:p>%s</w:p>' % ppr
    return '<w:p>%s<w:r>%s<w:t>%s</w:t></w:r></w:p>' % (ppr, props, escape(text))


def cell(text, columns, bold, span=1, shade=False):
    width = sum(GRID[columns:columns + span])
    props = '<w:tcW w:w="%d" w:type="dxa"/>' % width
    if span > 1:
        props += '<w:gridSpan w:val="%d"/>' % span
    if shade:
        props += '<w:shd w:val="clear" w:color="auto" w:fill="E7EEF7"/>'
    props += '<w:vAlign w:val="center"/>'
    return '<w:tc><w:tcPr>%s</w:tcPr>%s</w:tc>' % (props, paragraph(text, bold))


def row(cells, height):
    return ('<w:tr><w:trPr><w:cantSplit/><w:trHeight w:val="%d"/></w:trPr>%s</w:tr>'
            % (height, "".join(cells)))


def table(rows):
    def pairs(labels, spans):
        # label cell, then its value cell over `span` grid columns
        out, column = [], 0
        for label, span in zip(labels, spans):
            out += [cell(label, column, True, shade=True), cell("", column + 1, False, span=span)]
            column += 1 + span
        return out

    r1, r2 = pairs(rows[0], (1, 1, 1)), pairs(rows[1], (1, 1, 1))
    r3, r4 = pairs(rows[2], (1, 3)), pairs(rows[3], (1, 3))
    r5 = pairs(rows[4], (5,))
    border = '<w:%s w:val="single" w:sz="6" w:space="0" w:color="000000"/>'
    borders = "".join(border % b for b in ("top", "left", "bottom", "right", "insideH", "insideV"))
    props = ('<w:tblPr><w:tblW w:w="%d" w:type="dxa"/><w:jc w:val="center"/>'
             '<w:tblBorders>%s</w:tblBorders><w:tblLayout w:type="fixed"/>'
             '<w:tblCellMar><w:left w:w="85" w:type="dxa"/><w:right w:w="85" w:type="dxa"/></w:tblCellMar>'
             '<w:tblLook w:val="0000"/></w:tblPr>' % (sum(GRID), borders))
    grid = "<w:tblGrid>%s</w:tblGrid>" % "".join('<w:gridCol w:w="%d"/>' % w for w in GRID)
    return "<w:tbl>%s%s%s%s%s%s%s</w:tbl>" % (
        props, grid, row(r1, ROW_HEIGHT), row(r2, ROW_HEIGHT), row(r3, ROW_HEIGHT),
        row(r4, ROW_HEIGHT), row(r5, PICTURE_ROW_HEIGHT))


def document(rows):
    sect = ('<w:sectPr><w:pgSz w:w="11906" w:h="16838"/>'
            '<w:pgMar w:top="1134" w:right="1134" w:bottom="1134" w:left="1134" '
            'w:header="567" w:footer="567" w:gutter="0"/></w:sectPr>')
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<w:document xmlns:w="%s" xmlns:r="%s" '
            'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
            'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
            'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture">'
            '<w:body>%s%s%s</w:body></w:document>' % (W_NS, R_NS, table(rows), paragraph("", False), sect))


def styles(lang):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<w:styles xmlns:w="%s"><w:docDefaults><w:rPrDefault><w:rPr>'
            '<w:rFonts w:ascii="Times New Roman" w:hAnsi="Times New Roman" w:eastAsia="SimSun" '
            'w:cs="Times New Roman"/><w:sz w:val="21"/><w:szCs w:val="21"/>'
            '<w:lang w:val="%s" w:eastAsia="zh-CN"/></w:rPr></w:rPrDefault>'
            '<w:pPrDefault><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr>'
            '</w:pPrDefault></w:docDefaults>'
            '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
            '<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/>'
            '<w:tblPr><w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar><w:top w:w="0" w:type="dxa"/>'
            '<w:left w:w="108" w:type="dxa"/><w:bottom w:w="0" w:type="dxa"/>'
            '<w:right w:w="108" w:type="dxa"/></w:tblCellMar></w:tblPr></w:style>'
            '</w:styles>' % (W_NS, lang))


CONTENT_TYPES = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/word/document.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"/>'
    '<Override PartName="/word/styles.xml" '
    'ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>'
    '</Types>')

PACKAGE_RELS = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" '
    'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" '
    'Target="word/document.xml"/></Relationships>')

DOCUMENT_RELS = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" '
    'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" '
    'Target="styles.xml"/></Relationships>')


def write_template(path, labels):
    parts = [
        ("[Content_Types].xml", CONTENT_TYPES),
        ("_rels/.rels", PACKAGE_RELS),
        ("word/document.xml", document(labels["rows"])),
        ("word/styles.xml", styles(labels["lang"])),
        ("word/_rels/document.xml.rels", DOCUMENT_RELS),
    ]
    with zipfile.ZipFile(path, "w") as z:
        for name, text in parts:
            info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            z.writestr(info, text.encode("utf-8"))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "resources", "template")
    for key, sub in (("zh", ""), ("en", "en")):
        folder = os.path.join(root, sub) if sub else root
        os.makedirs(folder, exist_ok=True)
        write_template(os.path.join(folder, LABELS[key]["file"]), LABELS[key])


if __name__ == "__main__":
    main()
