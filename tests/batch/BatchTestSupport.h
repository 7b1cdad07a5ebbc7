#pragma once
// Helpers of the file-tool tests: generated data files and a prompt handler
// that records messages and answers file dialogs and questions from queues.
#include "platform/Prompt.h"
#include "support/ProfileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQueue>
#include <QStringList>
#include <functional>

namespace batchtest {

// Traces whose every sample is its trace number, so a copied run shows where
// it came from; marks on the given traces.
inline ProfileWriter numbered(int scanLen, int traces, const QList<int> &marks = {})
{
    ProfileWriter w(scanLen, traces);
    w.fill([](int trace, int) { return qint16(trace % 16000); });
    w.marks(marks);
    return w;
}

inline QString writeFile(const QString &path, const ProfileWriter &w)
{
    QDir().mkpath(QFileInfo(path).path());
    w.write(path);
    return path;
}

// The bytes of the file with the modification stamp (36-39) zeroed.
inline QByteArray withoutStamp(QByteArray bytes)
{
    if (bytes.size() >= 40)
        bytes.replace(36, 4, QByteArray(4, '\0'));
    return bytes;
}

// Header bytes with the chainage zeroed: begin and end (980-995), or from
// `from` = 988 the end alone.
inline QByteArray withoutPeg(QByteArray header, int from = 980)
{
    return header.replace(from, 996 - from, QByteArray(996 - from, '\0'));
}

struct Answers {
    QStringList messages;
    QStringList questions;
    QList<QMessageBox::StandardButton> defaults; // each question's default answer
    QQueue<QVariant> files; // replies to file and folder dialogs, in order
    QMessageBox::StandardButton answer = QMessageBox::Yes;
    std::function<void(const QString &)> onQuestion; // runs before a question is answered
    prompt::ScopedHandler handler{[this](const prompt::Request &r) {
        switch (r.kind) {
        case prompt::Kind::OpenFile:
        case prompt::Kind::OpenFiles:
        case prompt::Kind::Directory:
        case prompt::Kind::SaveFile: {
            const QVariant v = files.isEmpty() ? QVariant() : files.dequeue();
            return prompt::Reply{v.isValid(), v};
        }
        case prompt::Kind::Question:
            questions << r.text;
            defaults << r.defaultButton;
            if (onQuestion)
                onQuestion(r.text);
            return prompt::Reply{true, int(answer)};
        default:
            messages << r.text;
            return prompt::Reply{true, int(QMessageBox::Ok)};
        }
    }};
    bool said(const QString &part) const
    {
        for (const QString &m : messages)
            if (m.contains(part))
                return true;
        return false;
    }
};

} // namespace batchtest
