#pragma once
// A layer's per-trace value list (amplitude, time, velocity or thickness).
// Owns its points. The inserting operations keep ascending scan order; append
// does not look at the order. A value of -1 marks a trace without a value.
#include "LayerPoint.h"

#include <QList>

class LayerPointList {
public:
    LayerPointList() = default;
    ~LayerPointList();
    LayerPointList(const LayerPointList &) = delete;
    LayerPointList &operator=(const LayerPointList &) = delete;

    int count() const { return m_points.size(); }
    bool isEmpty() const { return m_points.isEmpty(); }
    LayerPoint *at(int index) const { return index >= 0 && index < m_points.size() ? m_points.at(index) : nullptr; }
    LayerPoint *findByScan(int scan) const;

    void append(LayerPoint *point); // takes ownership
    void clear();
    void copyFrom(const LayerPointList &other);

    // Starting at index start, sets the value of the point with this scan or
    // inserts a new one before the first greater scan; returns its index.
    // A start beyond the list changes nothing and is returned as it is.
    int insertFrom(int start, int scan, float value);
    // Sorted insert of a copy; an existing scan takes the value.
    void insert(const LayerPoint *point);
    void merge(const LayerPointList &other);
    void setValueInRange(int begin, int end, float value);

    // Record: int32 count, then count x {float32 value, int32 scan}.
    bool write(QIODevice *dev) const;
    // Appends the points read; a damaged record changes nothing and fails.
    bool read(QIODevice *dev);
    void write(BinWriter &w) const;
    void read(BinReader &r);

private:
    QList<LayerPoint *> m_points;
};
