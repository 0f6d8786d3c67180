// Pictures of shapes for thumbnails: the marking geometry drawn with cosmetic pens on white, the
// bitmaps as the canvas shows them.

#include "doc_impl.h"
#include "shape/ImageEntity.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <functional>

namespace {

constexpr int kMaxSide = 16384; // a larger picture is surely a mistake, and too much memory

// Whether the job marks a bitmap of `shape`: the shape itself, or a member of a group without a
// fill at any depth (a filled group is hatched as a whole).
bool holdsMarkedPicture(const ShapeEntity& shape)
{
    if (shape.type() == kShapeImage)
        return dynamic_cast<const ImageEntity*>(&shape) != nullptr;
    if (shape.type() != kShapeGroup || shape.getFillParam().isFillEnabled())
        return false;
    for (const ShapePtr& member : shape.getSubShapeList())
        if (member && holdsMarkedPicture(*member))
            return true;
    return false;
}

} // namespace

utils::Image DocEntity::toImage(const ShapeList& shapes, int width, int height, Rect2dConcept region,
                                Point2dConcept<int> margin, SdkError& err) const
{
    err = kErrSuccess;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || margin.x() < 0 || margin.y() < 0) {
        err = kErrIllegalParam;
        width = std::clamp(width, 1, kMaxSide);
        height = std::clamp(height, 1, kMaxSide);
        margin = Point2dConcept<int>(std::max(0, margin.x()), std::max(0, margin.y()));
    }
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);

    ColorMgr colors;
    {
        std::lock_guard<std::recursive_mutex> lock(d->mutex);
        colors = d->colors;
    }
    if (!region.isValid())
        region = shapes.getRange();
    const double innerW = width - 2.0 * margin.x(), innerH = height - 2.0 * margin.y();
    if (!region.isValid() || innerW <= 0.0 || innerH <= 0.0)
        return utils::Image::fromQImage(image);

    // The region's larger relative side fills the inner area; y points up in the document.
    const double rw = std::max(region.width(), 1e-9), rh = std::max(region.height(), 1e-9);
    const double scale = std::min(innerW / rw, innerH / rh);
    const double offX = margin.x() + (innerW - region.width() * scale) / 2.0;
    const double offY = margin.y() + (innerH - region.height() * scale) / 2.0;
    const auto toImage = [&](const PointF2d& p) {
        return QPointF(offX + (p.x() - region.left()) * scale, offY + (region.top() - p.y()) * scale);
    };

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shapes outside an explicit region are cut off; one pixel more keeps a border outline whole.
    painter.setClipRect(QRectF(margin.x() - 1.0, margin.y() - 1.0, innerW + 2.0, innerH + 2.0));
    // The drawing's own coordinates (y up) on the picture, as the canvas draws its bitmaps.
    const QTransform drawing(scale, 0, 0, -scale, offX - region.left() * scale, offY + region.top() * scale);
    const int pictureSide = std::max(width, height);
    // `shape` placed by `placement` (the groups holding it; null for none).
    const std::function<void(const ShapeEntity&, const Matrix2d*)> draw
        = [&](const ShapeEntity& shape, const Matrix2d* placement) {
              if (holdsMarkedPicture(shape)) {
                  Matrix2d m = shape.getMatrix();
                  if (placement)
                      m = m * *placement;
                  if (const auto* picture
                      = shape.type() == kShapeImage ? dynamic_cast<const ImageEntity*>(&shape) : nullptr) {
                      // Its pixels, not its frame, as the canvas shows it.
                      const QImage shown = picture->shownImage(m, pictureSide);
                      const Rect2dConcept at = picture->shownBounds(m);
                      if (shown.isNull() || !at.isValid())
                          return;
                      painter.save();
                      painter.setWorldTransform(drawing);
                      painter.drawImage(QRectF(at.left(), at.bottom(), at.width(), at.height()), shown);
                      painter.restore();
                      return;
                  }
                  for (const ShapePtr& member : shape.getSubShapeList())
                      if (member)
                          draw(*member, &m);
                  return;
              }
              const int pen = shape.getPenNo() < ColorMgr::kCount ? shape.getPenNo() : 0;
              QPen line(colors.getColor(pen).toQColor());
              line.setCosmetic(true);
              line.setWidthF(1.0);
              painter.setPen(line);
              painter.setBrush(Qt::NoBrush);
              // Read through the view: a hatch kept apart is placed as it is drawn, not copied.
              const ShapeEntity::LogicView logic = shape.logicView();
              for (size_t g = 0; g < logic.size(); ++g) {
                  const auto map = [&logic, &toImage, placement, g](const PointF2d& p) {
                      return toImage(placement ? placement->map(logic.point(g, p)) : logic.point(g, p));
                  };
                  for (const PathF2d& path : logic.group(g).paths) {
                      if (path.kind == kPathMove || path.kind == kPathConstruction || path.points.empty())
                          continue;
                      if (path.kind == kPathDots) {
                          for (const PointF2d& p : path.points)
                              painter.drawPoint(map(p));
                          continue;
                      }
                      QPainterPath qp(map(path.points.front()));
                      for (size_t i = 1; i < path.points.size(); ++i)
                          qp.lineTo(map(path.points[i]));
                      if (path.points.size() == 1)
                          painter.drawPoint(map(path.points.front()));
                      else
                          painter.drawPath(qp);
                  }
              }
          };
    for (const ShapePtr& s : shapes)
        if (s)
            draw(*s, nullptr);
    painter.end();
    return utils::Image::fromQImage(image);
}
