/*
 * Shows a frozen grab of the screen in a full-screen window and lets the user drag out a
 * rectangle, move or resize it, and copy or hand over its pixels. Mouse events take the state from
 * nothing to selecting to selected, with adjusting as a phase within selected, and end in a
 * repaint. beginPoint and endPoint hold the last settled rectangle, while adjustBegin and
 * adjustEnd hold the one shown during an adjustment. Positions are window points; grabRect() and
 * grabPixel() convert them to grab pixels by the device pixel ratio.
 */
#include "ScreenCapture.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QtMath>
#include <cmath>
#include <cstdlib>

namespace {
const QColor kHandleGreen(26, 173, 25);
} // namespace

ScreenCapture::ScreenCapture() : QDialog(nullptr)
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->geometry();
        // Grabbed before the window is shown, so the dialog isn't in its own picture.
        screenPixmap = screen->grabWindow(0, 0, 0, g.width(), g.height());
        // Without a window manager a full-screen request alone leaves the
        // window where it was: cover the screen first.
        setGeometry(g);
    }
    init();
}

ScreenCapture::ScreenCapture(const QPixmap &grab) : QDialog(nullptr), screenPixmap(grab)
{
    const qreal dpr = grab.devicePixelRatio() > 0 ? grab.devicePixelRatio() : 1.0;
    // A pixmap's size is in device pixels: 3840 x 2160 at ratio 2 gives a window of 1920 x 1080
    // points.
    setGeometry(QRect(QPoint(0, 0), (QSizeF(grab.size()) / dpr).toSize()));
    init();
}

ScreenCapture::~ScreenCapture() = default;

