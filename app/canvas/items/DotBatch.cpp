#include "DotBatch.h"

#include "DrawObject.h"

#include <QBrush>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace DotBatch {

namespace detail {
QPainter* openPainter = nullptr;
} // namespace detail

namespace {

QTransform g_transform;
qreal g_pixelsPerUnit = 1;
std::vector<QRectF> g_run;
int g_colour = DrawObject::kNothing;
size_t g_collected = 0;
size_t g_lastCollected = 0;
const ObjectList* g_ahead = nullptr;
size_t g_aheadAt = 0;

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

// Where the device's pixel (0, 0) lies for the painter without its world transform (a widget is
// painted into its window's buffer, or a grab's, shifted by whole pixels); the painter keeps its
// world transform.
QTransform deviceShift(QPainter* painter)
{
    const QTransform world = painter->worldTransform();
    painter->resetTransform();
    const QTransform shift = painter->deviceTransform();
    painter->setWorldTransform(world);
    return shift;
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
    // The picture is in the pixels of the device's buffer, from its corner to the widget's far
    // corner, so that its dots are drawn with the very transform they would be drawn with there.
    const QTransform shift = deviceShift(painter);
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
        drawInto(&kept->picture, deviceTransform, DrawObject::dotPen(g_colour), DrawObject::dotBrush(g_colour),
                 g_run.data(), g_run.size());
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

// Whether the rectangles' pixels can be certain (see drawInto): the view only scales, alike both
// ways, and shifts; the outline a hairline and the fill solid, in one opaque colour.
bool certainPaint(const QTransform& device, const QPen& pen, const QBrush& brush)
{
    if (device.type() > QTransform::TxScale || std::abs(device.m11()) != std::abs(device.m22())
        || !std::isfinite(device.m11()) || !std::isfinite(device.dx()) || !std::isfinite(device.dy()))
        return false;
    return pen.style() == Qt::SolidLine && pen.widthF() == 0 && pen.brush().style() == Qt::SolidPattern
           && brush.style() == Qt::SolidPattern && pen.color() == brush.color() && pen.color().alpha() == 255;
}

// Sorts the rectangles drawn under `device` (see certainPaint) into those whose pixels are
// certain, handed to pixels(x, y, columns, last row) in device pixels, and those left to a painter,
// as runs [first, end) of the list in `left`. Only corners within `within` (device pixels, away
// from the device's edges, where Qt clips) count as certain. Returns how many were certain.
template <typename Pixels>
size_t sortDots(const QTransform& device, const QRect& within, const QRectF* rects, size_t count, Pixels pixels,
                std::vector<std::pair<size_t, size_t>>* left)
{
    // Qt outlines the rectangles of one call one after the other, and how a tiny one is
    // outlined can depend on the one before it; so each run left is drawn from the rectangle
    // before it (a certain one, which the painter draws to the same pixels, whatever came
    // before it).
    //
    // Qt's aliased fill of a rectangle takes the pixels whose centres it covers; its hairline
    // outline runs along the pixels that hold the rectangle's edges (in 1/64 of a pixel, cut
    // towards zero), its corners joined. For a rectangle of at least a pixel either way the two
    // together are the pixels from the one holding the first corner to the one holding the far
    // corner. Smaller ones, and those near the edges, are left.
    const double m11 = device.m11();
    const double m22 = device.m22();
    const double dx = device.dx();
    const double dy = device.dy();
    const double xFrom = within.left(), xTo = within.right(), yFrom = within.top(), yTo = within.bottom();
    const auto leave = [&](size_t i) {
        if (!left->empty() && left->back().second == i)
            ++left->back().second;
        else
            left->emplace_back(i > 0 ? i - 1 : 0, i + 1);
    };
    size_t certain = 0;
    for (size_t i = 0; i < count; ++i) {
        const QRectF& r = rects[i];
        // Mapped as Qt maps a point through a scaling transform.
        const double x0 = m11 * r.x() + dx;
        const double x1 = m11 * (r.x() + r.width()) + dx;
        const double y0 = m22 * r.y() + dy;
        const double y1 = m22 * (r.y() + r.height()) + dy;
        if (!(x0 >= xFrom && x0 <= xTo && x1 >= xFrom && x1 <= xTo && y0 >= yFrom && y0 <= yTo && y1 >= yFrom
              && y1 <= yTo)) {
            leave(i);
            continue;
        }
        const int fx0 = static_cast<int>(x0 * 64.);
        const int fx1 = static_cast<int>(x1 * 64.);
        const int fy0 = static_cast<int>(y0 * 64.);
        const int fy1 = static_cast<int>(y1 * 64.);
        if (std::abs(fx1 - fx0) < 64 || std::abs(fy1 - fy0) < 64) {
            leave(i);
            continue;
        }
        const int first = std::min(fx0, fx1) >> 6;
        pixels(first, std::min(fy0, fy1) >> 6, (std::max(fx0, fx1) >> 6) - first + 1, std::max(fy0, fy1) >> 6);
        ++certain;
    }
    return certain;
}

void drawLeft(QPainter* painter, const QRectF* rects, const std::vector<std::pair<size_t, size_t>>& left)
{
    for (const auto& run : left)
        painter->drawRects(rects + run.first, static_cast<int>(run.second - run.first));
}

} // namespace

size_t drawInto(QImage* picture, const QTransform& device, const QPen& pen, const QBrush& brush, const QRectF* rects,
                size_t count)
{
    thread_local std::vector<std::pair<size_t, size_t>> left;
    left.clear();
    size_t straight = 0;
    if (picture->format() == QImage::Format_ARGB32_Premultiplied && picture->devicePixelRatioF() == 1.0
        && certainPaint(device, pen, brush) && picture->width() > 1 && picture->height() > 1) {
        const QRgb colour = pen.color().rgba(); // opaque: premultiplied as it is
        uchar* bits = picture->bits();
        const qsizetype stride = picture->bytesPerLine();
        straight = sortDots(
            device, QRect(1, 1, picture->width() - 1, picture->height() - 1), rects, count,
            [&](int x, int y, int columns, int lastRow) {
                for (; y <= lastRow; ++y)
                    std::fill_n(reinterpret_cast<QRgb*>(bits + y * stride) + x, columns, colour);
            },
            &left);
    } else if (count > 0) {
        left.emplace_back(0, count);
    }
    if (!left.empty()) {
        QPainter painter(picture);
        painter.setWorldTransform(device);
        painter.setPen(pen);
        painter.setBrush(brush);
        painter.setRenderHint(QPainter::Antialiasing, false);
        drawLeft(&painter, rects, left);
    }
    return straight;
}

size_t drawRects(QPainter* painter, const QPen& pen, const QBrush& brush, const QRectF* rects, size_t count)
{
    thread_local std::vector<std::pair<size_t, size_t>> left;
    thread_local std::vector<QRect> filled;
    left.clear();
    filled.clear();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QTransform world = painter->worldTransform();
    // The certain pixels are filled through the device's shift, which must keep pixels whole.
    const QTransform shift = deviceShift(painter);
    QPaintDevice* device = painter->device();
    size_t certain = 0;
    if (device && device->devicePixelRatioF() == 1.0 && isWholePixelShift(shift) && device->width() > 1
        && device->height() > 1 && certainPaint(painter->deviceTransform(), pen, brush)) {
        const int sx = static_cast<int>(shift.dx());
        const int sy = static_cast<int>(shift.dy());
        certain = sortDots(
            painter->deviceTransform(), QRect(sx + 1, sy + 1, device->width() - 1, device->height() - 1), rects, count,
            [&](int x, int y, int columns, int lastRow) {
                filled.emplace_back(x - sx, y - sy, columns, lastRow - y + 1);
            },
            &left);
    } else if (count > 0) {
        left.emplace_back(0, count);
    }
    if (!filled.empty()) {
        painter->resetTransform();
        painter->setPen(Qt::NoPen);
        painter->setBrush(brush);
        painter->drawRects(filled.data(), static_cast<int>(filled.size()));
        painter->setWorldTransform(world);
    }
    painter->setPen(pen);
    painter->setBrush(brush);
    drawLeft(painter, rects, left);
    return certain;
}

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
    g_pixelsPerUnit = QStyleOptionGraphicsItem::levelOfDetailFromTransform(g_transform);
    g_run.clear();
    g_colour = DrawObject::kNothing;
    g_collected = 0;
    g_ahead = nullptr;
    g_aheadAt = 0;
}

