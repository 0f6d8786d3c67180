/*
 * Shows one of a few pictures, loaded once in the constructor, at the axis position. setState()
 * only stores an index and asks for a repaint; paint() looks the picture up through
 * currentPixmap().
 */
#include "AxisPositionCollisionItem.h"

#include "DotBatch.h"

#include <QPainter>

namespace {

// Stretches the picture to 16 x 16 whatever its proportions. One that fails to load stays null, as
// scaling it would only raise a Qt warning.
QPixmap loadScaled(const QString& path)
{
    const QPixmap pm(path);
    return pm.isNull() ? pm : pm.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

AxisPositionCollisionItem::AxisPositionCollisionItem(QGraphicsItem* parent)
    : CollisionRectItem(parent, -1, 16, 16)
{
    setZValue(1000);
    setAcceptHoverEvents(false);
    setHitEnabled(false);
    const QPixmap jump = loadScaled(QStringLiteral(":/Resource/icon/mainwindow/Axis_Pos_Jump.png"));
    m_pixmaps[0] = jump;
    m_pixmaps[1] = jump;
    m_pixmaps[2] = loadScaled(QStringLiteral(":/Resource/icon/mainwindow/Axis_Pos_Mark.png"));
    m_pixmaps[3] = loadScaled(QStringLiteral(":/Resource/icon/mainwindow/Axis_Pos_Collecte.png"));
}

void AxisPositionCollisionItem::setState(int state)
{
    if (m_state == state)
        return;
    // A repaint is enough, since the area of the item does not depend on the state.
    m_state = state;
    update();
}

QPixmap AxisPositionCollisionItem::currentPixmap() const
{
    // The range check guards the array, as setState() accepts any number; a null pixmap draws
    // nothing.
    return m_state >= 0 && m_state < 4 ? m_pixmaps[m_state] : QPixmap();
}

void AxisPositionCollisionItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    DotBatch::flush(painter); // the dots under this item first
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawPixmap(boundingRect().topLeft(), currentPixmap());
    painter->restore();
}
