#pragma once
// Small whole ".rst" results files for tests: an empty ground layer, no
// layers, anomalies or targets, and one note with the text given.
#include <QByteArray>
#include <QString>

QByteArray resultFileBytes(const QString &note = QStringLiteral("results"));
bool writeResultFile(const QString &path, const QString &note = QStringLiteral("results"));
