#pragma once

// Freehand sketching: every stroke drawn while the tool is current is shown over the canvas and,
// when the tool quits (OK on the pencil bar or another tool chosen), all of them are turned into
// one bitmap shape of the document. While the tool is current the document's undo and redo act
// on the strokes. Cancel throws the strokes away.

#include "DrawTool.h"
#include "ShapeToolSupport.h"
#include "canvas/items/PencilObject.h"
#include "canvas/scene/Scene.h"

#include <QImage>
#include <QPointer>

class PencilTool : public DrawTool {
public:
    // Scene millimetres to bitmap pixels, and the margin round the strokes in millimetres.
    static constexpr double kPixelsPerMm = 10.0;
    static constexpr double kMarginMm = 5.0;
    // The resolution new pencil pictures are marked at.
    static constexpr uint16_t kBakeDpi = 400;

    PencilTool();
    ~PencilTool() override;

    // Bakes the strokes (unless nothing was drawn since the last bake or reset) and takes the
    // preview items out of the scenes.
    void quit() override;
    bool mousePressEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool mouseMoveEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;

    // The last stroke moves to the redo list and back; false when there is none.
    bool undoStroke();
    bool redoStroke();
    // While the pencil is current, the document's undo and redo act on the strokes (the scene's
    // view repaints when one moved): always taken.
    bool undo(Scene* scene) override;
    bool redo(Scene* scene) override;
    // The strokes over the canvas.
    void paintOverlay(QPainter* painter) override;
    bool canUndo() const { return !m_params.strokes.empty(); }
    bool canRedo() const { return !m_params.redoStrokes.empty(); }
    // Drops every stroke without baking.
    void reset();

    // The view's stroke-width box: a new stroke is widthIndex + 1 steps wide.
    void setWidthIndex(int index) { m_widthIndex = index; }
    int widthIndex() const { return m_widthIndex; }
    const std::vector<PencilStroke>& strokes() const { return m_params.strokes; }
    const std::vector<PencilStroke>& redoStrokes() const { return m_params.redoStrokes; }
    PencilObject& previewObject() { return m_pencil; }

    // The strokes drawn black on white at kPixelsPerMm over their extent plus the margin (the
    // y axis turned downwards); `origin` gets the scene point of the picture's lower-left corner.
    // Null without strokes or when the bitmap cannot be allocated.
    static QImage renderStrokes(const std::vector<PencilStroke>& strokes, QPointF* origin = nullptr);
    // The smoothed outline the canvas and the bitmap draw for a list of points.
    static QPainterPath strokePath(const QList<QPointF>& points);

private:
    void repaintView();

    PencilParams m_params;
    bool m_drawing = false;
    int m_widthIndex = 0;
    bool m_restart = true;
    // The scene of the last press: it receives the bitmap. Guarded, since that document may be
    // closed before the tool bakes or resets.
    QPointer<Scene> m_scene;
    PencilObject m_pencil;
    ToolMarkers m_markers;
};

// The pencil tool of the registry, null before the tools are made.
PencilTool* pencilTool();
