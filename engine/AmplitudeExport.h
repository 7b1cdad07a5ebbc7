#pragma once
// Amplitude export to CSV files: the parameter block of its steps and the
// building of its step list.
#include "core/QProcessParam.h"

#include <QStringList>
#include <QVector>

// Block of a type-34 step; kept in memory only.
struct ExportAmplitudeParam : ParamBlockT<ExportAmplitudeParam> {
    static constexpr int MaxChannels = 6;
    static constexpr int MaxNameBytes = 255; // local 8-bit bytes before the NUL

    QString name;                 // output name
    qint32 chanCount = 1;         // channels of the profile
    qint32 scanCount[MaxChannels] = {}; // trace count per channel; the step's own is filled
    qint32 scansPerFile = 1000;   // traces per file, at most the channel's trace count

    // Keeps whole characters within MaxNameBytes local 8-bit bytes.
    void setName(const QString &text);
};

// One step per chosen channel (chan < 0: every channel): input the channel's
// data file, output the folder, each with its own block. The caller owns the
// steps until it hands them to a FileProcessThread.
QList<QProcessParam *> amplitudeExportSteps(const QStringList &chanFiles, const QVector<int> &scanCounts, int chan,
                                            const QString &folder, const QString &name, int scansPerFile);

class QIODevice;
// Writes a part as CSV text: row j holds sample j of every trace (traces x
// scanLen samples, trace after trace) as decimal integers separated by ",".
// False when a write fails.
bool writeAmplitudeCsv(QIODevice &dev, const qint16 *samples, qint64 traces, int scanLen);
