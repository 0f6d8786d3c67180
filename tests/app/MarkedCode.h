#pragma once

// What the marking tests of texts and codes share: the length of a shape's outline, the marked
// paths of one shape of a job, drawn as a camera would see the marked code, and read back with
// ZXing.

#include "mark/Job.h"
#include "zurDI/ZurDoc.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#ifndef ZX_USE_UTF8
#define ZX_USE_UTF8
#endif
#include <ZXing/ReadBarcode.h>

#include <cmath>

namespace marktest {

// The marked length of the shape's logic path (its move and construction paths left out).
inline double outlineLength(const ShapePtr& shape)
{
    double length = 0.0;
    for (const PathsConcept& group : ZurDoc::getShapeLogicPath(shape).groups)
        for (const PathF2d& p : group.paths) {
            if (p.kind == kPathMove || p.kind == kPathConstruction)
                continue;
            for (size_t i = 1; i < p.points.size(); ++i)
                length += std::hypot(p.points[i].x() - p.points[i - 1].x(), p.points[i].y() - p.points[i - 1].y());
        }
    return length;
}

// The marked paths of one shape of the job: a path starts with a vector flagged as a path start.
inline QList<QPolygonF> markedPaths(const MarkJob& job, uint32_t shape)
{
    QList<QPolygonF> paths;
    for (const JobVector& v : job.vectors) {
        if (v.kind != JobKind::Mark || v.shape != shape)
            continue;
        if ((v.flags & JobVector::kFlagPathStart) || paths.isEmpty())
            paths << (QPolygonF() << QPointF(v.x0, v.y0));
        paths.last() << QPointF(v.x1, v.y1);
    }
    return paths;
}

// The closed outlines of the code filled (even-odd) black on white at 12 px a millimetre, with a
// quiet zone, as a camera would see the marked code.
inline QImage renderOutlines(const QList<QPolygonF>& paths)
{
    QRectF box;
    for (const QPolygonF& p : paths)
        box = box.united(p.boundingRect());
    const double scale = 12.0;
    const int margin = 60;
    QImage img(int(std::ceil(box.width() * scale)) + 2 * margin, int(std::ceil(box.height() * scale)) + 2 * margin,
               QImage::Format_Grayscale8);
    img.fill(Qt::white);
    QPainterPath filled;
    filled.setFillRule(Qt::OddEvenFill);
    for (const QPolygonF& p : paths) {
        QPolygonF mapped;
        for (const QPointF& q : p)
            mapped << QPointF(margin + (q.x() - box.left()) * scale, margin + (box.bottom() - q.y()) * scale);
        filled.addPolygon(mapped);
        filled.closeSubpath();
    }
    QPainter painter(&img);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(filled, Qt::black);
    return img;
}

inline QString decode(const QImage& img)
{
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::ImageView view(img.constBits(), img.width(), img.height(), ZXing::ImageFormat::Lum,
                                img.bytesPerLine());
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    return r.isValid() ? QString::fromStdString(r.text()) : QStringLiteral("<not decoded>");
}

} // namespace marktest
