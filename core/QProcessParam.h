#pragma once
// One processing step applied to one channel, with its parameter block and
// the stored form used inside ".dpm" and ".bpm" files.
#include <QList>
#include <QString>
#include <QVector>
#include <memory>

class QIODevice;
class BinReader;
class BinWriter;
class Layer;

// The operation of a step.
namespace StepType {
enum : qint32 {
    None = 0,
    Dewow = 2,
    ZeroPoint = 3,
    ManualGain = 4,
    AutoGain = 5,
    CompensationGain = 6,
    ExpGain = 7,
    AdaptiveGain = 8,
    FirFilter = 9,
    IirFilter = 10,
    SubMeanTrace = 11,
    SubBkWindow = 12,
    MoveAve = 13,
    MathOpn = 14,
    Deconvolution = 15,
    Hilbert = 16,
    Migration = 17,
    Track = 18,
    Flatten = 19,
    VerResample = 20,
    HorResample = 21,
    ReverseTraces = 22,
    ReversePolarity = 23,
    ScansStd = 24,
    CutProfile = 25,
    LayerThick = 32,
    ExportImage = 33,
    ExportAmplitude = 34,
    TimeGain = 35,
    SegStd = 36,
    AutoDetect = 37,
};
}

// Base of all parameter blocks. Blocks with a stored form write exactly the
// byte count of their type; in-memory blocks store nothing.
struct ParamBlock {
    virtual ~ParamBlock() = default;
    virtual ParamBlock *clone() const = 0;
    virtual void write(BinWriter &) const {}
    virtual void read(BinReader &) {}
};

template <typename T> struct ParamBlockT : ParamBlock {
    ParamBlock *clone() const override { return new T(static_cast<const T &>(*this)); }
};

constexpr int MaxSamples = 8192; // per-sample parameter arrays

struct ZeroOffParam : ParamBlockT<ZeroOffParam> {      // 2, 12 bytes
    qint32 freq = 0;
    float timeWnd = 0.f;
    float ratio = 0.f;
    void write(BinWriter &w) const override;
    void read(BinReader &r) override;
};
struct ZeroPointParam : ParamBlockT<ZeroPointParam> {  // 3, 8 bytes
    qint32 zeroSample = 0;
    float timeWnd = 0.f;
    void write(BinWriter &w) const override;
    void read(BinReader &r) override;
};
struct PlusParam : ParamBlockT<PlusParam> {            // 4-8, 35: 65,544 bytes
    qint32 scanLen = 0;
    qint32 reserved = 0;
    QVector<double> factors = QVector<double>(MaxSamples, 1.0);
    void write(BinWriter &w) const override;
    void read(BinReader &r) override;
};
struct FirFilterParam : ParamBlockT<FirFilterParam> {  // 9, 32 bytes
    qint32 timeWnd = 0;
    qint32 length = 30;
    qint32 bandKind = 3;
    qint32 windowKind = 1;
    double lowFreq = 0.0;
    double highFreq = 0.0;
    void write(BinWriter &w) const override;
    void read(BinReader &r) override;
};
struct IirFilterParam : ParamBlockT<IirFilterParam> {  // 10, 24 bytes
    qint32 timeWnd = 0;
    qint32 bandKind = 3;
    double lowFreq = 0.0;
    double highFreq = 0.0;
    void write(BinWriter &w) const override;
    void read(BinReader &r) override;
};
struct SubBkParam : ParamBlockT<SubBkParam> {          // 11, 65,536 bytes
    QVector<double> mean = QVector<double>(MaxSamples, 0.0);
    void write(BinWriter &w) const override;
    void read(BinReader &r) override;
};
struct SubBkWindowParam : ParamBlockT<SubBkWindowParam> { // 12, 4 bytes
    qint32 window = 0;
    void write(BinWriter &w) const override;
    void read(BinReader &r) override;
};
struct MoveAveParam : ParamBlockT<MoveAveParam> {      // 13, 8 bytes
    qint32 method = 0; // 0 running average, other: stacking
    qint32 window = 0;
    void write(BinWriter &w) const override;
    void read(BinReader &r) override;
};
struct MathOpnParam : ParamBlockT<MathOpnParam> {      // 14, 8 bytes
    qint32 operation = 0;
    quint8 normalise = 0;
    quint8 reserved[3] = {}; // kept as read, so a history is written back as it came
    void write(BinWriter &w) const override;
    void read(BinReader &r) override;
};
struct DeconvolutionParam : ParamBlockT<DeconvolutionParam> { // 15, 12 bytes
    qint32 filterLength = 0;
    qint32 predictionStep = 0;
    qint32 third = 10;
    void write(BinWriter &w) const override;
    void read(BinReader &r) override;
};
struct HilbertParam : ParamBlockT<HilbertParam> {      // 16, 4 bytes
    qint32 kind = 0;
    void write(BinWriter &w) const override;
    void read(BinReader &r) override;
};
struct MigrationParam : ParamBlockT<MigrationParam> {  // 17, 32 bytes
    float timeWnd = 0.f;
    qint32 zeroSample = 0;
    qint32 width = 0;
    qint32 reserved = 0; // kept as read
    double velocity = 0.0; // m/ns
    double scanInter = 0.0; // cm
    void write(BinWriter &w) const override;
    void read(BinReader &r) override;
};
struct TrackParam : ParamBlockT<TrackParam> {          // 18, in memory only
    qint32 beginScan = 0;
    qint32 endScan = 0;
    qint32 pickScan = 0;
    qint32 firstRow = 0;
    qint32 lastRow = 0;
    qint32 phase = 1;   // +1 crest, -1 trough
    qint32 target = 1;  // 1 ground layer, other: last layer
    qint32 pass = 0;    // 1 forward, 2 backward
    qint32 blockBegin = 0;
    qint32 blockEnd = 0;
    QVector<qint16> scanIndex = QVector<qint16>(1000, 0);
    QVector<qint16> samples = QVector<qint16>(1000, 0);
};
struct FlattenParam : ParamBlockT<FlattenParam> {      // 19, in memory only
    qint32 targetSample = 2;
    Layer *ground = nullptr; // not owned
};
struct VerResampleParam : ParamBlockT<VerResampleParam> { // 20, 4 bytes
    qint32 newScanLen = 0;
    void write(BinWriter &w) const override;
    void read(BinReader &r) override;
};
struct HorResampleParam : ParamBlockT<HorResampleParam> { // 21, 8 bytes
    qint32 mode = 0; // non-zero insert, 0 remove
    qint32 n = 0;
    void write(BinWriter &w) const override;
    void read(BinReader &r) override;
};
struct ScansStdParam : ParamBlockT<ScansStdParam> {    // 24, 12 bytes
    qint32 stdType = 0; // 1 by marks, 0 to a total
    qint32 count = 0;
    float markDistance = 0.f; // centimetres between marks
    void write(BinWriter &w) const override;
    void read(BinReader &r) override;
};
struct CutProfileParam : ParamBlockT<CutProfileParam> { // 25, 12 bytes
    qint32 mode = 0; // 0 keep the range, other: remove it
    qint32 beginScan = 0;
    qint32 endScan = 0;
    void write(BinWriter &w) const override;
    void read(BinReader &r) override;
};
struct LayerThickParam : ParamBlockT<LayerThickParam> { // 32, in memory only
    Layer *reference = nullptr; // not owned
    Layer *layer = nullptr;     // not owned
};
struct SegStdItem {
    qint32 beginScan = 0;
    qint32 endScan = 0;
    float length = 0.f; // metres
    bool operator==(const SegStdItem &o) const { return beginScan == o.beginScan && endScan == o.endScan && length == o.length; }
};
struct SegStdParam : ParamBlockT<SegStdParam> {        // 36, 8 + 12 per item
    qint32 scansPerMeter = 0;
    QVector<SegStdItem> items;
    void write(BinWriter &w) const override;
    void read(BinReader &r) override;
};

