/*
 * Collects freehand strokes point by point and turns them into one picture shape when the tool is
 * left. A press appends a stroke to m_params, moves extend the last entry and the release settles
 * it; undo and redo carry whole strokes between the two lists kept there. paintOverlay and
 * renderStrokes both draw through strokePath, so the canvas and the bitmap show the same curve.
 * quit bakes into the scene remembered by the last press, and m_restart tells it whether a press
 * has come since the strokes were last cleared.
 */
#include "PencilTool.h"

#include "DrawToolInteractive.h"
#include "PickTool.h"
#include "canvas/items/ObjectListLink.h"
#include "canvas/items/PictureObject.h"
#include "canvas/items/SmoothPath.h"
#include "shape/ImageEntity.h"
#include "zurDI/ZurDoc.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>

#include <cmath>

PencilTool::PencilTool()
    : DrawTool(ToolType::Pencil)
{
}

PencilTool::~PencilTool() = default;

PencilTool* pencilTool()
{
    return static_cast<PencilTool*>(DrawToolInteractive::instance()->tool(ToolType::Pencil));
}

QPainterPath PencilTool::strokePath(const QList<QPointF>& points)
{
    return smoothPath(points, false, 0.5, 2);
}

void PencilTool::repaintView()
{
    if (m_scene && m_scene->view())
        m_scene->view()->viewport()->update();
}

bool PencilTool::mousePressEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->button() != Qt::LeftButton)
        return true;
    PencilStroke stroke;
    stroke.width = m_widthIndex + 1;
    const QPointF p = currentPoint();
    stroke.points.points.push_back(PointF2d(p.x(), p.y()));
    m_params.strokes.push_back(std::move(stroke));

    m_markers.follow();
    PencilObject::applyPencilParams(std::static_pointer_cast<ImageEntity>(m_pencil.sdk_shape()), m_params);
    m_pencil.markDirtyAndRebuild(true);

    m_scene = scene;
    m_drawing = true;
    m_restart = false;
    return true;
}

bool PencilTool::mouseMoveEvent(QGraphicsSceneMouseEvent*, Scene*)
{
    // Both tests matter: moves also arrive with no stroke begun, and reset() empties the list
    // without ending m_drawing, so back() could otherwise be called on an empty vector.
    if (!m_params.strokes.empty() && m_drawing) {
        const QPointF p = currentPoint();
        m_params.strokes.back().points.points.push_back(PointF2d(p.x(), p.y()));
    }
    return true;
}

bool PencilTool::mouseReleaseEvent(QGraphicsSceneMouseEvent*, Scene*)
{
    if (!m_params.strokes.empty() && m_drawing) {
        // A click without a move leaves nothing.
        if (m_params.strokes.back().points.points.size() < 2)
            m_params.strokes.pop_back();
        // A new stroke ends the redo history, so an undone stroke cannot return on top of it.
        m_params.redoStrokes.clear();
    }
    m_drawing = false;
    return true;
}

bool PencilTool::undoStroke()
{
    if (m_params.strokes.empty())
        return false;
    m_params.redoStrokes.push_back(std::move(m_params.strokes.back()));
    m_params.strokes.pop_back();
    return true;
}

bool PencilTool::redoStroke()
{
    if (m_params.redoStrokes.empty())
        return false;
    m_params.strokes.push_back(std::move(m_params.redoStrokes.back()));
    m_params.redoStrokes.pop_back();
    return true;
}

bool PencilTool::undo(Scene* scene)
{
    if (undoStroke() && scene && scene->view())
        scene->view()->viewport()->update();
    return true;
}

bool PencilTool::redo(Scene* scene)
{
    if (redoStroke() && scene && scene->view())
        scene->view()->viewport()->update();
    return true;
}

