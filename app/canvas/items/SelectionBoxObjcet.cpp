#include "SelectionBoxObjcet.h"

#include "zurDI/ZurDoc.h"

SelectionBoxObjcet::SelectionBoxObjcet(QGraphicsItem* parent)
    : InteractiveObject(parent)
{
    // It paints nothing: told so, Qt repaints only its handles when it shows, changes or hides,
    // not the whole rectangle around everything a select-all frames. Below every object, as it
    // always stacked (first in, at the first object's z), but of a z of its own: the view's own
    // drawing of a small region then knows the order without asking Qt.
    setFlag(QGraphicsItem::ItemHasNoContents, true);
    setZValue(-1);
}

SelectionBoxObjcet::~SelectionBoxObjcet() = default;

void SelectionBoxObjcet::setup(const QRectF& rect, const ObjectList& members)
{
    setup(rect, *m_members == members ? m_members : std::make_shared<const ObjectList>(members));
}

void SelectionBoxObjcet::setup(const QRectF& rect, std::shared_ptr<const ObjectList> members)
{
    addDirtyFlags(kDirtyEntity);
    m_rect = rect;
    m_members = members ? std::move(members) : std::make_shared<const ObjectList>();
    rebuild(true);
}

ItemHost* SelectionBoxObjcet::documentHost() const
{
    ItemHost* host = itemHostOf(this);
    return host && host->editsDocument() ? host : nullptr;
}

void SelectionBoxObjcet::scale(const QPointF& centre, float sx, float sy)
{
    if (!documentHost())
        return;
    const std::shared_ptr<const ObjectList> members = m_members; // whatever the members change
    for (const QSharedPointer<InteractiveObject>& m : *members)
        if (m)
            m->scale(centre, sx, sy);
}

void SelectionBoxObjcet::rotate(const QPointF& centre, float degrees)
{
    if (!documentHost())
        return;
    const std::shared_ptr<const ObjectList> members = m_members; // whatever the members change
    for (const QSharedPointer<InteractiveObject>& m : *members)
        if (m)
            m->rotate(centre, degrees);
}

void SelectionBoxObjcet::translate(const QPointF& from, const QPointF& to)
{
    if (!documentHost())
        return;
    const std::shared_ptr<const ObjectList> members = m_members; // whatever the members change
    for (const QSharedPointer<InteractiveObject>& m : *members)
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
    const std::shared_ptr<const ObjectList> members = m_members; // whatever the members change
    for (const QSharedPointer<InteractiveObject>& m : *members)
        if (m)
            m->resetPreview();
    return 0;
}

int SelectionBoxObjcet::commitGroupPreview()
{
    ItemHost* host = documentHost();
    const std::shared_ptr<ZurDoc> doc = host ? host->doc() : nullptr;
    if (!doc)
        return 0;
    // One re-read at the end instead of one per member.
    const bool wasBlocked = host->holdAnnouncements(true);
    doc->startActionGroup();
    const std::shared_ptr<const ObjectList> members = m_members; // whatever the members change
    for (const QSharedPointer<InteractiveObject>& m : *members)
        if (m)
            m->commitPreview();
    doc->finishActionGroup();
    host->holdAnnouncements(wasBlocked);
    for (const QSharedPointer<InteractiveObject>& m : *members)
        if (m)
            m->sdk_setShape(m->sdk_shape());
    // The box frames the changed members again, and the docks that follow the scene learn of
    // the change (their announcements were held back while the signals were blocked).
    host->notifyDocChanged();
    return 0;
}

int SelectionBoxObjcet::endPreview()
{
    const std::shared_ptr<const ObjectList> members = m_members; // whatever the members change
    for (const QSharedPointer<InteractiveObject>& m : *members)
        if (m)
            m->finishPreview();
    return 0;
}

void SelectionBoxObjcet::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*)
{
}
