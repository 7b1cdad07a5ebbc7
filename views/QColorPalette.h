#pragma once
// The 256-colour table of a radargram with its inversion and absolute-value
// flags. Palettes are the ".rgb" files of the palette folder; a palette's
// number is its position in the folder listing.
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QVector>
#include <QRgb>

class QColorPalette : public QObject {
    Q_OBJECT
public:
    static constexpr int ColorCount = 256;
    static constexpr int FillColorCount = 129;
    static constexpr int FileBytes = 3 * ColorCount;

    explicit QColorPalette(QObject *parent = nullptr);
    ~QColorPalette() override;

    // Loads palette number index (0 when out of range). Without palette files
    // nothing changes; a file that cannot be opened is reported and the
    // previous palette stays.
    void load(int index);

    int colorCount() const { return ColorCount; }
    // Until a palette has been loaded these give a grey ramp.
    QVector<QRgb> colorTable() const;
    QRgb color(int i) const; // i is clamped to 0..255
    int index() const { return m_index; }

    int fillColorCount() const { return FillColorCount; }
    QVector<QRgb> fillColorTable() const { return m_fillColors; }
    QRgb fillColor(int i) const; // i is clamped to 0..128

    void setInverted(bool on) { m_inverted = on; }
    bool isInverted() const { return m_inverted; }
    void setAbsolute(bool on) { m_absolute = on; }
    bool isAbsolute() const { return m_absolute; }

    // "colorpalette" beside the executable, unless another folder was set.
    static QString paletteDir();
    // Points every palette at another folder (tests); empty restores the default.
    static void setPaletteDir(const QString &dir);
    static void paletteFiles(QList<QFileInfo> &out);
    static void paletteIcons(QList<QFileInfo> &out);
    static int paletteCount();

    static QVector<QRgb> greyRamp();

private:
    int m_index = 0;
    QVector<QRgb> m_colors;
    QVector<QRgb> m_fillColors;
    bool m_inverted = false;
    bool m_absolute = false;
};
