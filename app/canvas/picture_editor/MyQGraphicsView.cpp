/*
 * Shows one picture over a checkerboard and routes scene mouse events to the current drawing tool,
 * which hands finished edits back through setImage. Each edit pushes the picture shown, with its
 * origin, onto the undo stack; undo and redo move such pairs between two stacks and then give the
 * tool the restored picture. Calls into a tool may replace it or destroy this view, so a serial
 * number and guarded pointers are checked after them before members are touched again.
 */
#include "MyQGraphicsView.h"
#include "AdjustTool.h"
#include "AnnotateTool.h"
#include "FiltersTool.h"
#include "FinetuneTool.h"
#include "IDrawTool.h"
#include "WatermarkTool.h"

#include <QComboBox>
#include <QDebug>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstring>

namespace {

// Cuts towards zero instead of rounding: 12.9 becomes 12 and -0.7 becomes 0.
QPoint truncated(const QPointF& p)
{
    return QPoint(static_cast<int>(p.x()), static_cast<int>(p.y()));
}

} // namespace

MyQGraphicsView::MyQGraphicsView(QWidget* parent)
    : QGraphicsView(parent)
{
    m_scene = new QGraphicsScene(this);
    m_background = new QGraphicsPixmapItem;
    m_imageItem = new QGraphicsPixmapItem;
    // Items of equal z value stack in the order they are added, so the board has to go in before
    // the picture to lie beneath it.
    m_scene->addItem(m_background);
    m_scene->addItem(m_imageItem);
    m_imageItem->setPos(0, 0);
    setScene(m_scene);
    // Filtering the scene instead of the viewport gives the tools positions already in scene
    // units, which match picture pixels because the picture sits at (0, 0).
    m_scene->installEventFilter(this);
    setFrameShape(QFrame::Box);
    // Without tracking, moves with no button held would not arrive, and the tool could not follow
    // the pointer.
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

MyQGraphicsView::~MyQGraphicsView()
{
    // The tool takes its items off the scene, which still exists here.
    m_scene->removeEventFilter(this);
    IDrawTool* tool = m_tool;
    // Cleared before the delete, so that anything the tool's destructor sets off finds no current
    // tool.
    m_tool = nullptr;
    ++m_toolSerial;
    delete tool;
}

void MyQGraphicsView::showImage(const QImage& image)
{
    m_image = image;
    m_imageRect = m_image.rect();
    m_imageItem->setPixmap(QPixmap::fromImage(m_image));
    m_imageItem->setPos(0, 0);
}

void MyQGraphicsView::setImage(const QImage& image, bool fit, QPoint shift)
{
    // Must come before showImage, which overwrites m_image. With an origin of (0, 0) and a shift
    // of (40, 30), the step keeps (0, 0) and the new origin is (40, 30). The tool is not told of
    // the new picture here: one that commits an edit updates its own copy.
    m_undo.push({m_image, m_origin});
    m_redo.clear();
    m_origin += shift;
    showImage(image);
    refreshBackground(fit);
}

void MyQGraphicsView::loadImage(const QImage& image)
{
    // setImage pushes whatever is current as an undo step. The new picture is put in place first
    // with a zero origin, and the pop below removes that step again, leaving the redo stack empty.
    m_image = image;
    m_origin = QPoint();
    setImage(image, true);
    m_undo.pop();
    fitInView(m_imageItem, Qt::KeepAspectRatio);
    centerOn(m_imageItem);
    if (!resetToolImage())
        return;
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_scene->update();
}

bool MyQGraphicsView::resetToolImage()
{
    // A tool may let events run while it catches up with the picture; one of them may replace the
    // tool or close the editor.
    if (!m_tool)
        return true;
    // The pointer turns null if the view is destroyed inside the call. On false the caller has to
    // return without touching a member.
    QPointer<MyQGraphicsView> self(this);
    m_tool->resetImage(m_image);
    return !self.isNull();
}

void MyQGraphicsView::refreshBackground(bool fit)
{
    m_imageRect = m_image.rect();
    const int w = m_imageRect.width();
    const int h = m_imageRect.height();
    // The board is twice the picture's size and shifted by half of it, so it sticks out equally on
    // all sides: an 800 x 600 picture gets a 1600 x 1200 board from (-400, -300) to (1200, 900).
    m_background->setPos(-(w / 2), -(h / 2));
    // The board depends on the size alone: edits that keep the size keep it as it is.
    const QSize boardSize(2 * w, 2 * h);
    if (w > 0 && h > 0) {
        if (m_background->pixmap().size() != boardSize)
            m_background->setPixmap(QPixmap::fromImage(checkerboard(boardSize.width(), boardSize.height(), 30)));
    } else {
        m_background->setPixmap(QPixmap());
    }
    if (onImageSizeChanged)
        onImageSizeChanged(w, h);
    // Set anew after the board has its size, because a scene rectangle left to itself grows but
    // does not shrink after a crop.
    m_scene->setSceneRect(m_scene->itemsBoundingRect());
    if (fit) {
        fitInView(m_imageItem, Qt::KeepAspectRatio);
        centerOn(m_imageItem);
    }
}

QImage MyQGraphicsView::checkerboard(int width, int height, int cell)
{
    // White where the cell's column and row add up to an even number, light grey elsewhere; the
    // top-left cell is white and the cells at the right and bottom are cut by the border. Two
    // row patterns copied row by row: a board twice the size of a camera picture is 128 MB.
    QImage board(width, height, QImage::Format_RGB32); // opaque: the pixmap takes it without a copy
    // The pattern has just two different rows, one for even bands and one for odd. With cells of
    // 30, the pixel (65, 35) is in column 2 and band 1; the sum 3 is odd, so it is grey.
    QVector<QRgb> rows[2];
    for (int band = 0; band < 2; ++band) {
        rows[band].resize(width);
        for (int x = 0; x < width; ++x)
            rows[band][x] = (x / cell + band) % 2 == 0 ? qRgb(255, 255, 255) : qRgb(238, 238, 238);
    }
    const size_t bytes = size_t(width) * sizeof(QRgb);
    for (int y = 0; y < height; ++y)
        std::memcpy(board.scanLine(y), rows[(y / cell) % 2].constData(), bytes);
    return board;
}

void MyQGraphicsView::undo()
{
    if (m_undo.isEmpty())
        return;
    const Step previous = m_undo.pop();
    // The shown picture is saved with its origin before both are replaced, so redo can bring back
    // the pair.
    m_redo.push({m_image, m_origin});
    m_origin = previous.origin;
    showImage(previous.image);
    if (!resetToolImage())
        return;
    refreshBackground(true);
}

void MyQGraphicsView::redo()
{
    if (m_redo.isEmpty())
        return;
    const Step next = m_redo.pop();
    // Pushed directly instead of through setImage, which would empty the redo stack and lose the
    // steps still ahead.
    m_undo.push({m_image, m_origin});
    m_origin = next.origin;
    showImage(next.image);
    if (!resetToolImage())
        return;
    refreshBackground(true);
}

void MyQGraphicsView::zoom(float factor)
{
    // The step is tried on a copy of the transform, and the width of a mapped unit square gives
    // the resulting scale. At 0.075 a factor of 0.9 would give 0.0675, below the limit, so the
    // view, m_zoom and the callback are all left alone.
    QTransform t = transform();
    t.scale(factor, factor);
    const qreal s = t.mapRect(QRectF(0, 0, 1, 1)).width();
    if (s < 0.07 || s > 100)
        return;
    scale(factor, factor);
    m_zoom *= factor;
    if (onZoomChanged)
        onZoomChanged(m_zoom);
}

bool MyQGraphicsView::startTool(IDrawTool* tool)
{
    QPointer<MyQGraphicsView> self(this);
    IDrawTool* previous = m_tool;
    m_tool = tool;
    // The new tool and serial are in place before the old tool is deleted, so code run by its
    // destructor already sees the new state. A serial is compared instead of the pointer because a
    // later tool could be allocated at the same address.
    const quint64 serial = ++m_toolSerial;
    delete previous;
    tool->activate(m_scene, this, m_image);
    return !self.isNull() && serial == m_toolSerial;
}

// Static, so that it can be called when the view may already be gone.
bool MyQGraphicsView::stillCurrent(const QPointer<MyQGraphicsView>& self, quint64 serial)
{
    // The view is looked at only once it is known to exist.
    return !self.isNull() && serial == self->m_toolSerial;
}

void MyQGraphicsView::setFormRow(const char* name, int value)
{
    if (!m_form)
        return;
    // The row is found by object name and called by method name, so its class need not be known
    // here. A missing form or row is passed over.
    if (QWidget* row = m_form->findChild<QWidget*>(QLatin1String(name)))
        QMetaObject::invokeMethod(row, "setValue", Q_ARG(int, value));
}

void MyQGraphicsView::useAdjustTool()
{
    QPointer<MyQGraphicsView> self(this);
    auto* tool = new AdjustTool;
    if (!startTool(tool))
        return;
    const quint64 serial = m_toolSerial;
    // Stays 0 when there is no form or no such combo box.
    int ratio = 0;
    if (m_form) {
        if (auto* combo = m_form->findChild<QComboBox*>(QStringLiteral("Adjust_comboBox")))
            ratio = combo->currentIndex();
    }
    tool->setRatio(ratio);
    // Checked again because setRatio calls into the tool, after which the view or the tool may
    // have changed.
    if (stillCurrent(self, serial))
        m_scene->update();
}

void MyQGraphicsView::useFinetuneTool()
{
    auto* tool = new FinetuneTool;
    if (!startTool(tool))
        return;
    // The row shows the starting value, and the tool is then given the same 10 directly, so it
    // also has it when no form is set.
    setFormRow("widget_Finetune_1", 10);
    if (m_tool == tool)
        tool->setSize(10);
    m_scene->update();
}

void MyQGraphicsView::useFiltersTool(QListWidget* list)
{
    QPointer<MyQGraphicsView> self(this);
    auto* tool = new FiltersTool;
    if (!startTool(tool))
        return;
    const quint64 serial = m_toolSerial;
    tool->fillList(list);
    if (stillCurrent(self, serial))
        m_scene->update();
}

void MyQGraphicsView::useWatermarkTool()
{
    auto* tool = new WatermarkTool;
    if (!startTool(tool))
        return;
    setFormRow("widget_Watermark", 30);
    if (m_tool == tool)
        tool->setTolerance(30);
    m_scene->update();
}

void MyQGraphicsView::usePenTool()
{
    if (startTool(new AnnotateTool_Pen))
        m_scene->update();
}

void MyQGraphicsView::useRectTool()
{
    if (startTool(new AnnotateTool_Rect))
        m_scene->update();
}

void MyQGraphicsView::clearTool()
{
    IDrawTool* tool = m_tool;
    m_tool = nullptr;
    ++m_toolSerial;
    delete tool;
}

void MyQGraphicsView::applyTool()
{
    if (m_tool)
        m_tool->apply();
}

void MyQGraphicsView::flipX()
{
    // The cast gives null for no tool as well as for another kind of tool, so flipping acts under
    // the adjust tool alone.
    if (auto* adjust = dynamic_cast<AdjustTool*>(m_tool))
        adjust->flipX();
}

void MyQGraphicsView::flipY()
{
    if (auto* adjust = dynamic_cast<AdjustTool*>(m_tool))
        adjust->flipY();
}

// The tool sees the event first, then the base class result is returned, so the tool's handling
// does not in itself keep the event from the scene's items.
bool MyQGraphicsView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scene && m_tool) {
        switch (event->type()) {
        case QEvent::GraphicsSceneMousePress:
        case QEvent::GraphicsSceneMouseMove:
        case QEvent::GraphicsSceneMouseRelease: {
            auto* e = static_cast<QGraphicsSceneMouseEvent*>(event);
            const QPoint pos = truncated(e->scenePos());
            const QPoint last = truncated(e->lastScenePos());
            if (event->type() == QEvent::GraphicsSceneMousePress)
                m_tool->mousePress(pos, last, e->buttons());
            else if (event->type() == QEvent::GraphicsSceneMouseMove)
                m_tool->mouseMove(pos, last, e->buttons());
            else
                m_tool->mouseRelease(pos, last, e->buttons());
            break;
        }
        default:
            break;
        }
    }
    return QGraphicsView::eventFilter(watched, event);
}

