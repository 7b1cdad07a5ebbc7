#pragma once
// Zip packages (".docx", ".xlsx") for tests, through libzip as the
// program's writers use it: read back as the names and contents of their
// parts in the package's order, and written with a chosen time on every part.
#include <QByteArray>
#include <QList>
#include <QString>

namespace package {

struct Part {
    QString name;
    QByteArray bytes;
};

// Every part of the package at path, folder entries left out; false, with
// why, when it cannot be read to its end.
bool readParts(const QString &path, QList<Part> *parts, QString *why = nullptr);
// One part by its exact name; empty when it is absent or the package cannot
// be read.
QByteArray part(const QString &path, const QString &name);
// Writes a package of parts, each stamped with when (seconds since the
// epoch); false when it cannot be written.
bool writeParts(const QString &path, const QList<Part> &parts, qint64 when);

} // namespace package
