#pragma once
// Processing-flow files (".bpm"): int32 N, then N step records (int32 type and
// the type's parameter block). A file holds one channel's enabled steps.
#include <QList>
#include <QString>

class QProcessParam;

namespace flowfile {

// The list kind a step kind belongs to: the gain variants fold into 4, the IIR
// filter into 9, the sliding background removal into 11, polarity reversal
// into 22; every other kind stays.
qint32 listKind(qint32 kind);
// The kind a step is stored under: gain variants as 4 (their block is the
// same), every other kind as it is.
qint32 storedKind(qint32 kind);
// Kinds a flow file may hold: the ten list kinds and their variants.
bool isFlowKind(qint32 kind);

enum class ReadResult { Ok, Missing, Damaged, Unrunnable };
// Reads and checks a whole flow file before anything is handed out: a bad
// count, a cut record, bytes left over or a kind that belongs in no flow gives
// Damaged and an empty list. A record whose parameters no executor can run
// gives Unrunnable, its index from 0 in badStep and its name in badName; the
// steps are still handed out for a caller that takes only their kinds. The
// caller owns the steps.
ReadResult read(const QString &path, QList<QProcessParam *> &steps, int *badStep = nullptr,
                QString *badName = nullptr);
// Writes the steps under their stored kinds (changing the steps' types) into
// a new file that replaces path only when it was written whole; why it was
// not goes to reason.
bool write(const QString &path, const QList<QProcessParam *> &steps, QString *reason = nullptr);

} // namespace flowfile
