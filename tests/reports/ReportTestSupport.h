#pragma once
// Helpers of the report tests: a layer with thicknesses in an open profile,
// save dialogs answered, and small files written whole.
#include "core/Layer.h"
#include "document/GRDView.h"
#include "platform/Desktop.h"
#include "platform/Prompt.h"

#include <QFile>
#include <QStringList>
#include <functional>

namespace reporttest {

// Appends a picked layer to channel 0 with one line point per trace at
// sample(trace), its times, 0.1 m/ns and thicknesses against the zero layer,
// and selects it.
inline Layer *addThickLayer(GRDView *doc, const QString &name, int points, const std::function<int(int)> &sample)
{
    auto *layer = new Layer;
    layer->setName(name);
    layer->setVisible(true);
    for (int i = 0; i < points; ++i)
        layer->appendCurvePoint(i, sample(i));
    doc->appendLayer(layer, 0);
    Layer *zero = doc->zeroLayer(0);
    zero->calcTimes(0, points - 1, doc->timeWnd(0), doc->scanLen(0));
    layer->calcTimes(0, points - 1, doc->timeWnd(0), doc->scanLen(0));
    layer->setVelocity(0.1);
    layer->calcThick(zero);
    doc->setSelectedObj(layer, 0);
    return layer;
}

// Records the files handed to the desktop instead of opening them, for its
// lifetime.
struct OpenedFiles {
    QStringList paths;
    OpenedFiles() { desktop::setCheckedOpener([this](const QString &p) { paths << p; return true; }); }
    ~OpenedFiles() { desktop::setCheckedOpener(nullptr); }
    void clear() { paths.clear(); }
};

// Save dialogs answered with path, messages confirmed; the questions asked
// are recorded in questions (and answered as a box closed unanswered).
inline prompt::ScopedHandler saveTo(const QString &path, QStringList *questions)
{
    return prompt::ScopedHandler([path, questions](const prompt::Request &r) {
        if (r.kind == prompt::Kind::SaveFile)
            return prompt::Reply{true, path};
        if (r.kind == prompt::Kind::Question)
            *questions << r.text;
        return prompt::Reply{true, int(QMessageBox::Ok)};
    });
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace reporttest
