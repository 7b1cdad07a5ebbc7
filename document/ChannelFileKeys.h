#pragma once
// One key per channel file of a profile: its base name, plus "(n)" with the
// 1-based channel number when an earlier channel has the same base name, so
// that channels with equal names stay apart in lists and maps.
#include <QFileInfo>
#include <QList>
#include <QStringList>

QStringList channelFileKeys(const QList<QFileInfo> &files);
// The channel of a key; files.size() when no channel has it.
int channelOfFileKey(const QList<QFileInfo> &files, const QString &key);
