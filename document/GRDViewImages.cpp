// Pictures of the document: the snapshot the profile-image export renders
// from, the screen picture of the profile pane and the JPG of the traces
// around the cursor.
#include "GRDView.h"

#include "interpretation/QToolWidget.h"
#include "ui_GRDView.h"
#include "engine/ProfileImageExport.h"
#include "engine/ProfileSnapshot.h"
#include "core/Exception.h"
#include "core/FolderNames.h"
#include "core/HeaderCheck.h"
#include "core/Explain.h"
#include "core/Mark.h"
#include "writeio/WriteIO.h"
#include "core/Target.h"
#include "core/TraceDrawing.h"
#include "platform/Prompt.h"
#include "map/MapView.h"
#include "map/QMapWidget.h"
#include "views/OutputView.h"
#include "views/QColorPalette.h"
#include "views/QWaveView.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <cmath>

std::shared_ptr<ProfileSnapshot> GRDView::profileSnapshot(bool objects) const
{
    auto snap = std::make_shared<ProfileSnapshot>();
    QWaveView *v = waveView(0);
    snap->viewType = viewType();
    snap->showPlus = m_showPlus;
    snap->palette = v->colorPalette()->colorTable();
    snap->colorReverse = isColorReverse();
    snap->colorAbs = isColorAbs();
    snap->fillType = fillType();
    snap->fillRange = fillRange();
    snap->showInter = showInter();
    snap->wigglePen = wigglePen();
    snap->rulerShown = isRulerShown();
    snap->leftRulerShown = isLeftRulerShown();
    snap->rightRulerShown = isRightRulerShown();
    snap->horRulerShown = isHorRulerShown();
    snap->outputHorRulerShown = isOutputHorRulerShown();
    snap->leftRulerUnit = leftRulerUnit();
    snap->rightRulerUnit = rightRulerUnit();
    snap->horRulerUnit = horRulerUnit();
    const PegRange peg = pegRange();
    snap->beginPeg = double(peg.beginPeg) * 1000 + peg.beginPegAdd;
    snap->endPeg = double(peg.endPeg) * 1000 + peg.endPegAdd;
    snap->pegShowInter = peg.showInter;
    snap->pegType = pegType();
    snap->gridShown = isGridShown();
    snap->gridRuler = gridRuler();
    snap->gridPen = gridLinePen();
    snap->outputCurveType = outputCurveType();
    snap->outputLeftRulerUnit = outputLeftRulerUnit();
    snap->outputRightRulerUnit = outputRightRulerUnit();
    snap->layerFillShown = isLayerFillShown();
    snap->designThickShown = isDesignThickShown();
    snap->excDistShown = isExcDistShown();
    snap->targetDistShown = isTargetDistShown();
    snap->designThick = designThick();
    snap->designThickColor = designThickColor();

    for (int c = 0; c < m_chanCount; ++c) {
        ChannelSnapshot ch;
        ch.path = filePath(c);
        ch.scanCount = m_scanCount[c];
        ch.scanLen = scanLen(c);
        ch.timeWnd = timeWnd(c);
        ch.maxDepth = maxDepth(c);
        ch.scanInter = scanInter(c);
        ch.pressZPos = pressZPos(c);
        ch.leftLongScaleInter = leftLongScaleInter(c);
        ch.rightLongScaleInter = rightLongScaleInter(c);
        ch.leftShortsInLong = leftShortsInLong(c);
        ch.rightShortsInLong = rightShortsInLong(c);
        if (objects) {
            for (const Mark *m : markList(c))
                ch.marks.append(m->scan());
            ch.ground = imageexport::copyLayer(m_groundLayers[c]);
            for (const Layer *l : m_layers[c])
                ch.layers.push_back(imageexport::copyLayer(*l));
            for (const Exception *e : m_excs[c])
                if (auto copy = imageexport::copyException(*e))
                    ch.excs.push_back(std::move(copy));
            for (const Target *t : m_targets[c])
                if (auto copy = imageexport::copyTarget(*t))
                    ch.targets.push_back(std::move(copy));
            for (const Explain *x : m_explains[c])
                if (auto copy = imageexport::copyExplain(*x))
                    ch.explains.push_back(std::move(copy));
        }
        snap->chans.push_back(std::move(ch));
    }
    return snap;
}