void ScreenCapture::init()
{
    setObjectName(QStringLiteral("ScreenCapture"));
    // The pixmap serves drawing and copying, this image the reading of single pixels.
    m_grabImage = screenPixmap.toImage().convertToFormat(QImage::Format_RGB32);
    setWindowModality(Qt::WindowModal);
    setWindowFlags(Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    setWindowState(Qt::WindowFullScreen | Qt::WindowActive);
    // Without tracking, moves would arrive only with a button held, and the magnifier and cursor
    // shape would not follow the mouse.
    setMouseTracking(true);
    // close() destroys the object, so it must live on the heap.
    setAttribute(Qt::WA_DeleteOnClose);
}

// The result is the same whichever corner the drag began at. QRect's right and bottom are
// inclusive, hence the -1: a drag from x 10 to 20 covers 10..19, width 10. Equal coordinates still
// give one point, so a click without movement selects 1 x 1.
QRect ScreenCapture::normalizedRect(const QPoint &a, const QPoint &b)
{
    const int left = qMin(a.x(), b.x());
    const int top = qMin(a.y(), b.y());
    const int dx = std::abs(a.x() - b.x());
    const int dy = std::abs(a.y() - b.y());
    const int right = dx == 0 ? left : left + dx - 1;
    const int bottom = dy == 0 ? top : top + dy - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Splits the rectangle and a margin of t around it into nine zones. Were t 5 and L..R 100..199, x
// would count as middle from 105 to 194 and as outside below 95 or above 204. The inside test runs
// before the edges and corners, so a point exactly t inside an edge still belongs to the middle.
ScreenCapture::CaptureRegion ScreenCapture::hitRegion(const QPoint &p, const QRect &r)
{
    const int x = p.x(), y = p.y();
    const int L = r.left(), T = r.top(), R = r.right(), B = r.bottom();
    const int t = Tolerance;
    if (x < L - t || x > R + t || y < T - t || y > B + t)
        return RegionNone;
    const bool midX = L + t <= x && x <= R - t;
    const bool midY = T + t <= y && y <= B - t;
    if (midX && midY)
        return RegionInside;
    if (x < L + t && y < T + t)
        return RegionTopLeft;
    if (midX && y <= T + t)
        return RegionTop;
    if (midX && y > B - t)
        return RegionBottom;
    if (x <= L + t && midY)
        return RegionLeft;
    if (x > R - t && midY)
        return RegionRight;
    // In a rectangle narrower than 2t the corner zones overlap; the order of these tests then
    // decides, top-left before bottom-right.
    if (x <= L + t && y <= T + t)
        return RegionTopLeft;
    if (x >= R - t && y >= B - t)
        return RegionBottomRight;
    if (x < L + t && y > B - t)
        return RegionBottomLeft;
    if (x > R - t && y < T + t)
        return RegionTopRight;
    return RegionNone;
}

Qt::CursorShape ScreenCapture::regionCursor(CaptureRegion region)
{
    switch (region) {
    case RegionTop:
    case RegionBottom:
        return Qt::SizeVerCursor;
    case RegionLeft:
    case RegionRight:
        return Qt::SizeHorCursor;
    case RegionInside:
        return Qt::SizeAllCursor;
    case RegionTopRight:
    case RegionBottomLeft:
        return Qt::SizeBDiagCursor;
    case RegionTopLeft:
    case RegionBottomRight:
        return Qt::SizeFDiagCursor;
    case RegionNone:
        break;
    }
    return Qt::ArrowCursor;
}

// Places the panel 50 points right of and below the mouse. On an axis where its last column or
// row, at mouse + 50 + size - 1, would reach the limit, it flips to the other side of the mouse.
QPoint ScreenCapture::panelOrigin(const QPoint &mouse, int right, int bottom)
{
    const int x0 = mouse.x() + PanelWidth + 49 >= right ? mouse.x() - PanelWidth - 50 : mouse.x() + 50;
    const int y0 = mouse.y() + PanelHeight + 49 >= bottom ? mouse.y() - PanelHeight - 50 : mouse.y() + 50;
    return QPoint(x0, y0);
}

// During an adjustment this is the dragged rectangle, not the settled one. With no selection it is
// a null rectangle, which sizeText() prints as "0 x 0".
QRect ScreenCapture::selectionRect() const
{
    if (m_hasSelection)
        return normalizedRect(adjustBegin, adjustEnd);
    if (m_isSelecting)
        return normalizedRect(beginPoint, endPoint);
    return QRect();
}

QString ScreenCapture::sizeText() const
{
    const QRect r = selectionRect();
    return QString::number(r.width()) + QStringLiteral(" x ") + QString::number(r.height());
}

// The grab's pixels under a rectangle of window points, kept inside the grab.
QRect ScreenCapture::grabRect(const QRect &rect) const
{
    const qreal dpr = screenPixmap.devicePixelRatio();
    // Position rounds down and size up: at ratio 1.5, left 3 and width 5 become 4 and 8.
    const QRect scaled(QPoint(qFloor(rect.left() * dpr), qFloor(rect.top() * dpr)),
                       QSize(qCeil(rect.width() * dpr), qCeil(rect.height() * dpr)));
    return scaled.intersected(m_grabImage.rect());
}

QRgb ScreenCapture::grabPixel(const QPoint &p) const
{
    if (m_grabImage.isNull())
        return qRgb(0, 0, 0);
    const qreal dpr = screenPixmap.devicePixelRatio();
    // Clamping makes a point beyond the grab read its nearest edge pixel.
    const int x = qBound(0, qFloor(p.x() * dpr), m_grabImage.width() - 1);
    const int y = qBound(0, qFloor(p.y() * dpr), m_grabImage.height() - 1);
    return m_grabImage.pixel(x, y);
}

QString ScreenCapture::colorTextAt(const QPoint &p) const
{
    const QRgb c = grabPixel(p);
    return QStringLiteral("RGB: (%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

QPixmap ScreenCapture::selectedPixmap() const
{
    if (!m_hasSelection && !m_isSelecting)
        return QPixmap();
    const QRect source = grabRect(selectionRect());
    if (source.isEmpty())
        return QPixmap();
    return screenPixmap.copy(source);
}

// Rebuilds the shown rectangle from the settled points plus the whole movement since the press, so
// repeated moves don't add up. Settled at (100,100)-(200,200) and dragged inside from (150,150) to
// (160,145), it becomes (110,95)-(210,195).
void ScreenCapture::adjust()
{
    if (!m_isAdjusting)
        return;
    const int dx = moveEnd.x() - moveBegin.x();
    const int dy = moveEnd.y() - moveBegin.y();
    const QPoint b = beginPoint, e = endPoint;
    switch (hitRegion(mousePoint, normalizedRect(adjustBegin, adjustEnd))) {
    case RegionNone:
        break;
    case RegionTop:
        adjustBegin = QPoint(b.x(), b.y() + dy);
        adjustEnd = e;
        break;
    case RegionBottom:
        adjustBegin = b;
        adjustEnd = QPoint(e.x(), e.y() + dy);
        break;
    case RegionLeft:
        adjustBegin = QPoint(b.x() + dx, b.y());
        adjustEnd = e;
        break;
    case RegionRight:
        adjustBegin = b;
        adjustEnd = QPoint(e.x() + dx, e.y());
        break;
    case RegionInside:
        adjustBegin = b + QPoint(dx, dy);
        adjustEnd = e + QPoint(dx, dy);
        break;
    case RegionTopRight:
        adjustBegin = QPoint(b.x(), b.y() + dy);
        adjustEnd = QPoint(e.x() + dx, e.y());
        break;
    case RegionBottomLeft:
        adjustBegin = QPoint(b.x() + dx, b.y());
        adjustEnd = QPoint(e.x(), e.y() + dy);
        break;
    case RegionTopLeft:
        adjustBegin = b + QPoint(dx, dy);
        adjustEnd = e;
        break;
    case RegionBottomRight:
        adjustBegin = b;
        adjustEnd = e + QPoint(dx, dy);
        break;
    }
}

void ScreenCapture::updateCursor()
{
    // Before a selection exists the cursor is left alone, so the restart key has to set the arrow
    // itself.
    if (m_hasSelection)
        setCursor(regionCursor(hitRegion(mousePoint, normalizedRect(adjustBegin, adjustEnd))));
}

void ScreenCapture::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    mousePoint = pos;
    if (event->button() == Qt::LeftButton) {
        // With a selection present, a press outside it changes nothing; starting a new one takes
        // the Return key first.
        if (!m_hasSelection) {
            m_isSelecting = true;
            beginPoint = endPoint = pos;
        } else if (!m_isAdjusting &&
                   hitRegion(mousePoint, normalizedRect(beginPoint, endPoint)) != RegionNone) {
            m_isAdjusting = true;
            moveBegin = moveEnd = pos;
            adjustBegin = beginPoint;
            adjustEnd = endPoint;
        }
    }
    update();
    QDialog::mousePressEvent(event);
}

void ScreenCapture::mouseMoveEvent(QMouseEvent *event)
{
    mousePoint = event->pos();
    m_rgbText = colorTextAt(mousePoint);
    if (m_isSelecting)
        endPoint = mousePoint;
    if (m_isAdjusting) {
        moveEnd = mousePoint;
        adjust();
    }
    updateCursor();
    update();
    QDialog::mouseMoveEvent(event);
}

void ScreenCapture::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    if (m_isSelecting) {
        endPoint = pos;
        m_isSelecting = false;
        m_hasSelection = true;
        adjustBegin = beginPoint;
        adjustEnd = endPoint;
    }
    if (m_isAdjusting) {
        mousePoint = moveEnd = pos;
        // adjust() returns at once when the flag is clear, so this last step must run before the
        // reset.
        adjust();
        m_isAdjusting = false;
        beginPoint = adjustBegin;
        endPoint = adjustEnd;
    }
    updateCursor();
    update();
    QDialog::mouseReleaseEvent(event);
}

// Doesn't call QDialog's handler, so the dialog's own Escape and Enter handling doesn't run.
void ScreenCapture::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Ctrl+C passes here too: the colour text goes to the clipboard first and is replaced by the
    // image if there is a selection.
    if (event->key() == Qt::Key_C)
        QApplication::clipboard()->setText(m_rgbText);
    if (event->matches(QKeySequence::Copy)) {
        // Nothing selected: nothing to copy, the window stays.
        const QPixmap image = selectedPixmap();
        if (!image.isNull()) {
            QApplication::clipboard()->setImage(image.toImage());
            close();
            return;
        }
    }
    if (event->key() == Qt::Key_Return) {
        m_isSelecting = false;
        m_hasSelection = false;
        m_isAdjusting = false;
        setCursor(Qt::ArrowCursor);
    }
    if (event->matches(QKeySequence::Save)) {
        // Nothing selected: nothing is handed over, the window stays.
        const QPixmap image = selectedPixmap();
        if (!image.isNull()) {
            capturePixmap = image;
            // close() only schedules the deletion, so the signal can still be sent and the members
            // below still be written.
            close();
            emit completeCature(image);
            m_isSelecting = false;
            m_hasSelection = false;
        }
    }
    update();
}

void ScreenCapture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.save();
    painter.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
    painter.drawPixmap(0, 0, screenPixmap);
    const QSizeF logical = QSizeF(screenPixmap.size()) / screenPixmap.devicePixelRatio();
    const QRect whole(QPoint(0, 0), logical.toSize());
    // Darkens the whole grab; drawSelection() then paints the selected part again at full
    // brightness.
    painter.fillRect(whole, QColor(0, 0, 0, 100));

    if (m_isSelecting) {
        painter.drawLine(0, endPoint.y(), whole.width(), endPoint.y());
        painter.drawLine(endPoint.x(), 0, endPoint.x(), whole.height());
        drawSelection(painter, beginPoint, endPoint);
    }
    if (m_hasSelection)
        drawSelection(painter, adjustBegin, adjustEnd);
    if (!m_isAdjusting)
        drawPanel(painter);
    painter.restore();
}

