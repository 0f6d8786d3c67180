#pragma once

// The base of every canvas object drawn from its entity's marking geometry (vector shapes, texts
// and codes, groups, pictures). It paints the cached paths in the colour of their light source,
// shows a ghost of the object while a transform is dragged, so that the document changes once at
// the release, and, while the path display is on, marks the direction of every path and the jumps
// between the paths of the object.

#include "InteractiveObject.h"

#include <vector>

class CollisionItem;
class QBrush;
class QGraphicsPathItem;
class QPen;

class DrawObject : public InteractiveObject {
    Q_OBJECT

public:
    explicit DrawObject(QGraphicsItem* parent = nullptr);
    ~DrawObject() override;

    void updatePathArrows() override;
    // The ghost: the object's outline in a separate item on top, reshaped by every drag step.
    int beginPreview() override;
    int endPreview() override;
    int previewScale(const QPointF& centre, float sx, float sy) override;
    int previewRotate(const QPointF& centre, float degrees) override;
    int previewTranslate(const QPointF& from, const QPointF& to) override;
    int previewShear(const QPointF& centre, float ax, float ay) override;

    // Objects no larger than this many device pixels either way draw as their frame: at that
    // size their paths cover the same pixels, and a document of 100,000 shapes seen whole
    // repaints in a fraction of the time.
    static constexpr double kDotPixels = 3.0;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // What paint draws at `pixels` device pixels a unit: kPaths (its paths), kNothing, or the
    // colour (0 blue, 1 red) that fills the object's frame (an object of no more than kDotPixels).
    static constexpr int kPaths = -1;
    static constexpr int kNothing = -2;
    int dotColour(qreal pixels) const;
    // Fills and outlines the rectangles in the colour, as paint does a dot, in one call (a large
    // scene draws its dots of one colour together).
    static void drawDots(QPainter* painter, const QRectF* rects, int count, int colour);
    // The pen and brush drawDots draws the colour's dots with.
    static const QPen& dotPen(int colour);
    static const QBrush& dotBrush(int colour);

    // Draws the pieces in their lights' pens (the painter's pen is left changed).
    static void drawPieces(QPainter* painter, const std::vector<ObjectPathEntry>& pieces);

    // The paths and nothing else, unless the path marks are shown.
    bool drawsItsPathOnly() const override;

    // Tells the object list that this object changed; the list refreshes its rows.
    virtual void notifyObjectList(QObject* other);

    const std::vector<CollisionItem*>& pathArrows() const { return m_pathArrows; }
    // The ghost of the running drag, null between drags. Its item comes at the start of the drag,
    // its outline (ghostOutline) at the first drag step or here, once for the drag: a click that
    // drags nothing makes none, and each step maps the same outline.
    QGraphicsPathItem* ghost() const;

protected:
    // What the ghost draws, untransformed: the object's outline.
    virtual QPainterPath ghostOutline() const;
    // Draws the paths at full detail, the pen, brush and anti-aliasing set and kept by paint.
    virtual void paintPaths(QPainter* painter, const QStyleOptionGraphicsItem* option);

private:
    void clearPathArrows();
    void removeGhost();
    // The ghost takes the object's outline mapped by `t`.
    int reshapeGhost(const QTransform& t);

    std::vector<CollisionItem*> m_pathArrows;
    QGraphicsPathItem* m_ghost = nullptr;
    // The running drag's ghostOutline(), made at its first read; whether it is made.
    mutable QPainterPath m_ghostOutline;
    mutable bool m_ghostOutlined = false;
};