void MyQGraphicsView::mousePressEvent(QMouseEvent* event)
{
    // Ctrl + left button belongs to panning; neither the scene nor the tool sees it.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        m_panAnchor = event->pos();
        return;
    }
    QGraphicsView::mousePressEvent(event);
}

void MyQGraphicsView::mouseMoveEvent(QMouseEvent* event)
{
    if ((event->buttons() & Qt::LeftButton) && !m_panAnchor.isNull() && (event->modifiers() & Qt::ControlModifier)) {
        const QPoint delta = event->pos() - m_panAnchor;
        // The anchor follows the mouse, so each event scrolls by the latest movement alone. Moving
        // 10 pixels right lowers the scroll value by 10, and the picture goes along with the
        // pointer.
        m_panAnchor = event->pos();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() - delta.y());
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
}

void MyQGraphicsView::mouseReleaseEvent(QMouseEvent* event)
{
    QGraphicsView::mouseReleaseEvent(event);
}

void MyQGraphicsView::wheelEvent(QWheelEvent* event)
{
    // One step per event, however far the wheel turned; the view itself does not scroll.
    event->ignore();
    // A usual wheel notch is 120. The division drops smaller turns, so 60 gives 0 and no zoom,
    // while 360 gives 3 but still zooms once.
    const int steps = event->angleDelta().y() / 120;
    if (steps > 0) {
        zoom(1.1f);
        qInfo() << "Scrolled Up" << m_zoom;
    } else if (steps < 0) {
        zoom(0.9f);
        qInfo() << "Scrolled Down" << m_zoom;
    }
}

void MyQGraphicsView::paintEvent(QPaintEvent* event)
{
    QGraphicsView::paintEvent(event);
}
