#pragma once
// One value of a layer's per-trace list: amplitude, time (ns), velocity (m/ns)
// or thickness (m), depending on the list. Stored as {float32 value, int32 scan}.
#include <QtGlobal>

class QIODevice;
class BinReader;
class BinWriter;

class LayerPoint {
public:
    static constexpr int RecordSize = 8;

    LayerPoint() = default;
    LayerPoint(float value, int scan) : m_value(value), m_scan(scan) {}

    float value() const { return m_value; }
    void setValue(float v) { m_value = v; }
    int scan() const { return m_scan; }
    void setScan(int s) { m_scan = s; }

    bool write(QIODevice *dev) const;
    bool read(QIODevice *dev);
    void write(BinWriter &w) const;
    void read(BinReader &r);

private:
    float m_value = 0.f;
    qint32 m_scan = 0;
};
