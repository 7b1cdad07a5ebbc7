/*
 * Holds a block by its first and last row and column, both ends inclusive, and answers questions
 * of size, validity and overlap. Nothing is checked on construction, so callers test isValid()
 * themselves.
 */
#pragma once
// A rectangular block of worksheet cells; rows and columns count from 1.

namespace QXlsx {

class CellRange {
public:
    CellRange() = default;
    CellRange(int firstRow, int firstColumn, int lastRow, int lastColumn)
        : m_top(firstRow), m_left(firstColumn), m_bottom(lastRow), m_right(lastColumn)
    {
    }

    int firstRow() const { return m_top; }
    int firstColumn() const { return m_left; }
    int lastRow() const { return m_bottom; }
    int lastColumn() const { return m_right; }
    int rowCount() const { return m_bottom - m_top + 1; }
    int columnCount() const { return m_right - m_left + 1; }

    bool isValid() const { return m_top >= 1 && m_left >= 1 && m_bottom >= m_top && m_right >= m_left; }
    bool contains(int row, int column) const
    {
        return row >= m_top && row <= m_bottom && column >= m_left && column <= m_right;
    }
    // Sharing one cell is enough: in the same column, rows 1 to 3 meet rows 3 to 5 but not rows 4
    // to 5.
    bool intersects(const CellRange &o) const
    {
        return m_top <= o.m_bottom && o.m_top <= m_bottom && m_left <= o.m_right && o.m_left <= m_right;
    }
    bool operator==(const CellRange &o) const
    {
        return m_top == o.m_top && m_left == o.m_left && m_bottom == o.m_bottom && m_right == o.m_right;
    }
    bool operator!=(const CellRange &o) const { return !(*this == o); }

private:
    // These defaults make an invalid range whose rowCount() and columnCount() are 0.
    int m_top = -1;
    int m_left = -1;
    int m_bottom = -2;
    int m_right = -2;
};

} // namespace QXlsx
