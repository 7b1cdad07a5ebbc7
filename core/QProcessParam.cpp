/*
 * Writes and reads processing steps with their parameter blocks, singly or as counted lists.
 * storedBlockSize gives the byte count for a step type, newStoredBlock makes the matching block
 * and the block's own read fills it, so these two switches, isKnownType and the block classes must
 * be changed together. A record carries no length of its own, so a block of the wrong size would
 * shift everything stored after it. Each step owns its block; copies go through the block's
 * virtual clone.
 */
#include "QProcessParam.h"
#include "BinaryIO.h"

#include <QBuffer>

// Here and in the blocks below, read must take the fields in the order and widths that write uses,
// as nothing in the record names them.
void ZeroOffParam::write(BinWriter &w) const { w.i32(freq); w.f32(timeWnd); w.f32(ratio); }
void ZeroOffParam::read(BinReader &r) { freq = r.i32(); timeWnd = r.f32(); ratio = r.f32(); }

void ZeroPointParam::write(BinWriter &w) const { w.i32(zeroSample); w.f32(timeWnd); }
void ZeroPointParam::read(BinReader &r) { zeroSample = r.i32(); timeWnd = r.f32(); }

void PlusParam::write(BinWriter &w) const
{
    w.i32(scanLen);
    w.i32(reserved);
    // The count written is fixed, whatever the vector holds. With 512 factors, entries 512 to 8191
    // go out as 1.0; factors beyond 8192 are left out.
    for (int i = 0; i < MaxSamples; ++i)
        w.f64(i < factors.size() ? factors.at(i) : 1.0);
}
void PlusParam::read(BinReader &r)
{
    scanLen = r.i32();
    reserved = r.i32();
    // Sized first, because the loop assigns to existing elements.
    factors.resize(MaxSamples);
    for (int i = 0; i < MaxSamples; ++i)
        factors[i] = r.f64();
}

// Four int32 fields and two doubles make the 32 bytes that storedBlockSize states; another field
// here would break that match and make write fail.
void FirFilterParam::write(BinWriter &w) const
{
    w.i32(timeWnd); w.i32(length); w.i32(bandKind); w.i32(windowKind); w.f64(lowFreq); w.f64(highFreq);
}
void FirFilterParam::read(BinReader &r)
{
    timeWnd = r.i32(); length = r.i32(); bandKind = r.i32(); windowKind = r.i32(); lowFreq = r.f64(); highFreq = r.f64();
}

void IirFilterParam::write(BinWriter &w) const { w.i32(timeWnd); w.i32(bandKind); w.f64(lowFreq); w.f64(highFreq); }
void IirFilterParam::read(BinReader &r) { timeWnd = r.i32(); bandKind = r.i32(); lowFreq = r.f64(); highFreq = r.f64(); }

void SubBkParam::write(BinWriter &w) const
{
    // A shorter mean is filled up with 0.0, so the block keeps its fixed size.
    for (int i = 0; i < MaxSamples; ++i)
        w.f64(i < mean.size() ? mean.at(i) : 0.0);
}
void SubBkParam::read(BinReader &r)
{
    mean.resize(MaxSamples);
    for (int i = 0; i < MaxSamples; ++i)
        mean[i] = r.f64();
}

void SubBkWindowParam::write(BinWriter &w) const { w.i32(window); }
void SubBkWindowParam::read(BinReader &r) { window = r.i32(); }

void MoveAveParam::write(BinWriter &w) const { w.i32(method); w.i32(window); }
void MoveAveParam::read(BinReader &r) { method = r.i32(); window = r.i32(); }

// The three reserved bytes bring 4 + 1 up to the 8 bytes stated for this type.
void MathOpnParam::write(BinWriter &w) const { w.i32(operation); w.u8(normalise); w.raw(reserved, 3); }
void MathOpnParam::read(BinReader &r) { operation = r.i32(); normalise = r.u8(); r.raw(reserved, 3); }

void DeconvolutionParam::write(BinWriter &w) const { w.i32(filterLength); w.i32(predictionStep); w.i32(third); }
void DeconvolutionParam::read(BinReader &r) { filterLength = r.i32(); predictionStep = r.i32(); third = r.i32(); }

void HilbertParam::write(BinWriter &w) const { w.i32(kind); }
void HilbertParam::read(BinReader &r) { kind = r.i32(); }

void MigrationParam::write(BinWriter &w) const
{
    w.f32(timeWnd); w.i32(zeroSample); w.i32(width); w.i32(reserved); w.f64(velocity); w.f64(scanInter);
}
void MigrationParam::read(BinReader &r)
{
    timeWnd = r.f32(); zeroSample = r.i32(); width = r.i32(); reserved = r.i32(); velocity = r.f64(); scanInter = r.f64();
}

