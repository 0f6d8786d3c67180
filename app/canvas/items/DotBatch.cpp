#include "DotBatch.h"

#include "DrawObject.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace DotBatch {

namespace detail {
QPainter* openPainter = nullptr;
} // namespace detail

namespace {

QTransform g_transform;
std::vector<QRectF> g_run;
int g_colour = DrawObject::kNothing;
size_t g_collected = 0;
size_t g_lastCollected = 0;

// A run drawn once, as the device showed it: its dots in a transparent picture of the device's
// size, placed on the device's pixels.
struct KeptRun {
    std::vector<QRectF> rects;
    int colour = 0;
    QTransform device;
    QImage picture;
    unsigned long long used = 0;
};
constexpr size_t kKeptRuns = 2;
constexpr qint64 kKeptPicturePixels = 3840 * 2160;
std::vector<KeptRun> g_kept;
unsigned long long g_uses = 0;

bool sameRects(const std::vector<QRectF>& a, const std::vector<QRectF>& b)
{
    // Bit for bit: QRectF's own comparison is fuzzy, and a dot a fraction of a pixel off may
    // cover other pixels.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(QRectF)) == 0;
}

bool isWholePixelShift(const QTransform& t)
{
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
}

// Draws the run from a kept picture, made first when no kept one matches; false when the
// painter's device cannot take one (the caller draws the dots).
bool drawKept(QPainter* painter)
{
    // Screens and pictures of a screen's size: a printer's page or a large export would keep
    // a picture of hundreds of megabytes.
    QPaintDevice* device = painter->device();
    if (!device || device->devicePixelRatioF() != 1.0)
        return false;
    const int type = device->devType();
    if (type != QInternal::Widget && type != QInternal::Pixmap && type != QInternal::Image)
        return false;
    const QTransform deviceTransform = painter->deviceTransform();
    // Where the device's pixel (0, 0) lies for the painter without its world transform: a
    // widget is painted into its window's buffer (or a grab's) shifted by whole pixels. The
    // picture is in the pixels of that buffer, from its corner to the widget's far corner, so
    // that its dots are drawn with the very transform they would be drawn with there.
    painter->resetTransform();
    const QTransform shift = painter->deviceTransform();
    painter->setWorldTransform(g_transform);
    if (!isWholePixelShift(shift) || shift.dx() < 0 || shift.dy() < 0)
        return false;
    const QSize size(device->width() + static_cast<int>(shift.dx()), device->height() + static_cast<int>(shift.dy()));
    if (qint64(size.width()) * size.height() > kKeptPicturePixels)
        return false;
    KeptRun* kept = nullptr;
    for (KeptRun& k : g_kept)
        if (k.colour == g_colour && k.device == deviceTransform && k.picture.size() == size
            && sameRects(k.rects, g_run))
            kept = &k;
    if (!kept) {
        if (g_kept.size() < kKeptRuns) {
            g_kept.emplace_back();
            kept = &g_kept.back();
        } else {
            kept = &g_kept.front();
            for (KeptRun& k : g_kept)
                if (k.used < kept->used)
                    kept = &k;
        }
        if (kept->picture.size() != size)
            kept->picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        kept->picture.fill(Qt::transparent);
        {
            QPainter p(&kept->picture);
            p.setWorldTransform(deviceTransform);
            DrawObject::drawDots(&p, g_run.data(), static_cast<int>(g_run.size()), g_colour);
        }
        kept->rects = g_run;
        kept->colour = g_colour;
        kept->device = deviceTransform;
    }
    kept->used = ++g_uses;
    // The dots are opaque and the rest transparent: the picture leaves on the device what the
    // dots drawn there would.
    painter->resetTransform();
    painter->drawImage(QPointF(-shift.dx(), -shift.dy()), kept->picture);
    return true;
}

} // namespace

void detail::drawCollected()
{
    if (g_run.empty())
        return;
    QPainter* painter = openPainter;
    painter->save();
    painter->setWorldTransform(g_transform);
    painter->setOpacity(1.0);
    if (g_run.size() < kKeptRunDots || !drawKept(painter))
        DrawObject::drawDots(painter, g_run.data(), static_cast<int>(g_run.size()), g_colour);
    painter->restore();
    g_run.clear();
}

void open(QPainter* painter)
{
    if (detail::openPainter)
        close(detail::openPainter);
    detail::openPainter = painter;
    g_transform = painter->worldTransform();
    g_run.clear();
    g_colour = DrawObject::kNothing;
    g_collected = 0;
}

void close(QPainter* painter)
{
    if (painter != detail::openPainter)
        return;
    detail::drawCollected();
    detail::openPainter = nullptr;
    g_lastCollected = g_collected;
}

bool collect(QPainter* painter, const QRectF& rect, int colour)
{
    if (painter != detail::openPainter || painter->opacity() != 1.0 || painter->worldTransform() != g_transform)
        return false;
    if (colour != g_colour)
        detail::drawCollected();
    g_colour = colour;
    g_run.push_back(rect);
    ++g_collected;
    return true;
}

size_t lastCollected()
{
    return g_lastCollected;
}

void forgetKept()
{
    g_kept.clear();
    g_kept.shrink_to_fit();
}

} // namespace DotBatch