QString GRDView::imageFolder() const
{
    const QFileInfo first(filePath(0));
    if (m_fromProject)
        return foldernames::in(QFileInfo(first.absolutePath()).absolutePath(), foldernames::Images) + QLatin1Char('/')
            + m_profileName;
    return first.absolutePath() + QLatin1Char('/') + m_profileName + QLatin1Char('-')
        + foldernames::onDisk(foldernames::Images);
}

class GRDView::PictureViews {
public:
    PictureViews(GRDView *doc, bool releaseMargins) : m_doc(doc)
    {
        for (int c = 0; c < doc->m_chanCount; ++c) {
            QWaveView *v = doc->waveView(c);
            OutputView *o = doc->outputView(c);
            m_views.append({v->frame(), o->hasToolMargin(), o->toolMarginWidth()});
            v->setPictureMode(true);
            if (releaseMargins) {
                v->setToolMargin(false, 0);
                o->setToolMargin(false, 0);
                // The picture shows each view at the rows the user sees, also
                // where a zoom ratio is still waiting for the view's next layout.
                const QWaveView::Frame &was = m_views.last().wave;
                QWaveView::Frame f = v->frame();
                f.leftRulerDrawn = sameRows(f.leftRulerDrawn, was.leftRulerDrawn);
                f.rightRulerDrawn = sameRows(f.rightRulerDrawn, was.rightRulerDrawn);
                f.plotDrawn = sameRows(f.plotDrawn, was.plotDrawn);
                f.imageArea = sameRows(f.imageArea, was.imageArea);
                f.verZoomAnchor = was.verZoomAnchor;
                v->setFrame(f);
            }
        }
        m_panel = doc->m_toolWidget;
        m_panelShown = m_panel && m_panel->isVisible();
        if (releaseMargins && m_panel)
            m_panel->hide();
    }
    ~PictureViews()
    {
        for (int c = 0; c < m_views.size() && c < m_doc->m_chanCount; ++c) {
            const Saved &s = m_views.at(c);
            QWaveView *v = m_doc->waveView(c);
            m_doc->outputView(c)->setToolMargin(s.outputMargin, s.outputMarginWidth);
            v->setFrame(s.wave);
            v->setPictureMode(false);
        }
        if (m_panel && m_panelShown)
            m_panel->show();
    }
    PictureViews(const PictureViews &) = delete;
    PictureViews &operator=(const PictureViews &) = delete;

private:
    static QRectF sameRows(QRectF r, const QRectF &rows)
    {
        r.setY(rows.y());
        r.setHeight(rows.height());
        return r;
    }
    struct Saved {
        QWaveView::Frame wave;
        bool outputMargin;
        int outputMarginWidth;
    };
    GRDView *m_doc;
    QVector<Saved> m_views;
    QPointer<QToolWidget> m_panel;
    bool m_panelShown = false;
};

namespace {
// Runs `restore` on every path out of a scope.
template <typename F> struct OnExit {
    F f;
    ~OnExit() { f(); }
};
template <typename F> OnExit<F> onExit(F f) { return OnExit<F>{f}; }
} // namespace

bool GRDView::saveScreenPicture(const QImage &picture, QChar letter)
{
    const QString folder = imageFolder();
    // The folder is made so that the dialog can open in it; when the picture
    // goes elsewhere (or nowhere), the folders made for it go again.
    writeio::MadeFolders made;
    int number = 1;
    if (!nextFileNumber(made, folder, m_profileName, QStringLiteral(".jpg"), number))
        return false;
    const QString proposed = folder + QLatin1Char('/') + m_profileName + QLatin1Char('-') + letter
        + QStringLiteral("%1.jpg").arg(number, 2, 10, QLatin1Char('0'));
    const QString path = prompt::getSaveFileName(this, tr("保存图像"), proposed,
                                                 tr("JPG图像 (*.jpg);;PNG图像 (*.png);;BMP图像 (*.bmp)"));
    if (path.isEmpty())
        return false;
    QString why;
    if (!writeio::saveImage(picture, path, nullptr, -1, &why)) {
        prompt::information(nullptr, tr("提示"), headercheck::withReason(tr("保存图像%1失败！- 091").arg(path), why));
        return false;
    }
    return true;
}

