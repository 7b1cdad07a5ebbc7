#pragma once
// Reads back the first sheet of an ".xlsx" file for tests: cell values,
// styles (number format, alignment, wrap), merged ranges and row heights.
// The package is read with libzip (Package.h).
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class XlsxReader {
public:
    bool load(const QString &path);
    QString error() const { return m_error; }

    // One part of the package, e.g. "xl/worksheets/sheet1.xml"; empty when absent.
    QByteArray part(const QString &name) const;

    // Value of a cell: QString for texts, double for numbers, bool for
    // booleans; invalid for a missing or blank cell. Rows and columns from 1.
    QVariant value(int row, int column) const;
    bool hasValue(int row, int column) const { return value(row, column).isValid(); }
    QString text(int row, int column) const { return value(row, column).toString(); }
    bool hasCell(int row, int column) const { return m_cells.contains(key(row, column)); }

    QString numberFormat(int row, int column) const; // "General" by default
    QString horizontalAlignment(int row, int column) const; // e.g. "left", "" by default
    QString verticalAlignment(int row, int column) const;
    bool textWrap(int row, int column) const;

    QStringList mergedRanges() const { return m_merges; } // e.g. "A1:J1", in file order
    double rowHeight(int row) const; // 15 unless set
    // Stored column width (the writer adds its padding); -1 unless set.
    double columnWidth(int column) const;
    int lastRow() const { return m_lastRow; }
    int lastColumn(int row) const;

    static QString cellName(int row, int column);

private:
    struct Cell {
        QString type;
        QString raw;
        int style = 0;
    };
    struct Style {
        QString numFmt = QStringLiteral("General");
        QString hAlign, vAlign;
        bool wrap = false;
    };
    static quint64 key(int row, int column) { return (quint64(row) << 16) | quint64(column); }
    const Style &styleOf(int row, int column) const;

    QString m_path;
    QString m_error;
    QStringList m_shared;
    QVector<Style> m_styles;
    QHash<quint64, Cell> m_cells;
    QHash<int, double> m_heights;
    QHash<int, double> m_widths;
    QStringList m_merges;
    int m_lastRow = 0;
};
