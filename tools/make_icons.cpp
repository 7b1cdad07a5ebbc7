// Draws the ribbon's icons, logo and title backgrounds into resources/res and
// resources/shared/res. Run by make_icons.sh; the PNGs are committed.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>

using Draw = std::function<void(QPainter &)>;
// Output folder read by save() and background(). main() must set it before the first drawing call,
// and it changes it once near the end, so the position of a call in main() decides which folder
// its PNG lands in.
static QString g_out;

// Drawing code works on a 32 by 32 unit grid, which the default scale of 0 stretches over the
// whole image. A positive scale is applied to both axes instead, for images that are not square or
// that are laid out in pixels. The painter is new for each image, so no pen, brush or transform
// carries over from one picture to the next.
static void save(const QString &name, int w, int h, const Draw &draw, qreal scale = 0)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the fill both clears them and gives the picture its
    // transparent background.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A 16 by 16 image gets a factor of 0.5, so unit 32 lands on pixel 16. A 120 by 32 image would
    // get 3.75 across and 1 down, which distorts circles and text; such callers pass 1.
    p.scale(scale > 0 ? scale : w / 32.0, scale > 0 ? scale : h / 32.0);
    draw(p);
    // Painting has to be finished before the image is read back for saving.
    p.end();
    img.save(g_out + "/" + name);
}
// Adds the .png suffix itself, so names are passed bare here, while save() takes the complete file
// name. At 32 by 32 one unit is one pixel.
static void icon(const QString &name, const Draw &d) { save(name + ".png", 32, 32, d); }

// Shared palette. It stands above the helpers because page() and folder() use kGray and kYellow as
// default arguments.
static const QColor kBlue(43, 87, 154), kGreen(46, 150, 60), kRed(205, 45, 45), kYellow(240, 190, 50),
    kGray(110, 110, 110), kOrange(235, 120, 30), kPurple(120, 70, 170), kTeal(20, 140, 150);