void VerResampleParam::write(BinWriter &w) const { w.i32(newScanLen); }
void VerResampleParam::read(BinReader &r) { newScanLen = r.i32(); }

void HorResampleParam::write(BinWriter &w) const { w.i32(mode); w.i32(n); }
void HorResampleParam::read(BinReader &r) { mode = r.i32(); n = r.i32(); }

void ScansStdParam::write(BinWriter &w) const { w.i32(stdType); w.i32(count); w.f32(markDistance); }
void ScansStdParam::read(BinReader &r) { stdType = r.i32(); count = r.i32(); markDistance = r.f32(); }

void CutProfileParam::write(BinWriter &w) const { w.i32(mode); w.i32(beginScan); w.i32(endScan); }
void CutProfileParam::read(BinReader &r) { mode = r.i32(); beginScan = r.i32(); endScan = r.i32(); }

// The one stored block of varying length, which is why it carries its own item count; three items
// take 8 + 36 = 44 bytes.
void SegStdParam::write(BinWriter &w) const
{
    w.i32(scansPerMeter);
    w.i32(items.size());
    for (const SegStdItem &it : items) {
        w.i32(it.beginScan);
        w.i32(it.endScan);
        w.f32(it.length);
    }
}
void SegStdParam::read(BinReader &r)
{
    scansPerMeter = r.i32();
    const qint32 n = r.i32();
    items.clear();
    // An item takes 12 bytes. The count is checked before reserve, so a damaged one cannot ask for
    // a huge allocation; items is already empty by then.
    if (!r.count(n, 12)) {
        r.fail();
        return;
    }
    items.reserve(n);
    for (qint32 i = 0; i < n && r.ok(); ++i) {
        SegStdItem it;
        it.beginScan = r.i32();
        it.endScan = r.i32();
        it.length = r.f32();
        items.append(it);
    }
}

QProcessParam::~QProcessParam()
{
    delete m_param;
}

void QProcessParam::setParam(ParamBlock *block)
{
    // Setting the block already held must not delete it.
    if (block == m_param)
        return;
    delete m_param;
    m_param = block;
}

bool QProcessParam::isKnownType(qint32 type)
{
    // Types 26 to 31 lie in the gap between the two ranges and are unknown.
    return (type >= StepType::Dewow && type <= StepType::CutProfile)
           || (type >= StepType::LayerThick && type <= StepType::AutoDetect);
}

int QProcessParam::storedBlockSize(qint32 type)
{
    switch (type) {
    case StepType::Dewow: case StepType::Deconvolution: case StepType::ScansStd: case StepType::CutProfile:
        return 12;
    case StepType::ZeroPoint: case StepType::MoveAve: case StepType::MathOpn: case StepType::HorResample:
        return 8;
    case StepType::ManualGain: case StepType::AutoGain: case StepType::CompensationGain:
    case StepType::ExpGain: case StepType::AdaptiveGain: case StepType::TimeGain:
        return 8 + 8 * MaxSamples;
    case StepType::FirFilter: case StepType::Migration:
        return 32;
    case StepType::IirFilter:
        return 24;
    case StepType::SubMeanTrace:
        return 8 * MaxSamples;
    case StepType::SubBkWindow: case StepType::Hilbert: case StepType::VerResample:
        return 4;
    case StepType::SegStd:
        return -1;
    // 0 means that the record is the type alone, as for reversing traces or for steps whose block
    // lives only in memory.
    default:
        return 0;
    }
}

// Returns a new block with default values, owned by the caller, or null for a type that stores
// none.
ParamBlock *QProcessParam::newStoredBlock(qint32 type)
{
    switch (type) {
    case StepType::Dewow: return new ZeroOffParam;
    case StepType::ZeroPoint: return new ZeroPointParam;
    case StepType::ManualGain: case StepType::AutoGain: case StepType::CompensationGain:
    case StepType::ExpGain: case StepType::AdaptiveGain: case StepType::TimeGain:
        return new PlusParam;
    case StepType::FirFilter: return new FirFilterParam;
    case StepType::IirFilter: return new IirFilterParam;
    case StepType::SubMeanTrace: return new SubBkParam;
    case StepType::SubBkWindow: return new SubBkWindowParam;
    case StepType::MoveAve: return new MoveAveParam;
    case StepType::MathOpn: return new MathOpnParam;
    case StepType::Deconvolution: return new DeconvolutionParam;
    case StepType::Hilbert: return new HilbertParam;
    case StepType::Migration: return new MigrationParam;
    case StepType::VerResample: return new VerResampleParam;
    case StepType::HorResample: return new HorResampleParam;
    case StepType::ScansStd: return new ScansStdParam;
    case StepType::CutProfile: return new CutProfileParam;
    case StepType::SegStd: return new SegStdParam;
    default: return nullptr;
    }
}

