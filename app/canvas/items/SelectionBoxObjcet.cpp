#include "SelectionBoxObjcet.h"

#include "canvas/scene/Scene.h"
#include "zurDI/ZurDoc.h"

SelectionBoxObjcet::SelectionBoxObjcet(QGraphicsItem* parent) : InteractiveObject(parent) {}

SelectionBoxObjcet::~SelectionBoxObjcet() = default;

void SelectionBoxObjcet::setup(const QRectF& rect, const ObjectList& members)
{
    addDirtyFlags(kDirtyEntity);
    m_rect = rect;
    m_members = members;
    rebuild(true);
}

Scene* SelectionBoxObjcet::documentScene() const
{
    auto* canvas = qobject_cast<Scene*>(scene());
    return canvas && canvas->inherits("DocScene") ? canvas : nullptr;
}

void SelectionBoxObjcet::scale(const QPointF& centre, float sx, float sy)
{
    if (!documentScene())
        return;
    for (const QSharedPointer<InteractiveObject>& m : m_members)
        if (m)
            m->scale(centre, sx, sy);
}

void SelectionBoxObjcet::rotate(const QPointF& centre, float degrees)
{
    if (!documentScene())
        return;
    for (const QSharedPointer<InteractiveObject>& m : m_members)
        if (m)
            m->rotate(centre, degrees);
}

void SelectionBoxObjcet::translate(const QPointF& from, const QPointF& to)
{
    if (!documentScene())
        return;
    for (const QSharedPointer<InteractiveObject>& m : m_members)
        if (m)
            m->translate(from, to);
}

void SelectionBoxObjcet::rebuildPathCache()
{
    QPainterPath p;
    p.addRect(m_rect);
    addCachedPath(p, -1, 1);
    rebuildPainterPath();
}

int SelectionBoxObjcet::beginPreview()
{
    for (const QSharedPointer<InteractiveObject>& m : m_members)
        if (m)
            m->resetPreview();
    return 0;
}

int SelectionBoxObjcet::commitGroupPreview()
{
    Scene* canvas = documentScene();
    const std::shared_ptr<ZurDoc> doc = canvas ? canvas->doc() : nullptr;
    if (!doc)
        return 0;
    // One re-read at the end instead of one per member.
    const bool wasBlocked = canvas->blockSignals(true);
    doc->startActionGroup();
    const ObjectList members = m_members;
    for (const QSharedPointer<InteractiveObject>& m : members)
        if (m)
            m->commitPreview();
    doc->finishActionGroup();
    canvas->blockSignals(wasBlocked);
    for (const QSharedPointer<InteractiveObject>& m : members)
        if (m)
            m->sdk_setShape(m->sdk_shape());
    // The box frames the changed members again, and the docks that follow the scene learn of
    // the change (their announcements were held back while the signals were blocked).
    canvas->notifyDocChanged();
    return 0;
}

int SelectionBoxObjcet::endPreview()
{
    for (const QSharedPointer<InteractiveObject>& m : m_members)
        if (m)
            m->finishPreview();
    return 0;
}

void SelectionBoxObjcet::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}
