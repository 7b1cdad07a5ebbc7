#pragma once
// A row of the target-type table: the kind of point target the user places
// (rebar, pipe, arch) with its marker colour, radius and three style words.
// Stored form: 268 bytes (name 256 bytes of GB18030 text, NUL-padded; colour
// uint32; radius int16; three int16 style words), rows concatenated.
#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QString>

struct TargetType {
    static constexpr int RowSize = 268;
    static constexpr int NameBytes = 256;

    QString name;
    QRgb color = 0xff00ff00;
    qint16 radius = 5;
    qint16 word1 = 1;
    qint16 word2 = 18;
    qint16 word3 = 9;

    // The name is cut to 255 bytes (whole characters) so that a NUL follows.
    QByteArray toRow() const;
    // Reads one row from the first RowSize bytes of row (which must hold them).
    static TargetType fromRow(const char *row);

    static QByteArray listToBytes(const QList<TargetType> &types);
    // A remainder shorter than a row is ignored.
    static QList<TargetType> listFromBytes(const QByteArray &bytes);
};
