#include "ChannelFileKeys.h"

QStringList channelFileKeys(const QList<QFileInfo> &files)
{
    QStringList keys;
    QStringList seen;
    for (int c = 0; c < files.size(); ++c) {
        const QString base = files.at(c).baseName();
        keys << (seen.contains(base) ? QStringLiteral("%1(%2)").arg(base).arg(c + 1) : base);
        seen << base;
    }
    return keys;
}

int channelOfFileKey(const QList<QFileInfo> &files, const QString &key)
{
    const int c = channelFileKeys(files).indexOf(key);
    return c < 0 ? files.size() : c;
}