void GRDView::saveMapImage()
{
    if (!m_mapView)
        return;
    QMapWidget *map = m_mapView->mapWidget();
    if (map)
        map->setToolbarVisible(false);
    const auto restore = onExit([map]() {
        if (map)
            map->setToolbarVisible(true);
    });
    const QImage picture = mapPane()->grab().toImage();
    saveScreenPicture(picture, QLatin1Char('M'));
}

void GRDView::saveMapProfileImage()
{
    QMapWidget *map = m_mapView ? m_mapView->mapWidget() : nullptr;
    if (map)
        map->setToolbarVisible(false);
    const auto restore = onExit([map]() {
        if (map)
            map->setToolbarVisible(true);
    });
    QImage picture;
    {
        const PictureViews views(this, true);
        picture = ui->splitter_main->grab().toImage();
    }
    saveScreenPicture(picture, QLatin1Char('A'));
}

void GRDView::saveProfileImage()
{
    QImage image;
    {
        const PictureViews views(this, true);
        QWidget *pane = profilePane();
        int H = pane->height();
        QWaveView *v = waveView(0);
        // A single channel is pictured from its first sample (the view's
        // own position comes back with the others).
        if (m_chanCount == 1)
            v->resetVerticalPan();
        const QRect L = v->leftRulerRect().toRect(), R = v->rightRulerRect().toRect();
        const QRect I = v->imageRect().toRect(), Q = v->plotRect().toRect();
        if (m_chanCount == 1 && outputView(0)->isHidden() && I.bottom() < Q.bottom())
            H = I.bottom() + 2;
        // Three strips of the pane side by side: left ruler, image, right ruler.
        const QPixmap grab = pane->grab();
        const QRect a(0, 0, L.width() + 3, H), b(I.left() - 1, 0, I.width() + 2, H),
            c(R.left() - 1, 0, R.width() + 4, H);
        image = QImage(a.width() + b.width() + c.width(), H, QImage::Format_RGB32);
        if (!image.isNull()) {
            image.fill(Qt::white);
            QPainter painter(&image);
            const qreal dpr = grab.devicePixelRatio();
            auto src = [dpr](const QRect &r) {
                return QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr);
            };
            painter.drawPixmap(QRectF(0, 0, a.width(), H), grab, src(a));
            painter.drawPixmap(QRectF(a.width(), 0, b.width(), H), grab, src(b));
            painter.drawPixmap(QRectF(a.width() + b.width(), 0, c.width(), H), grab, src(c));
        }
    }
    saveScreenPicture(image, QLatin1Char('P'));
}

void GRDView::saveProfile2Jpg()
{
    const int c = m_curChan;
    if (!validChan(c) || m_scanCount[c] < 1 || scanLen(c) < 1)
        return;
    // Titled in its own words: the context menu's entry has the same source text.
    const QString path = prompt::getSaveFileName(this, tr("保存剖面", "dialog title"),
                                                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")),
                                                 tr("JPG图像 (*.jpg)"));
    if (path.isEmpty())
        return;
    const int start = qMax(0, m_cursorScan - 256);
    const int end = qMin(start + 511, m_scanCount[c] - 1);
    if (end < start)
        return;
    const int W = end - start + 1;
    const int S = scanLen(c);
    const int Hs = qMin(S, 512);
    const int step = qMax(1, S / Hs);
    QVector<short> buf(W * S);
    const int bytes = readScans(buf.data(), start, end, c);
    const int got = bytes / 2 / S;
    QColorPalette palette;
    QImage image(W, Hs, QImage::Format_ARGB32);
    bool ok = !image.isNull();
    QString why;
    if (ok) {
        image.fill(Qt::white);
        const double f = 65534.0 / 256;
        for (int x = 0; x < got; ++x) {
            const short *s = buf.constData() + x * S;
            for (int y = 0; y < Hs && y * step < S; ++y) {
                const double idx = std::trunc((double(s[y * step]) * m_showPlus + 32767) / f);
                image.setPixel(x, y, palette.color(qBound(0, int(idx), 255)) | 0xff000000u);
            }
        }
        ok = writeio::saveImage(image, path, nullptr, -1, &why);
    }
    if (!ok)
        prompt::information(nullptr, tr("提示"),
                            headercheck::withReason(tr("保存图像%1失败！- 091").arg(path), why));
}
