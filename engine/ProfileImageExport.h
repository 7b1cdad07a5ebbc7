#pragma once
// Profile images (job 17): the parameter block of its steps, the section
// geometry and the size limits the options dialog checks.
#include "ProfileSnapshot.h"
#include "core/QProcessParam.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

class Layer;
class Exception;
class Target;
class Explain;

// Block of a type-33 step; kept in memory only. Every step owns its block;
// the snapshot is shared by the steps of one export.
struct ExportImageParam : ParamBlockT<ExportImageParam> {
    static constexpr int MaxNameBytes = 259; // local 8-bit bytes before the NUL
    static constexpr int MaxFormatBytes = 15;

    std::shared_ptr<ProfileSnapshot> snapshot;
    QString name;
    QString format = QStringLiteral("jpg"); // "jpg", "png" or "bmp"
    qint32 mergeChannels = 0;
    qint32 viewKind = 0; // 0 profile, 1 output, 2 both
    qint32 begScan = 0;
    qint32 endScan = 0;
    qint32 scansPerImage = 1;

    // Keeps whole characters within MaxNameBytes local 8-bit bytes.
    void setName(const QString &text);
};

namespace imageexport {

// Largest picture, in pixels, and longest JPG side.
constexpr qint64 MaxPixels = qint64(1) << 26;
constexpr int MaxJpgSide = 65500;

// Traces per picture as the job uses them: at least 1, a multiple of 4 in
// image mode.
int sectionScans(int scansPerImage, int viewType);
// Number of sections of begScan..endScan and the trace count of section k.
int sectionCount(int begScan, int endScan, int width);
int sectionWidth(int begScan, int endScan, int width, int k, int viewType);

// Size of one channel's picture of scans traces for the view kind.
QSize pictureSize(const std::shared_ptr<ProfileSnapshot> &snapshot, int chan, int scans, int viewKind);
// Largest traces per picture whose picture (and, with merged channels, the
// merged picture of `channels` pictures) stays within the limits; 0 when not
// even one trace fits.
int maxScansPerImage(const std::shared_ptr<ProfileSnapshot> &snapshot, int viewKind, int channels,
                     const QString &format);

// Copies of interpretation objects for a snapshot.
std::unique_ptr<Layer> copyLayer(const Layer &layer);
std::unique_ptr<Exception> copyException(const Exception &exc);
std::unique_ptr<Target> copyTarget(const Target &target);
std::unique_ptr<Explain> copyExplain(const Explain &explain);

} // namespace imageexport