void setAhead(const ObjectList* objects)
{
    g_ahead = objects;
    g_aheadAt = 0;
}

void painting(const InteractiveObject* object)
{
    if (!g_ahead)
        return;
    // Qt draws the scene's items in its stacking order, which is the list's as long as nothing
    // was restacked; objects it leaves out (hidden, outside the repaint) are passed over.
    constexpr size_t kAhead = 16;
    constexpr size_t kSkipped = 4;
    const ObjectList& list = *g_ahead;
    for (size_t at = g_aheadAt; at < list.size() && at < g_aheadAt + kSkipped; ++at) {
        if (list[at].data() != object)
            continue;
        g_aheadAt = at + 1;
        if (at + kAhead < list.size())
            list[at + kAhead]->prefetchDrawing(0);
        if (at + kAhead / 2 < list.size())
            list[at + kAhead / 2]->prefetchDrawing(1);
        return;
    }
}

void close(QPainter* painter)
{
    if (painter != detail::openPainter)
        return;
    detail::drawCollected();
    detail::openPainter = nullptr;
    g_ahead = nullptr;
    g_lastCollected = g_collected;
}

bool takes(QPainter* painter)
{
    if (painter != detail::openPainter)
        return false;
    // Compared here rather than with QTransform's operator, called for each of a large scene's
    // objects.
    const QTransform& t = painter->worldTransform();
    return t.m11() == g_transform.m11() && t.m12() == g_transform.m12() && t.m13() == g_transform.m13()
           && t.m21() == g_transform.m21() && t.m22() == g_transform.m22() && t.m23() == g_transform.m23()
           && t.m31() == g_transform.m31() && t.m32() == g_transform.m32() && t.m33() == g_transform.m33();
}

qreal pixelsPerUnit()
{
    return g_pixelsPerUnit;
}

bool collect(QPainter* painter, const QRectF& rect, int colour)
{
    if (painter != detail::openPainter || painter->opacity() != 1.0)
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
