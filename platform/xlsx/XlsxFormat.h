/*
 * Keeps the properties as plain values behind setters, with no checks on what is set. Equality,
 * emptiness and the key all treat the vertical alignment as absent until its setter has run, so
 * the three must change together when a property is added.
 */
#pragma once
// Cell format of the workbook writer: alignment, text wrap, number format and
// borders.
// A default-constructed format is empty and leaves a cell in Excel's default
// style.
#include <QString>

namespace QXlsx {

// A copyable value without pointers.
class Format {
public:
    enum HorizontalAlignment {
        AlignHGeneral,
        AlignLeft,
        AlignHCenter,
        AlignRight,
        AlignHFill,
        AlignHJustify,
        AlignHMerge,
        AlignHDistributed
    };
    enum VerticalAlignment { AlignTop, AlignVCenter, AlignBottom, AlignVJustify, AlignVDistributed };
    // BorderNone must stay 0, because hasBorder tests the styles as truth values.
    enum BorderStyle {
        BorderNone,
        BorderThin,
        BorderMedium,
        BorderDashed,
        BorderDotted,
        BorderThick,
        BorderDouble,
        BorderHair,
        BorderMediumDashed,
        BorderDashDot,
        BorderMediumDashDot,
        BorderDashDotDot,
        BorderMediumDashDotDot,
        BorderSlantDashDot
    };

    Format() = default;

    HorizontalAlignment horizontalAlignment() const { return m_hAlign; }
    void setHorizontalAlignment(HorizontalAlignment a) { m_hAlign = a; }
    // Gives AlignBottom while nothing was set; hasVerticalAlignment tells that apart from a chosen
    // AlignBottom.
    VerticalAlignment verticalAlignment() const { return m_vAlign; }
    bool hasVerticalAlignment() const { return m_vAlignSet; }
    // Raises the flag even for the default value, so choosing AlignBottom makes the format
    // non-empty. There is no call that clears the flag again.
    void setVerticalAlignment(VerticalAlignment a)
    {
        m_vAlign = a;
        m_vAlignSet = true;
    }
    bool textWrap() const { return m_wrap; }
    void setTextWrap(bool wrap) { m_wrap = wrap; }
    QString numberFormat() const { return m_numFormat; }
    void setNumberFormat(const QString &format) { m_numFormat = format; }
    // Borders: one style for all four sides, or side by side.
    void setBorderStyle(BorderStyle style) { m_left = m_right = m_top = m_bottom = style; }
    BorderStyle leftBorderStyle() const { return m_left; }
    void setLeftBorderStyle(BorderStyle style) { m_left = style; }
    BorderStyle rightBorderStyle() const { return m_right; }
    void setRightBorderStyle(BorderStyle style) { m_right = style; }
    BorderStyle topBorderStyle() const { return m_top; }
    void setTopBorderStyle(BorderStyle style) { m_top = style; }
    BorderStyle bottomBorderStyle() const { return m_bottom; }
    void setBottomBorderStyle(BorderStyle style) { m_bottom = style; }
    // One side with a style other than BorderNone is enough.
    bool hasBorder() const { return m_left || m_right || m_top || m_bottom; }

    // True when no property was set.
    bool isEmpty() const
    {
        // Compares with the defaults, so setting AlignHGeneral or an empty number format still
        // counts as empty.
        return m_hAlign == AlignHGeneral && !m_vAlignSet && !m_wrap && m_numFormat.isEmpty() && !hasBorder();
    }
    bool isValid() const { return !isEmpty(); }

    bool operator==(const Format &o) const
    {
        // The alignment value counts only when the flag is set, in line with key, which writes -1
        // for an unset one.
        return m_hAlign == o.m_hAlign && m_vAlignSet == o.m_vAlignSet && (!m_vAlignSet || m_vAlign == o.m_vAlign)
            && m_wrap == o.m_wrap && m_numFormat == o.m_numFormat && m_left == o.m_left && m_right == o.m_right
            && m_top == o.m_top && m_bottom == o.m_bottom;
    }
    bool operator!=(const Format &o) const { return !(*this == o); }

    // Text that identifies the set of properties (used to share styles).
    QString key() const;

private:
    HorizontalAlignment m_hAlign = AlignHGeneral;
    VerticalAlignment m_vAlign = AlignBottom; // Excel's default
    // Separates "not set" from a set AlignBottom, which m_vAlign alone cannot do.
    bool m_vAlignSet = false;
    bool m_wrap = false;
    QString m_numFormat;
    BorderStyle m_left = BorderNone, m_right = BorderNone, m_top = BorderNone, m_bottom = BorderNone;
};

} // namespace QXlsx