bool QProcessParam::write(QIODevice *dev) const
{
    const int size = storedBlockSize(m_type);
    QByteArray block;
    if (size != 0 && m_param) {
        // The block is laid out first: one that is not of the step's type
        // would leave a record that no reader can get past, so nothing of
        // it is written.
        QBuffer buf(&block);
        buf.open(QIODevice::WriteOnly);
        BinWriter bw(&buf);
        m_param->write(bw);
        // Type 36 has no fixed size to compare, so the class of its block is checked instead.
        const bool fits = size > 0 ? block.size() == size : dynamic_cast<const SegStdParam *>(m_param) != nullptr;
        if (!bw.ok() || !fits)
            return false;
    } else if (size != 0) {
        // For type 36, eight zero bytes read back as scansPerMeter 0 and an item count of 0.
        block = QByteArray(size > 0 ? size : 8, '\0'); // a stored type always carries its block
    }
    BinWriter w(dev);
    w.i32(m_type);
    w.bytes(block);
    return w.ok();
}

bool QProcessParam::read(QIODevice *dev)
{
    // The old block goes first, so the step holds none on every failing path below.
    setParam(nullptr);
    BinReader r(dev);
    m_type = r.i32();
    if (!r.ok() || !isKnownType(m_type))
        return false;
    const int size = storedBlockSize(m_type);
    if (size == 0)
        return true;
    // Checked before the block is made, as some types allocate 8192 doubles.
    if (size > 0 && r.remaining() < size)
        return false;
    // Not null here: each type with a non-zero stored size has a case in newStoredBlock.
    ParamBlock *block = newStoredBlock(m_type);
    block->read(r);
    if (!r.ok()) {
        delete block;
        return false;
    }
    setParam(block);
    return true;
}

void QProcessParam::copyParam(const QProcessParam &other)
{
    m_type = other.m_type;
    switch (m_type) {
    case StepType::LayerThick: case StepType::ExportImage: case StepType::ExportAmplitude: case StepType::AutoDetect:
        // These types take over only the type number; the block held before stays in place.
        return;
    default:
        // The clone is made before setParam deletes the old block, so copying a step onto itself
        // works.
        setParam(other.m_param ? other.m_param->clone() : nullptr);
    }
}

QProcessParam *QProcessParam::clone() const
{
    auto *c = new QProcessParam;
    c->m_type = m_type;
    c->m_filePath = m_filePath;
    c->m_outFilePath = m_outFilePath;
    // The block is copied deeply, but Layer pointers inside it are not owned and still point to
    // the same layers.
    c->m_param = m_param ? m_param->clone() : nullptr;
    c->m_stepFlag = m_stepFlag;
    c->m_firstSample = m_firstSample;
    c->m_endMargin = m_endMargin;
    c->m_chan = m_chan;
    c->m_progress = m_progress;
    c->m_scanNum = m_scanNum;
    return c;
}

bool QProcessParam::writeList(QIODevice *dev, const QList<QProcessParam *> &steps)
{
    BinWriter w(dev);
    w.i32(steps.size());
    if (!w.ok())
        return false;
    // Each step writes to the same device, right behind the one before. A failing step ends the
    // list, but the count and the earlier records are already written.
    for (const QProcessParam *s : steps)
        if (!s->write(dev))
            return false;
    return true;
}

bool QProcessParam::readList(QIODevice *dev, QList<QProcessParam *> &steps)
{
    steps.clear();
    BinReader r(dev);
    const qint32 n = r.i32();
    // The smallest record is a bare type of 4 bytes, so a count of 5 with 16 bytes left is refused
    // before any step is made.
    if (!r.count(n, 4))
        return false;
    for (qint32 i = 0; i < n; ++i) {
        auto *s = new QProcessParam;
        // The step reads on from where the last record ended. If it fails, it is not yet in the
        // list and has to be deleted separately from the others.
        if (!s->read(dev)) {
            delete s;
            qDeleteAll(steps);
            steps.clear();
            return false;
        }
        // From here the list holds the step, and on success the caller has to delete it.
        steps.append(s);
    }
    // Bytes left over mean that the count or a record was wrong, so the steps read so far are
    // dropped as well.
    if (r.remaining() > 0) {
        qDeleteAll(steps);
        steps.clear();
        return false;
    }
    return true;
}