// Draws a sheet whose top right corner is cut by 6 units and then covered by a grey fold. With the
// default rectangle the cut runs from (19, 3) to (25, 9). A rectangle has to be wider and taller
// than 6 for the outline to hold its shape. The edge pen and the light grey brush stay set on
// return.
static void page(QPainter &p, QRectF r = QRectF(7, 3, 18, 25), QColor edge = kGray)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 6, r.top());
    path.lineTo(r.right(), r.top() + 6);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(edge, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(path);
    // The fold is the triangle on the inner side of the cut, drawn with the same pen so that the
    // edges match.
    p.setBrush(QColor(220, 220, 220));
    QPainterPath fold;
    fold.moveTo(r.right() - 6, r.top());
    fold.lineTo(r.right() - 6, r.top() + 6);
    fold.lineTo(r.right(), r.top() + 6);
    fold.closeSubpath();
    p.drawPath(fold);
}
// Paints the darker back with its tab first and the front over it, so the back shows only above
// the front and, when open, beside its slanted edges. The pen and the front's brush stay set for
// the caller.
static void folder(QPainter &p, QColor c = kYellow, bool open = false)
{
    p.setPen(QPen(c.darker(150), 1.2));
    p.setBrush(c.darker(110));
    QPainterPath back;
    back.moveTo(3, 8);
    back.lineTo(12, 8);
    back.lineTo(14, 11);
    back.lineTo(28, 11);
    back.lineTo(28, 26);
    back.lineTo(3, 26);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(c);
    if (open) {
        // The top edge is moved to the right of the bottom edge, which makes the front look tilted
        // towards the viewer. Its right corner at x = 31 is close to the image border at 32.
        QPolygonF front({QPointF(6, 14), QPointF(31, 14), QPointF(27, 26), QPointF(3, 26)});
        p.drawPolygon(front);
    } else {
        p.drawRect(QRectF(3, 13, 25, 13));
    }
}
// Draws a damped sine across r from left to right. The swing starts at half the height of r and
// decays with exp(-1.5 t), ending at about 22 percent. For a height of 10 and 3 cycles, i = 5
// gives t = 1/12, a sine of 1 and an offset of 5 * 0.88 = 4.4 units, downwards because y grows
// down.
static void wave(QPainter &p, QRectF r, QColor c, qreal width = 1.6, int cycles = 3)
{
    QPainterPath path;
    for (int i = 0; i <= 60; ++i) {
        const qreal t = i / 60.0;
        const qreal y = r.center().y() + std::sin(t * cycles * 2 * M_PI) * r.height() / 2 * std::exp(-1.5 * t);
        const QPointF pt(r.left() + t * r.width(), y);
        // The first sample has to open the path with moveTo, as lineTo on an empty path would
        // start from (0, 0).
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath would close an open curve and fill it if a brush were left over from an earlier
    // shape.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}
// Draws two full sine periods down from top to bottom around the axis x. The swing shrinks
// linearly to 40 percent of amp at the bottom: with amp 5 the first crest, at t = 0.125, reaches 5
// * 0.925, about 4.6 units. phase is in radians and lets neighbouring traces differ.
static void vwave(QPainter &p, qreal x, qreal top, qreal bottom, qreal amp, QColor c, qreal phase = 0, bool fill = false)
{
    QPainterPath path;
    // The path starts on the axis even when phase is not zero, so a short horizontal step leads to
    // the first sample. With phase 0.5 and amp 3.2 that step is about 1.5 units.
    path.moveTo(x, top);
    for (int i = 0; i <= 40; ++i) {
        const qreal t = i / 40.0;
        path.lineTo(x + std::sin(t * 4 * M_PI + phase) * amp * (1 - t * 0.6), top + t * (bottom - top));
    }
    p.setPen(QPen(c, 1.3));
    // Filling closes the path with a straight line from its end back to its start. With phase 0
    // both ends lie on the axis, so the lobes on either side are filled up to it.
    p.setBrush(fill ? QBrush(c) : Qt::NoBrush);
    p.drawPath(path);
}
// Puts a disc of radius 7 with a white rim over the picture, by default in the lower right corner,
// where it covers x and y from 17 to 31. It has to be drawn after the base picture, which it
// partly hides. The glyph is drawn around (0, 0) with a white round pen and should stay well
// inside the radius.
static void badge(QPainter &p, QColor c, const std::function<void(QPainter &)> &glyph, QPointF centre = QPointF(24, 24))
{
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(c);
    p.drawEllipse(centre, 7, 7);
    // The origin and glyph pen are undone by restore(), but the rim pen and the brush c were set
    // before the save and remain active afterwards. The glyph also inherits brush c, so closed
    // shapes in it are filled with the disc colour.
    p.save();
    p.translate(centre);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    glyph(p);
    p.restore();
}
static void plusGlyph(QPainter &p) { p.drawLine(QPointF(-4, 0), QPointF(4, 0)); p.drawLine(QPointF(0, -4), QPointF(0, 4)); }
static void crossGlyph(QPainter &p) { p.drawLine(QPointF(-3, -3), QPointF(3, 3)); p.drawLine(QPointF(-3, 3), QPointF(3, -3)); }
// The arrow points right with its tip at (4, 0), in the centred coordinates that badge() sets up.
static void arrowGlyph(QPainter &p)
{
    p.drawLine(QPointF(-4, 0), QPointF(4, 0));
    p.drawLine(QPointF(1, -3), QPointF(4, 0));
    p.drawLine(QPointF(1, 3), QPointF(4, 0));
}
// px is measured in drawing units and therefore shrinks with the painter's scale: 22 in a 16 by 16
// image becomes 11 real pixels. The call leaves its font and pen set on the painter.
static void text(QPainter &p, QRectF r, const QString &s, QColor c, int px, bool bold = true)
{
    // Qt substitutes another family if this one is not installed, so the lettering in the PNGs
    // depends on the fonts of the machine that runs the tool.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    f.setBold(bold);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, s);
}
// Draws a hyperbola that opens downwards from apex. w is the half width and h the drop at both
// ends, so the curve covers apex.x() - w to apex.x() + w. w must not be 0, because it is a
// divisor.
static void hyperbola(QPainter &p, QPointF apex, qreal w, qreal h, QColor c, qreal width = 2)
{
    QPainterPath path;
    for (int i = -20; i <= 20; ++i) {
        const qreal x = i / 20.0 * w;
        // At x = w the root is sqrt(5), and sqrt(5) - 1 is about 1.236, so dividing by 1.24 makes
        // the ends drop by almost exactly h. With apex (16, 11), w 13 and h 14 the ends are at x 3
        // and 29 and y of about 25.
        const qreal y = apex.y() + (std::sqrt(1 + (x * x) / (w * w / 4)) - 1) * h / 1.24;
        const QPointF pt(apex.x() + x, y);
        i == -20 ? path.moveTo(pt) : path.lineTo(pt);
    }
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}
// Draws a table of four rows and three columns with a coloured head row, 22 units square from (4,
// 5). The lines come last so that the head fill does not cover them.
static void sheetGrid(QPainter &p, QColor c)
{
    p.setPen(QPen(c.darker(130), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 5, 22, 22));
    // The inset of 0.6 is half the width of the 1.2 border pen, so the fill touches the border
    // without painting over it.
    p.fillRect(QRectF(4.6, 5.6, 20.8, 4.5), c);
    p.setPen(QPen(c.darker(130), 0.8));
    // Lines at y = 10.5, 16 and 21.5 divide the height of 22 into four equal rows.
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(4, 5 + i * 5.5), QPointF(26, 5 + i * 5.5));
    p.drawLine(QPointF(11, 5), QPointF(11, 27));
    p.drawLine(QPointF(18, 5), QPointF(18, 27));
}
// at is the top of the pole, which reaches 20 units down, so callers keep at least that much room
// below it. The pennant hangs from the same point and reaches 12 units to the right.
static void flag(QPainter &p, QPointF at, QColor c)
{
    p.setPen(QPen(kGray.darker(140), 1.6));
    p.drawLine(at, at + QPointF(0, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({at, at + QPointF(12, 4), at + QPointF(0, 9)}));
}
static void radargram(QPainter &p, QRectF r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(70, 70, 70));
    g.setColorAt(1, QColor(180, 180, 180));
    p.setPen(QPen(kGray.darker(150), 1));
    p.setBrush(g);
    p.drawRect(r);
    // The apex sits at 35 percent of the height and the arms drop by another 50 percent, so the
    // curve ends above the lower edge whatever the size of r. For a rectangle at (3, 4) of 22 by
    // 20 the apex is (14, 11) and the arms end near y = 21.
    hyperbola(p, QPointF(r.center().x(), r.top() + r.height() * 0.35), r.width() * 0.45, r.height() * 0.5, Qt::white, 1.6);
}
// at is the centre of the eraser. The negative angle turns it anticlockwise on screen, and save
// and restore keep the turn away from later drawing.
static void eraser(QPainter &p, QPointF at)
{
    p.save();
    p.translate(at);
    p.rotate(-35);
    p.setPen(QPen(kGray.darker(160), 1));
    p.setBrush(QColor(240, 130, 160));
    p.drawRoundedRect(QRectF(-7, -4, 14, 8), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(-7, -4, 5, 8));
    p.restore();
}
// The brush is laid out along the x axis with the origin at the bristles, then turned so that the
// handle rises to the right. The handle ends at x = 16, which becomes about 11.3 units right of
// and above tip. The bristles reach 3 units past tip on the other side.
static void brush(QPainter &p, QPointF tip, QColor c)
{
    p.save();
    p.translate(tip);
    p.rotate(-45);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 100, 50));
    p.drawRect(QRectF(4, -1.5, 12, 3));
    p.setBrush(QColor(180, 180, 190));
    // Handle, ferrule and bristles overlap by one unit each, and painting them in this order hides
    // the joints.
    p.drawRect(QRectF(1, -2.2, 4, 4.4));
    p.setBrush(c);
    p.drawEllipse(QRectF(-3, -2.5, 5, 5));
    p.restore();
}
static void chevron(QPainter &p, bool up)
{
    QPolygonF v = up ? QPolygonF({QPointF(9, 20), QPointF(16, 12), QPointF(23, 20)})
                     : QPolygonF({QPointF(9, 12), QPointF(16, 20), QPointF(23, 12)});
    // The dark stroke of width 6 goes under a white one of width 3, leaving an outline of 1.5 on
    // each side, so the chevron stands out on light and dark backgrounds alike.
    p.setPen(QPen(QColor(60, 60, 60), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(v);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(v);
}
// Works like save() but with a fixed strip of 480 by 60 and no scaling, so the drawing function is
// given the size in pixels. The .png suffix is added here.
static void background(const QString &name, const std::function<void(QPainter &, int, int)> &d)
{
    const int w = 480, h = 60;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    d(p, w, h);
    p.end();
    img.save(g_out + "/" + name + ".png");
}

// The optional first argument is the resource root, and without it the relative path "resources"
// is used, which depends on the working directory. Everything below runs in sequence, and each
// call draws and writes its image before the next begins, so lambdas may capture local helpers by
// reference.
int main(int argc, char **argv)
{
    // Must come before the QGuiApplication is constructed, because the platform plugin is chosen
    // there. With offscreen the tool runs without a display, and the application object is still
    // needed for drawing text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("resources");
    // mkpath also creates missing parents and accepts a folder that exists. QImage::save does not
    // create folders, so both are made before anything is drawn.
    QDir().mkpath(root + "/res");
    QDir().mkpath(root + "/shared/res");
    g_out = root + "/res";

    icon("new_project", [](QPainter &p) { folder(p); badge(p, kGreen, plusGlyph); });
    icon("open_project", [](QPainter &p) { folder(p, kYellow, true); });
    icon("close_project", [](QPainter &p) { folder(p); badge(p, kRed, crossGlyph); });
    icon("open_file", [](QPainter &p) { page(p); wave(p, QRectF(9, 10, 14, 10), kBlue); badge(p, kYellow.darker(120), arrowGlyph); });
    icon("export_profile", [](QPainter &p) { radargram(p, QRectF(3, 4, 22, 20)); badge(p, kGreen, arrowGlyph); });
    icon("export_amp", [](QPainter &p) { sheetGrid(p, kGreen); badge(p, kBlue, arrowGlyph); });
    // The pages cover x 3 to 16 and 17 to 30, so the dashed line at 16.5 falls in the gap between
    // them.
    icon("split_file", [](QPainter &p) {
        page(p, QRectF(3, 4, 13, 22));
        page(p, QRectF(17, 4, 13, 22));
        p.setPen(QPen(kRed, 1.5, Qt::DashLine));
        p.drawLine(QPointF(16.5, 2), QPointF(16.5, 30));
    });
    icon("merge_file", [](QPainter &p) {
        page(p, QRectF(2, 2, 12, 17));
        page(p, QRectF(18, 2, 12, 17));
        p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 21), QPointF(16, 28));
        p.drawLine(QPointF(24, 21), QPointF(16, 28));
        p.drawLine(QPointF(16, 28), QPointF(16, 31));
    });
    // The gear in the badge is a ring of radius 2.5 with six teeth from 3.5 to 5, one every 60
    // degrees. Saving and restoring around each tooth keeps the angles from adding up.
    icon("processed_file", [](QPainter &p) { page(p); wave(p, QRectF(9, 8, 14, 8), kGreen); badge(p, kOrange, [](QPainter &q) { q.drawEllipse(QPointF(0, 0), 2.5, 2.5); for (int a = 0; a < 360; a += 60) { q.save(); q.rotate(a); q.drawLine(QPointF(3.5, 0), QPointF(5, 0)); q.restore(); } }); });
    // At scale 0.5 the centre (16, 16) is the middle of the 16-pixel image and the disc radius of
    // 7 becomes 3.5 pixels.
    save("close16x16.png", 16, 16, [](QPainter &p) { badge(p, kRed, crossGlyph, QPointF(16, 16)); }, 0.5);
    // The extra factor of 2 doubles the disc to a radius of 14 pixels, so it nearly fills the
    // image. The centre (8, 8) becomes pixel (16, 16) after that scaling.
    save("close32x32.png", 32, 32, [](QPainter &p) { p.scale(2, 2); badge(p, kRed, crossGlyph, QPointF(8, 8)); }, 1);
    // The gradient runs in the same units as the shape, from the top at 0 to the bottom at 32. The
    // yellow curve is narrower and set 6 units lower, so it nests under the white one.
    icon("logo", [](QPainter &p) {
        QLinearGradient g(0, 0, 0, 32);
        g.setColorAt(0, QColor(60, 120, 200));
        g.setColorAt(1, kBlue.darker(120));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
        hyperbola(p, QPointF(16, 11), 13, 14, Qt::white, 2.4);
        hyperbola(p, QPointF(16, 17), 11, 10, QColor(255, 220, 120), 1.6);
    });
    icon("file_header", [](QPainter &p) { page(p); text(p, QRectF(7, 8, 18, 18), "i", kBlue, 16); });
    icon("process_mtd", [](QPainter &p) {
        page(p, QRectF(5, 3, 22, 26));
        // Each of the four rows is 5 units below the last and pairs a green tick with a grey line.
        // The pen is switched twice per row because the two differ in colour and width.
        for (int i = 0; i < 4; ++i) {
            p.setPen(QPen(kGreen, 1.6));
            p.drawLine(QPointF(8, 10 + i * 5), QPointF(10, 12 + i * 5));
            p.drawLine(QPointF(10, 12 + i * 5), QPointF(13, 8 + i * 5));
            p.setPen(QPen(kGray, 1.3));
            p.drawLine(QPointF(15, 10 + i * 5), QPointF(24, 10 + i * 5));
        }
    });
    // The traces are 7 units apart and swing at most 2.8 to either side, so they do not touch. The
    // growing phase shifts each one a little against its neighbour.
    icon("wiggle", [](QPainter &p) { for (int i = 0; i < 4; ++i) vwave(p, 6 + i * 7, 3, 29, 2.8, kBlue.darker(110), i * 0.4, false); });
    icon("fill_type", [](QPainter &p) { for (int i = 0; i < 3; ++i) vwave(p, 8 + i * 8, 3, 29, 3.2, i == 1 ? kRed : kBlue, i * 0.5, true); });
    icon("fill_range", [](QPainter &p) {
        vwave(p, 16, 3, 29, 5, kBlue, 0, true);
        p.setPen(QPen(kOrange, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 16), QPointF(28, 16));
        p.drawLine(QPointF(4, 16), QPointF(8, 12)); p.drawLine(QPointF(4, 16), QPointF(8, 20));
        p.drawLine(QPointF(28, 16), QPointF(24, 12)); p.drawLine(QPointF(28, 16), QPointF(24, 20));
    });
    // The traces stand at x 7, 16 and 25, and the orange gauge below runs from 7 to 16, so it
    // measures the spacing of the first two.
    icon("show_inter", [](QPainter &p) {
        for (int i = 0; i < 3; ++i) vwave(p, 7 + i * 9, 3, 24, 2.5, kBlue, i * 0.3);
        p.setPen(QPen(kOrange, 1.8));
        p.drawLine(QPointF(7, 28), QPointF(16, 28));
        p.drawLine(QPointF(7, 25), QPointF(7, 31)); p.drawLine(QPointF(16, 25), QPointF(16, 31));
    });
    // Shared disk picture for several save images. The white label covers x 8 to 24 and y 4 to 13,
    // and that is where save_profile places its small wave.
    auto floppy = [](QPainter &p) {
        p.setPen(QPen(kBlue.darker(140), 1.2));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 4, 16, 9));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(9, 18, 14, 10));
    };
    icon("save_profile", [&](QPainter &p) { floppy(p); wave(p, QRectF(9, 6, 14, 5), kBlue, 1.2); });
    // The fold lines at x = 11 and 20 join the corners of the zigzag outline, so they have to move
    // with those points. They are drawn after the blue route and cross over it.
    auto map = [](QPainter &p) {
        QPolygonF m({QPointF(3, 7), QPointF(11, 4), QPointF(20, 7), QPointF(29, 4), QPointF(29, 25), QPointF(20, 28), QPointF(11, 25), QPointF(3, 28)});
        p.setPen(QPen(kGreen.darker(150), 1.2));
        p.setBrush(QColor(170, 220, 160));
        p.drawPolygon(m);
        p.setPen(QPen(kBlue, 1.8));
        p.drawPolyline(QPolygonF({QPointF(6, 22), QPointF(12, 15), QPointF(18, 18), QPointF(26, 9)}));
        p.setPen(QPen(kGreen.darker(150), 0.8));
        p.drawLine(QPointF(11, 4), QPointF(11, 25));
        p.drawLine(QPointF(20, 7), QPointF(20, 28));
    };
    icon("capmap", map);
    // The map shrinks towards the origin, so its far corner comes to about (20, 20). The restore
    // brings back full scale before the radargram is laid over the map's lower right part.
    icon("capmapprofile", [&](QPainter &p) { p.save(); p.scale(0.7, 0.7); map(p); p.restore(); radargram(p, QRectF(15, 14, 15, 15)); });
    icon("capscreen", [](QPainter &p) {
        p.setPen(QPen(kGray.darker(130), 1.4, Qt::DashLine));
        p.drawRect(QRectF(4, 6, 24, 18));
        p.setPen(QPen(kBlue, 2.4));
        p.drawPolyline(QPolygonF({QPointF(4, 11), QPointF(4, 6), QPointF(9, 6)}));
        p.drawPolyline(QPolygonF({QPointF(23, 24), QPointF(28, 24), QPointF(28, 19)}));
        p.setPen(Qt::NoPen); p.setBrush(kRed); p.drawEllipse(QPointF(16, 15), 3, 3);
    });
    icon("capwin", [](QPainter &p) {
        p.setPen(QPen(kBlue.darker(130), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 5, 26, 22));
        p.fillRect(QRectF(3.6, 5.6, 24.8, 5), kBlue);
        p.setPen(QPen(kGray, 1)); p.drawLine(QPointF(7, 15), QPointF(25, 15)); p.drawLine(QPointF(7, 19), QPointF(20, 19));
    });
    icon("mspaint", [](QPainter &p) {
        p.setPen(QPen(QColor(150, 110, 60), 1.2));
        p.setBrush(QColor(240, 220, 180));
        p.drawEllipse(QRectF(2, 6, 26, 20));
        const QColor dots[] = {kRed, kBlue, kGreen, kYellow};
        // The dots are 5 units apart and alternate between y 12 and 15. The loop count has to
        // match the number of colours in the array.
        for (int i = 0; i < 4; ++i) { p.setPen(Qt::NoPen); p.setBrush(dots[i]); p.drawEllipse(QPointF(8 + i * 5, 12 + (i % 2) * 3), 2.4, 2.4); }
        brush(p, QPointF(16, 22), kRed);
    });
    icon("notepad", [](QPainter &p) {
        p.setPen(QPen(kGray, 1.2)); p.setBrush(QColor(255, 250, 200)); p.drawRect(QRectF(6, 4, 20, 25));
        p.setPen(QPen(kBlue.lighter(130), 1)); for (int i = 0; i < 5; ++i) p.drawLine(QPointF(9, 10 + i * 4), QPointF(23, 10 + i * 4));
        // drawPoint uses the pen width as the dot size, so these are 2-unit dots along the top
        // edge of the sheet.
        p.setPen(QPen(kRed, 2)); for (int i = 0; i < 4; ++i) p.drawPoint(QPointF(10 + i * 4, 4));
    });
    icon("calc", [](QPainter &p) {
        p.setPen(QPen(kGray.darker(150), 1.2)); p.setBrush(QColor(90, 90, 100)); p.drawRoundedRect(QRectF(6, 2, 20, 28), 2, 2);
        p.setBrush(QColor(200, 230, 200)); p.drawRect(QRectF(9, 5, 14, 6));
        p.setPen(Qt::NoPen);
        // Keys are 3.5 units wide at a pitch of 5, which leaves gaps of 1.5. The column test
        // colours the right-hand column orange.
        for (int r = 0; r < 3; ++r) for (int c = 0; c < 3; ++c) { p.setBrush(c == 2 ? kOrange : QColor(230, 230, 230)); p.drawRect(QRectF(9 + c * 5, 14 + r * 5, 3.5, 3.5)); }
    });
    icon("color_pal", [](QPainter &p) {
        QLinearGradient g(3, 0, 29, 0);
        g.setColorAt(0, Qt::blue); g.setColorAt(0.25, Qt::cyan); g.setColorAt(0.5, Qt::green); g.setColorAt(0.75, Qt::yellow); g.setColorAt(1, Qt::red);
        p.setPen(QPen(kGray, 1)); p.setBrush(g); p.drawRect(QRectF(3, 9, 26, 14));
    });
    icon("reverse_color", [](QPainter &p) {
        // drawPie takes sixteenths of a degree and counts anticlockwise from three o'clock.
        // Starting at 90 and sweeping 180 fills the left half in black; the next call starts at
        // -90 and fills the right half in white.
        p.setPen(QPen(kGray.darker(150), 1.2)); p.setBrush(Qt::black); p.drawPie(QRectF(5, 5, 22, 22), 90 * 16, 180 * 16);
        p.setBrush(Qt::white); p.drawPie(QRectF(5, 5, 22, 22), -90 * 16, 180 * 16);
    });
    icon("abs_color", [](QPainter &p) { text(p, QRectF(0, 0, 32, 32), "|x|", kBlue.darker(120), 15); });
    icon("custom_color", [](QPainter &p) {
        const QColor cs[] = {kRed, kYellow, kGreen, kBlue};
        // The remainder gives the column and the integer quotient the row: i = 3 lands at (14,
        // 14).
        for (int i = 0; i < 4; ++i) p.fillRect(QRectF(4 + (i % 2) * 10, 4 + (i / 2) * 10, 9, 9), cs[i]);
        brush(p, QPointF(18, 20), kPurple);
    });
    icon("mark_info", [](QPainter &p) { page(p, QRectF(10, 4, 19, 24)); p.setPen(QPen(kGray, 1.2)); for (int i = 0; i < 3; ++i) p.drawLine(QPointF(14, 14 + i * 4), QPointF(25, 14 + i * 4)); flag(p, QPointF(5, 5), kRed); });
    icon("manual_mark", [](QPainter &p) { radargram(p, QRectF(3, 10, 26, 19)); flag(p, QPointF(12, 2), kRed); });
    icon("profile_cut", [](QPainter &p) {
        radargram(p, QRectF(3, 6, 26, 20));
        p.setPen(QPen(kYellow, 2, Qt::DashLine)); p.drawLine(QPointF(12, 3), QPointF(12, 29)); p.drawLine(QPointF(21, 3), QPointF(21, 29));
    });
    icon("profile_rev", [](QPainter &p) {
        radargram(p, QRectF(3, 10, 26, 19));
        p.setPen(QPen(kOrange, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 5), QPointF(26, 5));
        p.drawLine(QPointF(6, 5), QPointF(10, 2)); p.drawLine(QPointF(6, 5), QPointF(10, 8));
        p.drawLine(QPointF(26, 5), QPointF(22, 2)); p.drawLine(QPointF(26, 5), QPointF(22, 8));
    });
    icon("ver_resample", [](QPainter &p) {
        vwave(p, 10, 3, 29, 4, kBlue);
        p.setPen(Qt::NoPen); p.setBrush(kOrange);
        for (int i = 0; i < 7; ++i) p.drawEllipse(QPointF(22, 5 + i * 3.8), 1.6, 1.6);
    });
    // The dots use the same x formula as the traces, so each trace has one dot right below it.
    // Changing the pitch in one loop means changing it in the other.
    icon("hor_resample", [](QPainter &p) {
        for (int i = 0; i < 5; ++i) vwave(p, 5 + i * 5.5, 3, 22, 1.6, kBlue, i * 0.3);
        p.setPen(Qt::NoPen); p.setBrush(kOrange);
        for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(5 + i * 5.5, 27), 1.6, 1.6);
    });
    auto ruler = [](QPainter &p, bool segments) {
        p.setPen(QPen(QColor(150, 120, 40), 1.2)); p.setBrush(QColor(245, 215, 110)); p.drawRect(QRectF(2, 11, 28, 10));
        p.setPen(QPen(QColor(90, 70, 20), 1));
        // The ticks are 2.8 units apart, and i = 0 and 5 get the longer mark because the remainder
        // is 0 there.
        for (int i = 0; i < 10; ++i) p.drawLine(QPointF(4 + i * 2.8, 11), QPointF(4 + i * 2.8, i % 5 ? 14 : 17));
        if (segments) { p.setPen(QPen(kRed, 2)); p.drawLine(QPointF(11, 6), QPointF(11, 26)); p.drawLine(QPointF(22, 6), QPointF(22, 26)); }
    };
    icon("scans_std", [&](QPainter &p) { ruler(p, false); });
    icon("seg_std", [&](QPainter &p) { ruler(p, true); });
    icon("easy_process", [](QPainter &p) {
        p.setPen(QPen(kOrange.darker(130), 1)); p.setBrush(kYellow);
        p.drawPolygon(QPolygonF({QPointF(18, 2), QPointF(7, 18), QPointF(15, 18), QPointF(12, 30), QPointF(25, 12), QPointF(17, 12), QPointF(21, 2)}));
    });
    icon("zero_point", [](QPainter &p) {
        vwave(p, 16, 2, 30, 6, kBlue);
        p.setPen(QPen(kRed, 1.8, Qt::DashLine)); p.drawLine(QPointF(3, 9), QPointF(29, 9));
    });
    icon("zerooff", [](QPainter &p) {
        wave(p, QRectF(3, 6, 26, 16), kBlue);
        p.setPen(QPen(kRed, 1.6)); p.drawLine(QPointF(3, 26), QPointF(29, 26));
    });
    icon("filter", [](QPainter &p) {
        p.setPen(QPen(kTeal.darker(140), 1.2)); p.setBrush(kTeal);
        p.drawPolygon(QPolygonF({QPointF(3, 4), QPointF(29, 4), QPointF(19, 16), QPointF(19, 28), QPointF(13, 25), QPointF(13, 16)}));
    });
    // The picture is a pair of axes with a curve that climbs ever more steeply to the right; the
    // plus sign itself belongs to the "add" icon.
    icon("plus", [](QPainter &p) {
        p.setPen(QPen(kGray, 1.2)); p.drawLine(QPointF(4, 28), QPointF(29, 28)); p.drawLine(QPointF(4, 28), QPointF(4, 3));
        QPainterPath c; c.moveTo(4, 27); c.cubicTo(16, 26, 22, 20, 28, 5);
        p.setPen(QPen(kRed, 2.2)); p.drawPath(c);
    });
    icon("move_ave", [](QPainter &p) {
        QPainterPath noisy; noisy.moveTo(3, 18);
        // The sign flips with every step while the sine varies the size, which gives a jagged line
        // around y = 18. At i = 1 the point is 18 - 5 * 0.64, about 14.8. The blue single-cycle
        // wave is then drawn over it as the smooth version.
        for (int i = 1; i <= 13; ++i) noisy.lineTo(3 + i * 2, 18 + ((i % 2) ? -5 : 5) * std::sin(i * 0.7));
        p.setPen(QPen(kGray, 1)); p.drawPath(noisy);
        wave(p, QRectF(3, 12, 26, 10), kBlue, 2.2, 1);
    });
    // The grey bands go down first, then the hyperbola, and the eraser last so that it covers the
    // ends of the bands.
    icon("remove_bg", [](QPainter &p) {
        for (int i = 0; i < 4; ++i) { p.setPen(QPen(kGray.lighter(130), 1.4)); p.drawLine(QPointF(3, 6 + i * 6), QPointF(29, 6 + i * 6)); }
        hyperbola(p, QPointF(14, 8), 12, 14, kBlue, 2);
        eraser(p, QPointF(23, 23));
    });
    icon("math_operation", [](QPainter &p) {
        // U+2212 is the true minus sign, which matches the plus in width where a hyphen would look
        // too short.
        text(p, QRectF(2, 2, 14, 14), "+", kBlue, 14); text(p, QRectF(16, 2, 14, 14), "\u2212", kRed, 14);
        text(p, QRectF(2, 16, 14, 14), "\u00d7", kGreen, 14); text(p, QRectF(16, 16, 14, 14), "\u00f7", kOrange, 14);
    });
    icon("deconvolution", [](QPainter &p) {
        p.setPen(QPen(kGray, 1.1)); p.drawLine(QPointF(3, 22), QPointF(29, 22));
        const qreal h[] = {14, 6, 18, 9, 12};
        p.setPen(QPen(kPurple, 2.2, Qt::SolidLine, Qt::RoundCap));
        // The heights are subtracted because y grows downwards: the tallest spike, 18, reaches
        // from the base line at 22 up to y = 4.
        for (int i = 0; i < 5; ++i) p.drawLine(QPointF(6 + i * 5, 22), QPointF(6 + i * 5, 22 - h[i]));
    });
    icon("hilbert_trans", [](QPainter &p) {
        wave(p, QRectF(3, 6, 26, 20), kBlue, 1.3, 4);
        QPainterPath env; env.moveTo(3, 6);
        // This repeats the decay used in wave(): the rectangle above has its centre at y = 16 and
        // a half height of 10, so the red line runs along the upper limit of the blue wave. If the
        // decay factor in wave() or the rectangle changes, this formula has to change too.
        for (int i = 0; i <= 30; ++i) { const qreal t = i / 30.0; env.lineTo(3 + t * 26, 16 - 10 * std::exp(-1.5 * t)); }
        p.setPen(QPen(kRed, 2)); p.drawPath(env);
    });
    icon("kirchhoff", [](QPainter &p) {
        hyperbola(p, QPointF(16, 8), 14, 20, kBlue.lighter(130), 1.6);
        p.setPen(QPen(kOrange, 1.6)); p.drawLine(QPointF(6, 22), QPointF(13.5, 10.5)); p.drawLine(QPointF(26, 22), QPointF(18.5, 10.5));
        p.setPen(Qt::NoPen); p.setBrush(kRed); p.drawEllipse(QPointF(16, 8), 3, 3);
    });
    icon("velocity_est", [](QPainter &p) { hyperbola(p, QPointF(14, 6), 12, 18, kBlue, 2); text(p, QRectF(16, 14, 16, 18), "v", kRed, 15); });
    // Draws a warning triangle of width s with o as the upper left corner of its bounding box. The
    // text size follows the width and is cut to a whole number: s = 14 gives 8 and s = 10 gives 6.
    auto warn = [](QPainter &p, QPointF o, qreal s) {
        p.setPen(QPen(kOrange.darker(140), 1)); p.setBrush(kYellow);
        p.drawPolygon(QPolygonF({o + QPointF(s / 2, 0), o + QPointF(s, s * 0.9), o + QPointF(0, s * 0.9)}));
        text(p, QRectF(o.x(), o.y() + s * 0.15, s, s * 0.8), "!", Qt::black, int(s * 0.6));
    };
    icon("exc_type", [&](QPainter &p) { warn(p, QPointF(2, 3), 14); p.setPen(QPen(kGray, 1.4)); for (int i = 0; i < 4; ++i) p.drawLine(QPointF(19, 6 + i * 6), QPointF(30, 6 + i * 6)); warn(p, QPointF(4, 17), 10); });
    icon("exc_style", [&](QPainter &p) {
        p.setPen(QPen(kRed, 2)); p.setBrush(Qt::NoBrush); p.drawRect(QRectF(3, 5, 20, 16));
        text(p, QRectF(3, 5, 20, 16), "!", kRed, 12); brush(p, QPointF(20, 22), kRed);
    });
    icon("target_type", [](QPainter &p) {
        const QColor cs[] = {kRed, Qt::white, kRed, Qt::white};
        // The radii are 13, 9.8, 6.6 and 3.4. Going from large to small lets each disc leave a
        // ring of the one before it visible.
        for (int i = 0; i < 4; ++i) { p.setPen(QPen(kRed.darker(130), 0.8)); p.setBrush(cs[i]); p.drawEllipse(QPointF(16, 16), 13 - i * 3.2, 13 - i * 3.2); }
    });
    icon("explain_style", [](QPainter &p) { text(p, QRectF(2, 2, 22, 22), "A", kBlue, 20); brush(p, QPointF(20, 22), kOrange); });
    icon("linetype", [](QPainter &p) {
        p.setPen(QPen(kBlue, 1.6)); p.drawLine(QPointF(16, 3), QPointF(16, 29)); p.drawLine(QPointF(3, 16), QPointF(29, 16));
        p.setPen(QPen(kGray, 1, Qt::DotLine)); p.drawRect(QRectF(6, 6, 20, 20));
    });
    icon("line_style", [](QPainter &p) {
        p.setPen(QPen(QColor(40, 40, 40), 2.2)); p.drawLine(QPointF(3, 9), QPointF(29, 9));
        p.setPen(QPen(QColor(40, 40, 40), 2.2, Qt::DashLine)); p.drawLine(QPointF(3, 17), QPointF(29, 17));
        p.setPen(QPen(QColor(40, 40, 40), 2.2, Qt::DotLine)); p.drawLine(QPointF(3, 25), QPointF(29, 25));
    });
    // The widths grow from 1 to 2.3, 3.6 and 4.9, and the line pitch of 7 keeps the thickest ones
    // apart.
    icon("linewidth", [](QPainter &p) { for (int i = 0; i < 4; ++i) { p.setPen(QPen(QColor(40, 40, 40), 1 + i * 1.3)); p.drawLine(QPointF(3, 6 + i * 7), QPointF(29, 6 + i * 7)); } });
    icon("linecolor", [](QPainter &p) {
        // The pencil is drawn upright around the origin with its point at (0, 11). After the
        // clockwise turn of 45 degrees and the shift, the point is near (8, 22), at the lower
        // left.
        p.save(); p.translate(16, 14); p.rotate(45);
        p.setPen(QPen(QColor(60, 60, 60), 1)); p.setBrush(kYellow); p.drawRect(QRectF(-3, -12, 6, 18));
        p.setBrush(QColor(230, 190, 140)); p.drawPolygon(QPolygonF({QPointF(-3, 6), QPointF(3, 6), QPointF(0, 11)}));
        p.restore();
    });
    icon("language", [](QPainter &p) {
        p.setPen(QPen(kBlue, 1.4)); p.setBrush(QColor(220, 235, 250)); p.drawEllipse(QPointF(16, 16), 13, 13);
        p.drawEllipse(QRectF(10, 3, 12, 26)); p.drawLine(QPointF(3, 16), QPointF(29, 16));
        p.drawLine(QPointF(5, 10), QPointF(27, 10)); p.drawLine(QPointF(5, 22), QPointF(27, 22));
    });
    // Docks: tool-box page arrows, project tree and the object lists.
    auto arrowHead = [](QPainter &p, bool down) {
        p.setPen(Qt::NoPen); p.setBrush(QColor(60, 60, 60));
        // Both heads are plain filled triangles; the right-pointing one has its own coordinates,
        // so no rotation is needed.
        if (down) p.drawPolygon(QPolygonF({QPointF(8, 11), QPointF(24, 11), QPointF(16, 22)}));
        else p.drawPolygon(QPolygonF({QPointF(11, 8), QPointF(22, 16), QPointF(11, 24)}));
    };
    icon("arrowdown", [&](QPainter &p) { arrowHead(p, true); });
    icon("arrowright", [&](QPainter &p) { arrowHead(p, false); });
    icon("import_file", [](QPainter &p) { folder(p); badge(p, kGreen, arrowGlyph); });
    // The bars share a left edge at x = 4 and end at 8, 12, 16 and 20, which leaves the strip
    // around x = 25 free for the arrow.
    auto sortBars = [](QPainter &p, QColor c) {
        p.setPen(QPen(c, 2.4, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 4; ++i) p.drawLine(QPointF(4, 6 + i * 6), QPointF(8 + i * 4, 6 + i * 6));
        p.setPen(QPen(kGray.darker(130), 1.8)); p.drawLine(QPointF(25, 4), QPointF(25, 27));
        p.setPen(Qt::NoPen); p.setBrush(kGray.darker(130)); p.drawPolygon(QPolygonF({QPointF(20, 22), QPointF(30, 22), QPointF(25, 29)}));
    };
    icon("sort_file", [&](QPainter &p) { sortBars(p, kBlue); });
    icon("swath", [](QPainter &p) { radargram(p, QRectF(3, 6, 26, 20)); });
    auto warnSign = [](QPainter &p, QColor fill) {
        p.setPen(QPen(fill.darker(150), 1.2)); p.setBrush(fill);
        p.drawPolygon(QPolygonF({QPointF(16, 3), QPointF(30, 28), QPointF(2, 28)}));
        text(p, QRectF(2, 9, 28, 19), "!", Qt::black, 16);
    };
    icon("exc", [&](QPainter &p) { warnSign(p, kYellow); });
    // The letter's box is centred on (0, 0) because badge() has moved the origin. text() sets its
    // own pen, so the glyph pen of the badge plays no part here.
    icon("exc_auto", [&](QPainter &p) { warnSign(p, kOrange); badge(p, kPurple, [](QPainter &g) { text(g, QRectF(-4, -5, 8, 10), "A", Qt::white, 8); }); });
    auto targetRings = [](QPainter &p) {
        p.setPen(QPen(kRed, 2)); p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 16), 11, 11); p.drawEllipse(QPointF(16, 16), 5, 5);
        p.drawLine(QPointF(16, 2), QPointF(16, 30)); p.drawLine(QPointF(2, 16), QPointF(30, 16));
    };
    icon("target", targetRings);
    icon("sort_exc", [&](QPainter &p) { sortBars(p, kOrange); });
    icon("sort_target", [&](QPainter &p) { sortBars(p, kRed); });
    icon("exclist", [&](QPainter &p) { page(p); p.setPen(QPen(kGray, 1.4)); for (int i = 0; i < 4; ++i) p.drawLine(QPointF(10, 10 + i * 4), QPointF(21, 10 + i * 4)); badge(p, kOrange, [](QPainter &g) { text(g, QRectF(-4, -5, 8, 10), "!", Qt::white, 9); }); });
    icon("exportcoor", [](QPainter &p) { sheetGrid(p, kTeal); badge(p, kBlue, arrowGlyph); });
    icon("exportlist", [](QPainter &p) { sheetGrid(p, kGreen); badge(p, kBlue, arrowGlyph); });
    icon("exportreport", [](QPainter &p) { page(p); text(p, QRectF(7, 8, 18, 14), "W", kBlue, 12); badge(p, kBlue, arrowGlyph); });
    icon("exportkml", [](QPainter &p) {
        p.setPen(QPen(kRed.darker(130), 1.2)); p.setBrush(kRed);
        // The two curves mirror each other about x = 14, from the tip at (14, 28) up to (14, 4)
        // and back. Moving the pin means shifting every control point by the same amount.
        QPainterPath pin; pin.moveTo(14, 28); pin.cubicTo(4, 16, 4, 4, 14, 4); pin.cubicTo(24, 4, 24, 16, 14, 28); p.drawPath(pin);
        p.setBrush(Qt::white); p.drawEllipse(QPointF(14, 12), 3.5, 3.5); badge(p, kBlue, arrowGlyph);
    });

    // Zoom buttons of the spectrum views, the tool panel and the map.
    const auto magnifier = [](QPainter &p) {
        p.setPen(QPen(kGray.darker(130), 4, Qt::SolidLine, Qt::RoundCap));
        // The handle is painted before the lens, whose filled disc then covers the inner end of
        // the handle.
        p.drawLine(QPointF(20, 20), QPointF(28, 28));
        p.setPen(QPen(kBlue.darker(110), 2));
        p.setBrush(QColor(225, 238, 252));
        p.drawEllipse(QPointF(13, 13), 10, 10);
        // This pen is left set on purpose for the callers: zoom_in and zoom_out draw their sign
        // straight after the call without choosing a pen. The lens is centred at (13, 13), and the
        // signs use the same centre.
        p.setPen(QPen(kBlue.darker(130), 2.4, Qt::SolidLine, Qt::RoundCap));
    };
    icon("zoom_in", [&](QPainter &p) { magnifier(p); p.drawLine(QPointF(8, 13), QPointF(18, 13)); p.drawLine(QPointF(13, 8), QPointF(13, 18)); });
    icon("zoom_out", [&](QPainter &p) { magnifier(p); p.drawLine(QPointF(8, 13), QPointF(18, 13)); });
    icon("restore_zoom", [&](QPainter &p) {
        magnifier(p);
        p.setPen(QPen(kGreen.darker(110), 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(8.5, 8.5, 9, 9));
        p.setBrush(kGreen.darker(110));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(5, 5), QPointF(10, 5), QPointF(5, 10)}));
        p.drawPolygon(QPolygonF({QPointF(21, 21), QPointF(16, 21), QPointF(21, 16)}));
    });
    // With scale 1 the coordinates are pixels, so the lettering keeps its proportions in the wide
    // image. The panel's alpha of 60 lets whatever lies behind the logo show through.
    save("your_company_logo.png", 120, 32, [](QPainter &p) {
        p.setPen(Qt::NoPen); p.setBrush(QColor(255, 255, 255, 60)); p.drawRoundedRect(QRectF(0, 2, 120, 28), 6, 6);
        hyperbola(p, QPointF(16, 10), 11, 12, QColor(255, 210, 90), 2.4);
        text(p, QRectF(26, 0, 94, 32), "Mirdale", Qt::white, 18);
    }, 1);

    // The profile document's tool panel and context menus.
    auto layerLine = [](QPainter &p, QColor c, qreal y, qreal w = 2.2) {
        QPainterPath l; l.moveTo(3, y); l.cubicTo(11, y - 6, 19, y + 6, 29, y - 2);
        p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap)); p.setBrush(Qt::NoBrush); p.drawPath(l);
    };
    auto excBox = [](QPainter &p, QColor c) {
        p.setPen(QPen(c, 2, Qt::DashLine)); p.setBrush(Qt::NoBrush); p.drawRect(QRectF(4, 6, 20, 16));
    };
    // The cross hairs extend 2 units beyond the ring on each side, so the whole mark needs r + 2
    // units of room around at.
    auto target = [](QPainter &p, QPointF at, qreal r) {
        p.setPen(QPen(kRed, 1.6)); p.setBrush(Qt::NoBrush); p.drawEllipse(at, r, r);
        p.drawLine(at - QPointF(r + 2, 0), at + QPointF(r + 2, 0)); p.drawLine(at - QPointF(0, r + 2), at + QPointF(0, r + 2));
    };
    // Gives the delete and cancel icons their red badge. It goes last in those drawings because it
    // has to cover the object being removed.
    auto cross = [](QPainter &p, QPointF c = QPointF(24, 24)) { badge(p, kRed, crossGlyph, c); };
    icon("mark_exc", [&](QPainter &p) { radargram(p, QRectF(2, 2, 28, 28)); excBox(p, kRed); });
    icon("mark_target", [&](QPainter &p) { radargram(p, QRectF(2, 2, 28, 28)); target(p, QPointF(16, 16), 7); });
    icon("add_explain", [](QPainter &p) {
        p.setPen(QPen(kBlue.darker(120), 1.2)); p.setBrush(QColor(255, 250, 200)); p.drawRoundedRect(QRectF(3, 4, 26, 18), 3, 3);
        p.drawPolygon(QPolygonF({QPointF(9, 22), QPointF(15, 22), QPointF(8, 29)}));
        text(p, QRectF(3, 4, 26, 18), "T", kBlue, 13);
    });
    icon("del_target", [&](QPainter &p) { target(p, QPointF(14, 14), 8); cross(p); });
    icon("velocity_cal", [](QPainter &p) {
        hyperbola(p, QPointF(16, 6), 13, 18, kBlue, 2);
        p.setPen(QPen(kRed, 1.6)); p.drawLine(QPointF(3, 28), QPointF(29, 28)); text(p, QRectF(20, 12, 12, 14), "v", kRed, 12);
    });
    icon("trace_ground", [&](QPainter &p) { radargram(p, QRectF(2, 2, 28, 28)); layerLine(p, kYellow, 10, 2.6); });
    icon("trace_layer", [&](QPainter &p) { radargram(p, QRectF(2, 2, 28, 28)); layerLine(p, kGreen, 20, 2.6); });
    // The shift of 14 moves the brush tip from (8, 20) to (22, 20). It is undone afterwards,
    // although nothing more is drawn.
    icon("edit_layer", [&](QPainter &p) { layerLine(p, kGreen, 18); p.save(); p.translate(14, 0); brush(p, QPointF(8, 20), kOrange); p.restore(); });
    icon("restore_zoom", [](QPainter &p) {
        p.setPen(QPen(kBlue, 2.2)); p.setBrush(QColor(220, 235, 250)); p.drawEllipse(QPointF(13, 13), 9, 9);
        p.setPen(QPen(kGray.darker(130), 3.5, Qt::SolidLine, Qt::RoundCap)); p.drawLine(QPointF(20, 20), QPointF(28, 28));
        text(p, QRectF(4, 4, 18, 18), "1:1", kBlue, 7);
    });
    icon("arrow_up", [](QPainter &p) { chevron(p, true); });
    icon("arrow_down", [](QPainter &p) { chevron(p, false); });
    icon("auto_detect", [](QPainter &p) {
        radargram(p, QRectF(2, 2, 28, 28));
        p.setPen(QPen(kGreen, 2)); p.setBrush(Qt::NoBrush); p.drawRect(QRectF(8, 8, 16, 14));
        text(p, QRectF(14, 16, 18, 16), "AI", kYellow, 9);
    });
    icon("largeButton", [](QPainter &p) {
        p.setPen(QPen(kRed.darker(130), 1)); p.setBrush(kRed); p.drawEllipse(QPointF(16, 16), 9, 9);
        p.setBrush(Qt::white); p.drawEllipse(QPointF(16, 16), 4, 4);
    });
    // This icon and the next differ only in the sign at the lower right, so a change to the trace
    // or the line belongs in both.
    icon("trace_positive", [&](QPainter &p) { vwave(p, 10, 3, 29, 6, kBlue); layerLine(p, kRed, 14); text(p, QRectF(18, 18, 14, 14), "+", kRed, 14); });
    icon("trace_negative", [&](QPainter &p) { vwave(p, 10, 3, 29, 6, kBlue); layerLine(p, kRed, 14); text(p, QRectF(18, 18, 14, 14), "\u2212", kRed, 14); });
    icon("cancel_trace", [&](QPainter &p) { layerLine(p, kGreen, 12); cross(p); });
    icon("spectrum", [](QPainter &p) {
        p.setPen(QPen(kGray, 1.2)); p.drawLine(QPointF(3, 28), QPointF(29, 28));
        const qreal h[] = {4, 10, 18, 23, 16, 9, 5, 2};
        p.setPen(Qt::NoPen); p.setBrush(kTeal);
        // Each bar starts at 28 - h and has height h, so all of them stand on the base line at 28.
        // The loop runs over the eight heights in the array.
        for (int i = 0; i < 8; ++i) p.drawRect(QRectF(4 + i * 3.2, 28 - h[i], 2.4, h[i]));
    });
    icon("amplitude", [](QPainter &p) { vwave(p, 16, 2, 30, 11, kBlue, 0, true); });
    icon("grid_line", [](QPainter &p) {
        p.setPen(QPen(kBlue, 1.2, Qt::DashLine));
        for (int i = 0; i < 4; ++i) { p.drawLine(QPointF(4 + i * 8, 3), QPointF(4 + i * 8, 29)); p.drawLine(QPointF(3, 4 + i * 8), QPointF(29, 4 + i * 8)); }
    });
    auto scale = [](QPainter &p, bool horizontal) {
        p.save();
        // Turns the ruler about the image centre by moving (16, 16) to the origin, rotating and
        // moving back. The point (4, 10) becomes (22, 4), so the ticks of the vertical ruler start
        // at its right edge.
        if (!horizontal) { p.translate(16, 16); p.rotate(90); p.translate(-16, -16); }
        p.setPen(QPen(QColor(90, 70, 20), 1)); p.setBrush(kYellow); p.drawRect(QRectF(2, 10, 28, 12));
        for (int i = 0; i < 10; ++i) p.drawLine(QPointF(4 + i * 2.8, 10), QPointF(4 + i * 2.8, i % 5 ? 14 : 18));
        p.restore();
    };
    icon("hor_ruler", [&](QPainter &p) { scale(p, true); });
    // The ruler is the same in the left and right icons, and only the side of the blue line tells
    // them apart. scale() restores the transform, so the line is given in plain image coordinates.
    icon("left_ruler", [&](QPainter &p) { scale(p, false); p.setPen(QPen(kBlue, 2)); p.drawLine(QPointF(4, 3), QPointF(4, 29)); });
    icon("right_ruler", [&](QPainter &p) { scale(p, false); p.setPen(QPen(kBlue, 2)); p.drawLine(QPointF(28, 3), QPointF(28, 29)); });
    icon("del_wiggle", [&](QPainter &p) { vwave(p, 9, 3, 29, 5, kBlue); vwave(p, 16, 3, 29, 5, kBlue); cross(p); });
    icon("del_regin_target", [&](QPainter &p) { p.setPen(QPen(kGray, 1.2, Qt::DashLine)); p.drawRect(QRectF(3, 3, 22, 20)); target(p, QPointF(14, 13), 5); cross(p); });
    icon("del_explain", [&](QPainter &p) { text(p, QRectF(2, 2, 22, 22), "T", kBlue, 18); cross(p); });
    icon("del_exc", [&](QPainter &p) { excBox(p, kRed); cross(p); });
    icon("del_layer", [&](QPainter &p) { layerLine(p, kGreen, 12); cross(p); });
    // The solid piece ends at (11, 9) and the dotted piece starts there, so together they read as
    // one line with its right part taken away.
    icon("del_partlayer", [&](QPainter &p) {
        QPainterPath l; l.moveTo(3, 12); l.lineTo(11, 9);
        p.setPen(QPen(kGreen, 2.2)); p.drawPath(l); p.setPen(QPen(kGreen, 2.2, Qt::DotLine)); p.drawLine(QPointF(11, 9), QPointF(29, 12));
        cross(p);
    });
    icon("markseg", [](QPainter &p) {
        p.setPen(QPen(kGreen, 2.2)); p.drawLine(QPointF(3, 16), QPointF(29, 16));
        p.setPen(QPen(kRed, 2)); p.drawLine(QPointF(10, 6), QPointF(10, 26)); p.drawLine(QPointF(22, 6), QPointF(22, 26));
    });
    icon("deleteseg", [&](QPainter &p) {
        p.setPen(QPen(kGreen, 2.2)); p.drawLine(QPointF(3, 12), QPointF(29, 12));
        p.setPen(QPen(kRed, 2)); p.drawLine(QPointF(10, 4), QPointF(10, 20)); cross(p);
    });
    icon("cal_thickness", [&](QPainter &p) {
        layerLine(p, kYellow, 7); layerLine(p, kGreen, 25);
        p.setPen(QPen(kRed, 1.6)); p.drawLine(QPointF(16, 8), QPointF(16, 24));
        p.drawLine(QPointF(13, 11), QPointF(16, 8)); p.drawLine(QPointF(19, 11), QPointF(16, 8));
        p.drawLine(QPointF(13, 21), QPointF(16, 24)); p.drawLine(QPointF(19, 21), QPointF(16, 24));
    });
    icon("point_line", [](QPainter &p) {
        p.setPen(Qt::NoPen); p.setBrush(kGreen);
        // The dots run from x = 4 to 16.5 and stop just before the solid line at 18, so the upper
        // row shows points turning into a line. Alternating y by one unit makes them look uneven.
        for (int i = 0; i < 6; ++i) p.drawEllipse(QPointF(4 + i * 2.5, 10 + (i % 2)), 1.2, 1.2);
        p.setPen(QPen(kGreen, 2)); p.drawLine(QPointF(18, 10), QPointF(29, 10));
        p.setPen(QPen(kBlue, 1.6)); p.drawLine(QPointF(8, 22), QPointF(24, 22));
        p.drawLine(QPointF(20, 18), QPointF(24, 22)); p.drawLine(QPointF(20, 26), QPointF(24, 22));
    });
    icon("thickness_report", [&](QPainter &p) { page(p); sheetGrid(p, kGreen); });
    icon("save_layer", [&](QPainter &p) { floppy(p); layerLine(p, kGreen, 8, 2); });
    icon("flatten_ground", [&](QPainter &p) {
        layerLine(p, kYellow, 10); p.setPen(QPen(kYellow.darker(130), 2.2)); p.drawLine(QPointF(3, 24), QPointF(29, 24));
        p.setPen(QPen(kBlue, 1.6)); p.drawLine(QPointF(16, 13), QPointF(16, 21)); p.drawLine(QPointF(13, 18), QPointF(16, 21)); p.drawLine(QPointF(19, 18), QPointF(16, 21));
    });
    icon("del_ground", [&](QPainter &p) { layerLine(p, kYellow, 12, 2.6); cross(p); });

    // Images of the ribbon-icon kinds.
    const Draw docNew = [](QPainter &p) { page(p); badge(p, kGreen, plusGlyph); };
    const Draw open = [](QPainter &p) { folder(p, kYellow, true); };
    const Draw saveIcon = [&](QPainter &p) { floppy(p); };
    const Draw saveAs = [&](QPainter &p) { floppy(p); brush(p, QPointF(22, 22), kOrange); };
    // The clip at the top is drawn with the pen that page() leaves behind, so it gets the grey
    // edge of the sheet and not the brown of the board.
    const Draw clip = [](QPainter &p) { p.setPen(QPen(QColor(120, 80, 40), 1.2)); p.setBrush(QColor(200, 150, 90)); p.drawRoundedRect(QRectF(5, 5, 22, 25), 2, 2); page(p, QRectF(9, 9, 14, 18)); p.setBrush(kGray); p.drawRect(QRectF(11, 3, 10, 5)); };
    const Draw print = [](QPainter &p) { p.setPen(QPen(kGray.darker(140), 1.2)); p.setBrush(QColor(200, 200, 200)); p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2); page(p, QRectF(9, 3, 14, 10)); p.setBrush(Qt::white); p.drawRect(QRectF(9, 20, 14, 9)); };
    // Each picture is written at two sizes from the same 32-unit drawing, giving names such as
    // new32x32.png and new16x16.png. In the small version the strokes are half as wide, so a 1.2
    // pen comes out at 0.6 pixels.
    for (const auto &e : std::initializer_list<std::pair<const char *, Draw>>{{"new", docNew}, {"open", open}, {"save", saveIcon}, {"saveasfile", saveAs}, {"clipboard", clip}, {"print", print}}) {
        save(QString("%1%2").arg(e.first).arg("32x32.png"), 32, 32, e.second);
        save(QString("%1%2").arg(e.first).arg("16x16.png"), 16, 16, e.second);
    }
    save("cut16x16.png", 16, 16, [](QPainter &p) {
        p.setPen(QPen(kGray.darker(150), 2)); p.drawLine(QPointF(8, 4), QPointF(22, 22)); p.drawLine(QPointF(24, 4), QPointF(10, 22));
        p.setPen(QPen(kRed, 2)); p.setBrush(Qt::NoBrush); p.drawEllipse(QPointF(8, 25), 4, 4); p.drawEllipse(QPointF(24, 25), 4, 4);
    });
    auto turn = [](QPainter &p, bool undo) {
        // Redo is the undo arrow mirrored: x becomes 32 - x, so the tip at 3 moves to 29. The
        // transform is not undone, which is fine because the painter serves this one image.
        if (!undo) { p.translate(32, 0); p.scale(-1, 1); }
        QPainterPath a; a.moveTo(8, 14); a.cubicTo(14, 6, 26, 8, 26, 20);
        p.setPen(QPen(kBlue, 3, Qt::SolidLine, Qt::RoundCap)); p.drawPath(a);
        p.setPen(Qt::NoPen); p.setBrush(kBlue); p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(12, 8), QPointF(6, 18)}));
    };
    save("undo16x16.png", 16, 16, [&](QPainter &p) { turn(p, true); });
    save("redo16x16.png", 16, 16, [&](QPainter &p) { turn(p, false); });

    background("clouds", [](QPainter &p, int w, int h) {
        p.setPen(Qt::NoPen);
        // The clouds run from x = 450 leftwards to 8, and the remainder cycles their height
        // through 12, 26 and 40.
        for (int i = 0; i < 14; ++i) { p.setBrush(QColor(255, 255, 255, 110)); p.drawEllipse(QPointF(w - 30 - i * 34, 12 + (i % 3) * 14), 26, 12); }
    });
    background("treerings", [](QPainter &p, int w, int h) {
        p.setBrush(Qt::NoBrush);
        // The alpha falls from 142 to 30 at i = 15, so the rings fade outwards; many more rings
        // would push it below zero. The outer ones are taller than the strip and are cut off by
        // the image edge.
        for (int i = 1; i < 16; ++i) { p.setPen(QPen(QColor(255, 255, 255, 150 - i * 8), 1.6)); p.drawEllipse(QPointF(w - 60, h / 2), i * 11.0, i * 6.0); }
    });
    background("calligraphy", [](QPainter &p, int w, int h) {
        for (int i = 0; i < 6; ++i) {
            // Strokes are placed from the right edge, 60 pixels apart, each an S-curve leaning to
            // the left.
            QPainterPath s; s.moveTo(w - 20 - i * 60, 8); s.cubicTo(w - 60 - i * 60, 20, w - 10 - i * 60, 40, w - 50 - i * 60, h - 6);
            p.setPen(QPen(QColor(255, 255, 255, 130), 3.5, Qt::SolidLine, Qt::RoundCap)); p.drawPath(s);
        }
    });
    background("greenfantasy", [](QPainter &p, int w, int h) {
        p.setPen(Qt::NoPen);
        // The sine moves the centres at most 18 away from the middle at 30, so with a half height
        // of 5 the leaves stay between 7 and 53 of the 60 rows.
        for (int i = 0; i < 24; ++i) { p.setBrush(QColor(140, 230, 120, 90)); p.drawEllipse(QPointF(w - 10 - i * 18, h / 2 + 18 * std::sin(i * 0.8)), 9, 5); }
    });
    background("autumnmood", [](QPainter &p, int w, int h) {
        p.setPen(Qt::NoPen);
        const QColor cs[] = {QColor(250, 170, 60, 140), QColor(230, 90, 40, 140), QColor(250, 210, 90, 140)};
        // The remainder spreads the leaves without a random generator, so each run gives the same
        // image. With h = 60 the modulus is 40: i = 5 gives y = 49 and i = 6 wraps round to 16.
        // Saving and restoring makes each leaf's shift and turn independent of the last one.
        for (int i = 0; i < 20; ++i) { p.setBrush(cs[i % 3]); p.save(); p.translate(w - 14 - i * 21, 14 + (i * 7) % (h - 20)); p.rotate(i * 37); p.drawEllipse(QRectF(-7, -4, 14, 8)); p.restore(); }
    });


    // --- map pane: layer menu, marker and the placeholder tile (zoom_in and zoom_out above) ---
    icon("map_menu", [](QPainter &p) {
        const QColor fills[3] = {kTeal, kGreen, kBlue};
        // Runs from the lowest sheet to the highest, at y 20, 14 and 8, so that each sheet
        // overlaps the one below it. Counting upwards would reverse the stack.
        for (int i = 2; i >= 0; --i) {
            const qreal y = 8 + i * 6;
            QPolygonF sheet({QPointF(16, y - 6), QPointF(29, y), QPointF(16, y + 6), QPointF(3, y)});
            p.setPen(QPen(fills[i].darker(140), 1.2));
            p.setBrush(fills[i].lighter(120));
            p.drawPolygon(sheet);
        }
    });
    // Drawn in pixels, with the tip of the pin at the bottom centre, (12, 31).
    save("location.png", 24, 32, [](QPainter &p) {
        QPainterPath pin;
        pin.moveTo(12, 31);
        pin.cubicTo(10, 24, 2, 18, 2, 11);
        // The arc begins at the left of the circle, exactly at the current point (2, 11), and the
        // negative sweep takes it clockwise over the top to (22, 11). A positive sweep would pass
        // below and cut off the head of the pin.
        pin.arcTo(QRectF(2, 1, 20, 20), 180, -180);
        pin.cubicTo(22, 18, 14, 24, 12, 31);
        p.setPen(QPen(kRed.darker(130), 1.2));
        p.setBrush(kRed);
        p.drawPath(pin);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 11), 4, 4);
    }, 1);
    save("map_tile.png", 256, 256, [](QPainter &p) {
        p.fillRect(QRectF(0, 0, 256, 256), QColor(238, 236, 230));
        p.setPen(QPen(QColor(214, 211, 204), 1));
        for (int i = 32; i < 256; i += 32) {
            // A line of width 1 on a half coordinate covers exactly one pixel column or row. On
            // whole coordinates antialiasing would smear it over two paler ones.
            p.drawLine(QPointF(i + 0.5, 0), QPointF(i + 0.5, 256));
            p.drawLine(QPointF(0, i + 0.5), QPointF(256, i + 0.5));
        }
        p.setPen(QPen(QColor(200, 197, 190), 1));
        p.setBrush(Qt::NoBrush);
        // The border follows the same half-pixel rule and lies on pixels 0 and 255, wholly inside
        // the tile.
        p.drawRect(QRectF(0.5, 0.5, 255, 255));
    }, 1);

    // --- one-click flow: list tools and the step switch ---
    icon("up", [](QPainter &p) { chevron(p, true); });
    icon("down", [](QPainter &p) { chevron(p, false); });
    icon("add", [](QPainter &p) {
        p.setPen(QPen(kGreen.darker(120), 1.2));
        p.setBrush(kGreen);
        p.drawEllipse(QRectF(4, 4, 24, 24));
        p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 16), QPointF(22, 16));
        p.drawLine(QPointF(16, 10), QPointF(16, 22));
    });
    // Same disc and pen as the "add" icon, with the cross on the diagonals. Its arms reach 5 units
    // each way in x and y, against 6 for the plus, because diagonal strokes come out longer.
    icon("delete", [](QPainter &p) {
        p.setPen(QPen(kRed.darker(120), 1.2));
        p.setBrush(kRed);
        p.drawEllipse(QRectF(4, 4, 24, 24));
        p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 11), QPointF(21, 21));
        p.drawLine(QPointF(11, 21), QPointF(21, 11));
    });
    icon("loadparam", [](QPainter &p) { folder(p, kYellow, true); badge(p, kBlue, arrowGlyph); });
    icon("saveparam", [](QPainter &p) {
        p.setPen(QPen(kBlue.darker(130), 1.2));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 3, 3);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 5, 14, 8));
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(QRectF(9, 18, 14, 10));
    });
    // Draws both states with the same track, so that the image size and the outline do not jump
    // when one replaces the other. Scale 1 keeps the knob round in the 90 by 32 image.
    for (bool on : {true, false})
        save(on ? "switch_on_en.png" : "switch_off_en.png", 90, 32, [on](QPainter &p) {
            const QColor track = on ? kGreen : QColor(170, 170, 170);
            p.setPen(QPen(track.darker(130), 1));
            p.setBrush(track);
            p.drawRoundedRect(QRectF(8, 5, 56, 22), 11, 11);
            p.setPen(QPen(QColor(120, 120, 120), 1));
            p.setBrush(Qt::white);
            // The track spans x 8 to 64 and the knob of 18 leaves 3 units at its end: 43 to 61
            // when on, 11 to 29 when off.
            p.drawEllipse(on ? QRectF(43, 7, 18, 18) : QRectF(11, 7, 18, 18));
            // The label box takes the part of the track that the knob leaves free, 10 to 42 when
            // on and 30 to 62 when off.
            text(p, on ? QRectF(10, 5, 32, 22) : QRectF(30, 5, 32, 22), on ? "ON" : "OFF", Qt::white, 10);
        }, 1);

    // From here on images go to the shared folder, so anything meant for the main resource folder
    // has to be drawn above this line.
    g_out = root + "/shared/res";
    // These images are half size, so the 2-unit rim is one pixel wide and the letter is 11 pixels
    // high.
    save("about.png", 16, 16, [](QPainter &p) { p.setPen(QPen(kBlue, 2)); p.setBrush(Qt::white); p.drawEllipse(QRectF(2, 2, 28, 28)); text(p, QRectF(2, 2, 28, 28), "i", kBlue, 22); });
    save("ribbonMinimize.png", 16, 16, [&](QPainter &p) { chevron(p, true); });
    save("ribbonMaximize.png", 16, 16, [&](QPainter &p) { chevron(p, false); });
    return 0;
}