void PencilTool::paintOverlay(QPainter* painter)
{
    if (m_params.strokes.empty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    for (const PencilStroke& stroke : m_params.strokes) {
        painter->setPen(QPen(Qt::black, stroke.width * 0.3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        QList<QPointF> points;
        points.reserve(int(stroke.points.points.size()));
        for (const PointF2d& p : stroke.points.points)
            points.append(QPointF(p.x(), p.y()));
        painter->drawPath(strokePath(points));
    }
    painter->restore();
}

void PencilTool::reset()
{
    m_restart = true;
    m_params.strokes.clear();
    m_params.redoStrokes.clear();
    repaintView();
}

QImage PencilTool::renderStrokes(const std::vector<PencilStroke>& strokes, QPointF* origin)
{
    // Start values far outside the expected coordinates, so that the first point replaces all
    // four; the flag, not these numbers, tells whether there was a point.
    double minX = 100000000, minY = 100000000, maxX = -100000000, maxY = -100000000;
    bool any = false;
    for (const PencilStroke& s : strokes)
        for (const PointF2d& p : s.points.points) {
            minX = std::min(minX, p.x());
            minY = std::min(minY, p.y());
            maxX = std::max(maxX, p.x());
            maxY = std::max(maxY, p.y());
            any = true;
        }
    if (!any)
        return QImage();
    minX -= kMarginMm;
    minY -= kMarginMm;
    maxX += kMarginMm;
    maxY += kMarginMm;
    // Strokes spanning (0,0) to (20,10) grow by the margin to (-5,-5) to (25,15), which gives a
    // bitmap of 300 x 200 pixels.
    const int w = int(std::abs(maxX - minX) * kPixelsPerMm);
    const int h = int(std::abs(maxY - minY) * kPixelsPerMm);
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        return QImage(); // too large to allocate
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    for (const PencilStroke& s : strokes) {
        // Three pixels per width step match the 0.3 that paintOverlay uses, at ten pixels per
        // millimetre.
        QPen pen(Qt::black, s.width * 3.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter.setPen(pen);
        QList<QPointF> points;
        points.reserve(int(s.points.points.size()));
        // Subtracting from h turns the y axis: in the 300 x 200 example the scene point (0,0)
        // lands on pixel (50,150).
        for (const PointF2d& p : s.points.points)
            points.append(QPointF((p.x() - minX) * kPixelsPerMm, h - (p.y() - minY) * kPixelsPerMm));
        // The whole stroke once: drawing every prefix again (quadratic in the points) would only
        // darken the antialiased edges.
        painter.drawPath(strokePath(points));
    }
    painter.end();
    if (origin)
        *origin = QPointF(minX, minY);
    return image;
}

void PencilTool::quit()
{
    // m_scene is a guarded pointer and is null once that scene is gone; then there is nothing to
    // bake into and the strokes stay in the lists.
    if (!m_restart && m_scene) {
        if (!m_params.strokes.empty()) {
            QPointF origin;
            const QImage bitmap = renderStrokes(m_params.strokes, &origin);
            const std::shared_ptr<ZurDoc> doc = m_scene->doc();
            if (!bitmap.isNull() && doc && PickTool::checkEditPermission()) {
                const double dpi = utils::Image::getDefaultDPI();
                const utils::Image image = utils::Image::fromQImage(bitmap, dpi, dpi);
                // The picture lands where the strokes were drawn.
                const QPointF centre = origin + QPointF(bitmap.width(), bitmap.height()) / (2 * kPixelsPerMm);
                const ShapePtr shape = doc->createShapeFromImage(image, PointF2d(centre.x(), centre.y()));
                // The cast gives null both for a shape that was not created and for one of another
                // kind, so this one test covers both.
                if (auto entity = std::dynamic_pointer_cast<ImageEntity>(shape)) {
                    // The last picture's settings are the starting point; the path is cleared
                    // because this bitmap comes from no file, and the resolution is replaced by
                    // the fixed pencil one.
                    DS_Image params = PictureObject::lastImageParams();
                    params.filePath.clear();
                    params.dpiX = params.dpiY = kBakeDpi;
                    params.fixDPI = 1;
                    params.enablePowerMap = true;
                    params.segment.method = 0;
                    PictureObject::applyPictureParams(entity, params);
                    doc->editShape(ShapeList {shape}, shape, DataSourceEntityList());
                    doc->selectShape(ShapeList {shape});
                    if (ObjectListLink* list = ObjectListLink::instance())
                        list->syncItems(1);
                }
            }
        }
        // The strokes go whether or not a picture was made, so a second quit without a new press
        // bakes nothing.
        m_restart = true;
        m_params.strokes.clear();
        m_params.redoStrokes.clear();
        repaintView();
    }
    m_pencil.hide();
    // A QGraphicsScene deletes the items it still holds when it is destroyed; m_pencil is a member
    // of the tool, so it must be taken out first.
    if (m_pencil.scene())
        m_pencil.scene()->removeItem(&m_pencil);
    m_markers.remove();
}
