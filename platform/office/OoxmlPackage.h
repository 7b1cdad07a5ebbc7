#pragma once
// A word-processor package read whole into memory: the one use of the zip
// library's open by name (read-only), in a file of its own.
#include <QByteArray>
#include <QList>
#include <QString>

namespace ooxml {

struct Part {
    QString name;
    QByteArray data;
};

// Reads every part of the package at path (opened read-only), in order;
// false when it does not open, a part does not read, or it holds more than a
// template may.
bool readPackage(const QString &path, QList<Part> *parts);

} // namespace ooxml
