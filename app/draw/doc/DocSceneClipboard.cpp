// The scene clipboard: one for the whole program, so that shapes can be copied from one document
// tab into another.

#include "ObjListDock.h"
#include "Utils/ostrivaneapi.h"
#include "draw/doc/DocScene.h"
#include "shape/ShapeEntity.h"

#include <QCoreApplication>

namespace {

struct Clipboard {
    ObjectList objects;
    QPointF centre;
    QPointF offset = QPointF(5.0, 5.0);
};

Clipboard& clipboard()
{
    static Clipboard c;
    static const bool released = [] {
        // The objects are graphics items: let them go while the application still exists.
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { clipboard().objects.clear(); });
        return true;
    }();
    Q_UNUSED(released);
    return c;
}

} // namespace

void DocScene::copySelection()
{
    WaitCursorGuard busy(10);
    Clipboard& c = clipboard();
    c.objects = selectedObjects(false);
    bool ok = false;
    const QRectF r = boundingRectOf(c.objects, &ok);
    if (ok && r.isValid())
        c.centre = r.center();
}

void DocScene::cutSelection()
{
    copySelection();
    if (!m_doc)
        return;
    const ShapeList shapes = selectedShapes();
    if (shapes.empty())
        return;
    m_doc->delShape(shapes);
    if (ObjListDock* dock = ObjListDock::instance())
        dock->removeDeletedItems();
}

bool DocScene::canPaste() const
{
    return !clipboard().objects.empty();
}

void DocScene::paste(std::optional<QPointF> target, int copyNumber)
{
    Clipboard& c = clipboard();
    if (c.objects.empty() || !m_doc)
        return;
    WaitCursorGuard busy(10);
    QPointF at;
    if (target) {
        at = QPointF(target->x(), target->y() + 20.0);
    } else {
        // Successive pastes without a target step by the offset each time.
        c.centre += c.offset;
        at = c.centre;
    }
    ShapeList sources;
    for (const QSharedPointer<InteractiveObject>& object : c.objects)
        if (object)
            if (ShapePtr entity = object->sdk_shape())
                sources.push_back(std::move(entity));
    const ShapeList copies = m_doc->copyShape(sources, nullptr, PointF2d(at.x(), at.y()), copyNumber);
    if (copies.empty())
        return;
    m_doc->selectShape(copies);
    if (ObjListDock* dock = ObjListDock::instance())
        dock->syncItems(1);
}

void DocScene::setPasteOffset(float dx, float dy)
{
    clipboard().offset = QPointF(dx, dy);
}