class QProcessParam {
public:
    QProcessParam() = default;
    ~QProcessParam();
    QProcessParam(const QProcessParam &) = delete;
    QProcessParam &operator=(const QProcessParam &) = delete;

    void setType(qint32 t) { m_type = t; }
    qint32 type() const { return m_type; }
    void setFilePath(const QString &p) { m_filePath = p; }
    QString filePath() const { return m_filePath; }
    void setOutFilePath(const QString &p) { m_outFilePath = p; }
    QString outFilePath() const { return m_outFilePath; }
    void filePaths(QString &in, QString &out) const { in = m_filePath; out = m_outFilePath; }
    // Takes ownership of the block and releases any block held before.
    void setParam(ParamBlock *block);
    ParamBlock *param() const { return m_param; }
    template <typename T> T *paramAs() const { return dynamic_cast<T *>(m_param); }
    void setStepFlag(qint32 f) { m_stepFlag = f; }
    qint32 stepFlag() const { return m_stepFlag; }
    void setSampleRange(qint32 firstSample, qint32 endMargin) { m_firstSample = firstSample; m_endMargin = endMargin; }
    void sampleRange(qint32 &firstSample, qint32 &endMargin) const { firstSample = m_firstSample; endMargin = m_endMargin; }
    void setChan(qint32 c) { m_chan = c; }
    qint32 chan() const { return m_chan; }
    void setProgress(qint32 p) { m_progress = p; }
    qint32 progress() const { return m_progress; }
    void setScanNum(qint32 n) { m_scanNum = n; }
    qint32 scanNum() const { return m_scanNum; }

    // Stored form: int32 type, then the block bytes of that type. A block
    // whose stored form does not fit the type fails the write, and nothing
    // of the record is written.
    bool write(QIODevice *dev) const;
    // Replaces any block held. A record cut short, with an impossible item
    // count or of an unknown type (whose block size is unknown, so nothing
    // after it can be found) fails; the step then holds no block. A record
    // read is written back byte for byte.
    bool read(QIODevice *dev);
    // Copies the type and a deep copy of the block (not for 32, 33, 34, 37).
    void copyParam(const QProcessParam &other);
    // A new step equal to this one in every field, with its own block.
    QProcessParam *clone() const;

    // The step types the program knows: 2 to 25 and 32 to 37.
    static bool isKnownType(qint32 type);
    // Byte count of the stored block for a type (-1 for type 36, which varies).
    static int storedBlockSize(qint32 type);
    static ParamBlock *newStoredBlock(qint32 type);

    // Counted lists as in ".dpm" and ".bpm": int32 count, then the records.
    // Reading trusts no count and takes the list only when it ends exactly
    // where the device does (a count below the records that follow, or bytes
    // after the last record, are damage too); on damage the list is empty and
    // false returned.
    static bool writeList(QIODevice *dev, const QList<QProcessParam *> &steps);
    static bool readList(QIODevice *dev, QList<QProcessParam *> &steps);

private:
    qint32 m_type = 0;
    QString m_filePath;
    QString m_outFilePath;
    ParamBlock *m_param = nullptr;
    qint32 m_stepFlag = 1;
    qint32 m_firstSample = 4;
    qint32 m_endMargin = 0;
    qint32 m_chan = 0;
    qint32 m_progress = 0;
    qint32 m_scanNum = 0;
};