void ScreenCapture::drawSelection(QPainter &painter, const QPoint &p1, const QPoint &p2)
{
    const QRect r = normalizedRect(p1, p2);
    const QRect source = grabRect(r);
    capturePixmap = source.isEmpty() ? QPixmap() : screenPixmap.copy(source);
    if (!capturePixmap.isNull())
        painter.drawPixmap(r.topLeft(), capturePixmap);

    // Corners and edge midpoints come from the raw points; the direction of the drag changes only
    // their order.
    const QPoint handles[8] = {p1,
                               QPoint((p1.x() + p2.x()) / 2, p1.y()),
                               QPoint(p2.x(), p1.y()),
                               QPoint(p2.x(), (p1.y() + p2.y()) / 2),
                               p2,
                               QPoint((p1.x() + p2.x()) / 2, p2.y()),
                               QPoint(p1.x(), p2.y()),
                               QPoint(p1.x(), (p1.y() + p2.y()) / 2)};
    for (const QPoint &h : handles)
        painter.fillRect(QRect(h.x() - 4, h.y() - 4, 8, 8), kHandleGreen);
    painter.setPen(QPen(kHandleGreen, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(p1.x(), p1.y(), p2.x(), p1.y());
    painter.drawLine(p2.x(), p1.y(), p2.x(), p2.y());
    painter.drawLine(p1.x(), p2.y(), p2.x(), p2.y());
    painter.drawLine(p1.x(), p1.y(), p1.x(), p2.y());

    const QString text = QString::number(r.width()) + QStringLiteral(" x ") + QString::number(r.height());
    painter.setFont(QFont(QStringLiteral("Times New Roman")));
    // This white pen stays set on return and also serves the panel's text and outlines.
    painter.setPen(QPen(Qt::white, 1));
    const int tw = painter.fontMetrics().boundingRect(text).width();
    // The box is 20 points high, directly above the rectangle; a text 60 wide gives a width of 65.
    const QRect box(QPoint(r.left(), r.top() - 20), QPoint(r.left() + tw - 1 + 5, r.top() - 1));
    painter.fillRect(box, QColor(0, 0, 0, 150));
    painter.drawText(box, Qt::AlignCenter, text);
}

void ScreenCapture::drawPanel(QPainter &painter)
{
    const int mx = mousePoint.x(), my = mousePoint.y();
    const QPoint o = panelOrigin(mousePoint, width() - 1, height() - 1);
    const int x0 = o.x(), y0 = o.y();
    painter.fillRect(QRect(x0, y0, PanelWidth, PanelHeight), QColor(0, 0, 0, 150));
    painter.setFont(QFont(QStringLiteral("Times New Roman")));

    auto line = [&](int top, const QString &text) {
        painter.drawText(QRect(x0, y0 + top, PanelWidth, 20), Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    line(110, QStringLiteral("POS: (%1, %2)").arg(mx).arg(my));
    const QRgb pixel = grabPixel(mousePoint);
    // Also set here so that the C key has a text before the first mouse move.
    m_rgbText = colorTextAt(mousePoint);
    line(130, m_rgbText);
    painter.setBrush(QColor(qRed(pixel), qGreen(pixel), qBlue(pixel)));
    painter.drawRect(QRect(QPoint(x0 + 154, y0 + 130), QPoint(x0 + 163, y0 + 139)));
    // Without this reset the drawRect() calls below would fill, and the last one would cover the
    // magnifier.
    painter.setBrush(Qt::NoBrush);
    line(150, tr("Ctrl+S保存"));
    line(170, tr("Ctrl+C复制到剪切板"));
    line(190, tr("Enter重新开始"));
    line(210, tr("ESC退出"));

    // Magnifier: 17 x 11 grab points around the cursor, 10 x 10 pixels each.
    const qreal dpr = screenPixmap.devicePixelRatio();
    // At ratio 1.5 the same area is 26 x 17 grab pixels.
    const QRect around(QPoint(qFloor((mx - 8) * dpr), qFloor((my - 5) * dpr)), QSize(qCeil(17 * dpr), qCeil(11 * dpr)));
    const QImage part = m_grabImage.copy(around); // outside the grab stays black
    painter.drawImage(QPoint(x0, y0), part.scaled(PanelWidth, 110, Qt::KeepAspectRatioByExpanding,
                                                  Qt::FastTransformation));
    // The cursor's cell is column 8, row 5 of the magnifier, counted from 0, hence the offsets 80
    // and 50 of the two bars.
    painter.fillRect(QRect(QPoint(x0, y0 + 50), QPoint(x0 + 169, y0 + 59)), QColor(0, 0, 255, 150));
    painter.fillRect(QRect(QPoint(x0 + 80, y0), QPoint(x0 + 89, y0 + 109)), QColor(0, 0, 255, 150));
    const QRect centre(QPoint(x0 + 80, y0 + 50), QPoint(x0 + 89, y0 + 59));
    // Repainted in the plain colour, since the bars have tinted it.
    painter.fillRect(centre, QColor(qRed(pixel), qGreen(pixel), qBlue(pixel)));
    painter.drawRect(centre);
    painter.drawRect(QRect(QPoint(x0, y0), QPoint(x0 + 169, y0 + 109)));
}
