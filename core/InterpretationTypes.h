#pragma once
// The target-type table rows and the default display styles of anomalies and
// explanations that the main window keeps for every document.
#include <QByteArray>
#include <QFont>
#include <QList>
#include <QRgb>
#include <QString>

// One row of the target-type table; stored as 268 bytes.
struct TargetType {
    static constexpr int RecordSize = 268;
    static constexpr int NameSize = 256;

    char name[NameSize] = {}; // local 8-bit text, NUL-terminated, zero-padded
    quint32 color = 0xFF00FF00;
    qint16 size = 5;      // drawing radius of the target marker
    qint16 style1 = 1;
    qint16 style2 = 18;
    qint16 style3 = 9;

    QString nameText() const;
    // Clears the name field and stores at most 255 bytes of text and its NUL.
    void setNameText(const QString &text);

    QByteArray toBytes() const;
    // Reads one row from exactly RecordSize bytes; the name always ends in NUL.
    static TargetType fromBytes(const char *data);
    // Rows concatenated in list order; a trailing partial row is ignored.
    static QByteArray tableToBytes(const QList<TargetType> &rows);
    static QList<TargetType> tableFromBytes(const QByteArray &bytes);
};

// Default style of new anomalies.
struct ExceptionStyle {
    qint32 shape = 1;
    qint32 frameWidth = 2;
    QRgb titleColor = 0xFFFF0000;
    QRgb frameColor = 0xFFFF0000;
    QFont font;
};

// Default style of new explanations.
struct ExplainStyle {
    QRgb titleColor = 0xFFFF0000;
    QFont font;
};
