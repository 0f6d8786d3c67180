#include "DocScene.h"

#include "CurrentDocScene.h"
#include "DocView.h"
#include "DocumentAllowance.h"
#include "ObjectListOps.h"
#include "SceneToolHandler.h"
#include "canvas/items/DrawSettings.h"
#include "canvas/items/NodeEditableObject.h"
#include "canvas/items/ObjectFactory.h"
#include "canvas/items/ObjectListLink.h"
#include "canvas/items/RectObject.h"
#include "canvas/items/TextObject.h"
#include "canvas/records/MaterialTestParam.h"
#include "core/context/AppContext.h"
#include "core/context/AppShell.h"
#include "core/context/MainActionId.h"
#include "core/context/MesSignals.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "core/utils/IniFiles.h"
#include "core/utils/WaitCursor.h"
#include "param/DefaultParamMgr.h"
#include "shape/Entities.h"
#include "shape/Fonts.h"
#include "shape/ImageEntity.h"
#include "shape/PathOps.h"
#include "shape/ShapeEntity.h"
#include "shape/TextEntity.h"
#include "utils/Prefetch.h"
#include "widgets/controls/CMessageBox.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Above this many objects the scene keeps its items in a plain list instead of Qt's tree index.
constexpr size_t kListIndexedObjects = 20000;

// Above this many objects changed by one notice, the scene is repainted as a whole.
constexpr size_t kWholeSceneUpdateObjects = 1000;

// The name of the material test's working copy while the grid is built.
const char* const kTestWorkCopyName = "__copyShape01__";

int clampInt(int value, int low, int high)
{
    return std::max(low, std::min(value, high));
}

// A text record of the default font at the size.
DS_Text defaultFontText(const QString& text, double fontSize)
{
    DS_Text record;
    record.textParam.changeFont(FontMgr::instance()->getDefaultFont());
    record.textParam.changeFontSize(static_cast<float>(fontSize));
    record.content = text.toStdWString();
    record.enableDataSource = false;
    return record;
}

bool isIntKind(int kind)
{
    return kind >= 2 && kind <= 5;
}

bool isFloatKind(int kind)
{
    return kind == 1 || kind == 7;
}

// The marking values a new shape of the document receives: those of the default pen, or fixed
// values when the document has no such pen.
void writeDefaultMarkValues(ZurDoc& doc, ShapeEntity& entity)
{
    const int pen = doc.getDefaultPenId();
    const ZurPenArray pens = doc.getZurPenArray();
    Variant data = entity.getUserData();
    if (pen >= 0 && static_cast<size_t>(pen) < pens.size()) {
        const ZurPenParam& p = pens[static_cast<size_t>(pen)];
        data.set("Power", static_cast<int>(p.laserPower));
        data.set("Times", static_cast<int>(p.markCount));
        data.set("LightId", static_cast<int>(p.LightId));
        data.set("Speed", static_cast<double>(p.runSpeed));
        data.set("SpeedPer", static_cast<int>(p.SpeedPer));
        data.set("Frequency", static_cast<double>(p.laserFreq));
    } else {
        data.set("LightId", 1);
        data.set("Power", 10);
        data.set("Times", 1);
        data.set("Speed", 1000.0);
        data.set("SpeedPer", 30);
        data.set("Frequency", 30.0);
    }
    entity.changeUserData(data);
}

// Copies the marking values the source has into the target (a break-up's pieces, contours).
void copyMarkValues(const ShapeEntity& from, ShapeEntity& to, bool frequencyDefault)
{
    const Variant& source = from.getUserData();
    Variant data = to.getUserData();
    for (const char* key : {"Power", "Times", "LightId", "SpeedPer"}) {
        int value = 0;
        if (source.get(key, value) == 0)
            data.set(key, value);
    }
    for (const char* key : {"Speed", "Frequency"}) {
        double value = 0;
        if (source.get(key, value) == 0)
            data.set(key, value);
        else if (frequencyDefault && std::string(key) == "Frequency")
            data.set(key, 30.0);
    }
    to.changeUserData(data);
}

// Fill and contour work on outline fonts only: stroke, bitmap and custom fonts have no areas.
bool isOutlineText(const ShapeEntity& entity)
{
    const auto* text = dynamic_cast<const TextEntity*>(&entity);
    if (!text)
        return true;
    const FontPtr font = text->getFont(0);
    return font && font->type() == kFontTrueType;
}

// The program's clipboard: shapes copied last, shared by all documents. The shapes are copies
// held in a document of the clipboard's own, which also keeps the variable-data sources they use:
// a cut shape has left its document, and a paste into another document must still find them.
struct Clipboard {
    ZurDocPtr holder;
    ShapeList shapes;
    QPointF centre;
    QPointF offset {5.0, 5.0};
};

Clipboard& clipboard()
{
    static Clipboard board;
    return board;
}

} // namespace

DocScene::DocScene(ZurDocPtr doc, DocView* view, QObject* parent)
    : Scene(view, parent)
    , m_doc(std::move(doc))
{
    if (MesSignals* relay = AppContext::relay()) {
        connect(relay, &MesSignals::signal_docShapeChanged, this, &DocScene::on_doc_chagned);
        connect(relay, &MesSignals::signal_selectedShapeChanged, this, &DocScene::on_selected_chagned);
    }
    if (SceneToolHandler* tools = toolHandler())
        connect(tools, &SceneToolHandler::signal_nodeEdit_changed, this, &DocScene::on_nodeEdit_changed);
    if (view)
        connect(view, &DocView::signal_dropFile, this, &DocScene::on_signal_dropFile);
}

DocScene::~DocScene()
{
    // Checked while its objects still read their document.
    leaveLifeWatch();
    m_doc.reset();
}

namespace {

class DocSceneEditGroup : public ItemEditGroup {
public:
    DocSceneEditGroup(DocScene* scene, ObjectList edited)
        : m_group(scene, std::move(edited))
    {
    }

private:
    DocSceneActionGroup m_group;
};

} // namespace

std::unique_ptr<ItemEditGroup> DocScene::openEditGroup(ObjectList edited)
{
    return std::make_unique<DocSceneEditGroup>(this, std::move(edited));
}

DocView* DocScene::docView() const
{
    return qobject_cast<DocView*>(view());
}

// ---- Re-reading the document ---------------------------------------------------------------------

QSharedPointer<InteractiveObject> DocScene::objectForShape(const ObjectList& objects, const ShapePtr& entity)
{
    if (!entity)
        return nullptr;
    for (const QSharedPointer<InteractiveObject>& object : objects)
        if (object && object->sdk_shape() == entity)
            return object;
    return nullptr;
}

QSharedPointer<InteractiveObject> DocScene::objectOf(const ShapeEntity* entity) const
{
    const auto it = m_byEntity.find(entity);
    return it == m_byEntity.end() ? nullptr : it->second;
}

void DocScene::attach(const QSharedPointer<InteractiveObject>& object, const ShapePtr& entity)
{
    object->sdk_setShape(entity);
}

void DocScene::objectStale(InteractiveObject* object)
{
    m_staleObjects.emplace_back(object);
}

bool DocScene::syncFromDoc(ObjectList edited)
{
    if (!m_doc)
        return false;
    const bool wasBlocked = blockSignals(true);

    // What changed since the latest re-read, as the document's journal names it: when the
    // changes are few, only their objects are looked at; otherwise (or when they cannot be
    // named) the whole list is read again.
    const uint64_t count = m_doc->changeCount();
    DocEntity::Changes changes;
    if (m_hasRead)
        changes = m_doc->changesSince(m_readUpTo);
    else
        changes.allShapes = changes.allSelection = true;
    m_readUpTo = count;
    m_hasRead = true;
    releaseForgottenKept();
    for (const QPointer<InteractiveObject>& object : m_staleObjects)
        if (object)
            edited.push_back(objectOf(object->sdk_shape().get()));
    m_staleObjects.clear();
    // Objects made here read their shapes' geometry: equal hatched shapes (a grid of one
    // rectangle) then hatch once.
    const PathOps::HatchSharing sharing;
    // Qt's tree index of the items pays for every item moved, added or removed, and every
    // repaint sorts what it finds; past some tens of thousands of objects the scene's plain list
    // of items (kept sorted once) costs less. Clicks and rubber bands use the scene's own grid.
    // A document that large takes the list before its objects come: their items go straight into
    // it, not into the tree first and then over.
    if (m_doc->shapeCount() > kListIndexedObjects && itemIndexMethod() != NoIndex)
        setItemIndexMethod(NoIndex);
    // A re-read of the named shapes repaints where their objects were and are; a whole one
    // repaints everything.
    std::vector<QRectF> repaint;
    std::vector<QRectF>* const outer = m_repaintRects;
    m_repaintRects = &repaint;
    bool whole = false;
    if (changes.allShapes || changes.shapes.size() > objectList().size() / 8 + 64 || !readNamed(changes, edited)) {
        readAll(changes, edited);
        whole = true;
    }
    m_repaintRects = outer;
    allRectRead();
    // Rows changed, or flags turned, without their objects named: the list reads every row.
    if (m_listChanges && (whole || changes.allSelection))
        m_listChanges->whole = true;

    const ItemIndexMethod index = objectList().size() > kListIndexedObjects ? NoIndex : BspTreeIndex;
    if (itemIndexMethod() != index)
        setItemIndexMethod(index);

    blockSignals(wasBlocked);
    notifyDocChanged();
    if (view() && whole) {
        // The view's canvas rectangle: the scene's own would be computed from every item.
        invalidate(view()->sceneRect(), QGraphicsScene::AllLayers);
        view()->viewport()->update();
    } else if (view()) {
        for (const QRectF& rect : repaint)
            update(rect);
    }
    return true;
}

void DocScene::noteRepaint(const QRectF& rect)
{
    if (m_repaintRects && !rect.isEmpty())
        m_repaintRects->push_back(rect);
}

QSharedPointer<InteractiveObject> DocScene::makeObject(const ShapePtr& shape, qreal stackAt)
{
    // A shape that left and came back (an undo of its removal) finds its object kept hidden.
    QSharedPointer<InteractiveObject> object = takeKept(shape.get());
    const bool kept = object;
    if (!kept)
        object = createObjectForShape(shape);
    if (!object)
        return nullptr; // a kind without object class stays in the document unseen
    if (auto* nodes = qobject_cast<NodeEditableObject*>(object.data())) {
        if (kept)
            nodes->rereadNodes();
        nodes->setNodeEditMode(toolHandler() && toolHandler()->isNodeEditing());
    }
    // At its place in the stack before it comes: a new object joins its layer once (a kept one
    // follows the value to its layer).
    if (!std::isnan(stackAt))
        object->setZValue(stackAt);
    if (!kept)
        addObjectItem(object.data());
    // The mark of the re-read that makes it, before its first build reports its rectangle.
    object->setSceneMark(m_syncMark);
    if (!kept || !object->isUpToDate())
        attach(object, shape);
    else
        objectsRectGains(object->builtSceneRect());
    if (shape->isSelected())
        object->setSelected(true);
    if (m_unlockedTurns != ~uint64_t(0) && object->isLocked())
        m_unlockedTurns = ~uint64_t(0);
    m_byEntity.emplace(shape.get(), object);
    return object;
}

void DocScene::dropObject(const QSharedPointer<InteractiveObject>& object)
{
    objectsRectLoses(object->builtSceneRect());
    const auto it = m_byEntity.find(object->sdk_shape().get());
    if (it != m_byEntity.end() && it->second == object)
        m_byEntity.erase(it);
    if (object->scene() == this)
        keepHidden(object);
}

void DocScene::readAll(const DocEntity::Changes& changes, const ObjectList& edited)
{
    const ShapeList shapes = m_doc->getShapeList();
    const ObjectList& old = objectList();

    // Objects whose entities may have changed are asked (cheaply) whether they did: all of them
    // when the changes are not named, else the named and the edited ones. Sorted entity
    // addresses: membership by binary search, no node per entry.
    const bool allEdited = changes.allShapes;
    std::vector<const ShapeEntity*> editedEntities;
    if (!allEdited) {
        editedEntities.reserve(edited.size() + changes.shapes.size());
        for (const QSharedPointer<InteractiveObject>& object : edited)
            if (object)
                if (const ShapePtr e = object->sdk_shape())
                    editedEntities.push_back(e.get());
        for (const ShapePtr& shape : changes.shapes)
            editedEntities.push_back(shape.get());
        std::sort(editedEntities.begin(), editedEntities.end());
    }
    const auto isEdited = [&](const ShapeEntity* e) {
        return allEdited || std::binary_search(editedEntities.begin(), editedEntities.end(), e);
    };
    const auto entityOf = [](const QSharedPointer<InteractiveObject>& object) -> const ShapeEntity* {
        return object ? object->sdk_shape().get() : nullptr;
    };

    // Many shapes coming at once (a load): their geometry, which each new object reads, is made
    // ahead on several threads.
    if (old.empty()) {
        ShapeEntity::prepareLogicPaths(shapes);
    } else if (shapes.size() > old.size() + 1000) {
        ShapeList coming;
        coming.reserve(shapes.size() - old.size());
        for (const ShapePtr& shape : shapes)
            if (shape && !objectOf(shape.get()))
                coming.push_back(shape);
        ShapeEntity::prepareLogicPaths(coming);
    }

    // Every object met below carries this pass's mark; the unmarked ones of the old list left.
    const uint32_t mark = ++m_syncMark;
    ObjectList next;
    next.reserve(shapes.size());
    // Room for every shape at once: a load would otherwise re-spread the table as it grows.
    m_byEntity.reserve(shapes.size());
    size_t j = 0; // the old list walked in step: an unchanged order needs no look-up
    // A load (every object made here): the rectangle of all objects is gathered as they are made,
    // while each is at hand, in list order as allObjectsRect would find it in a pass of its own.
    bool allMade = old.empty();
    QRectF allRect;
    for (const ShapePtr& shape : shapes) {
        if (!shape)
            continue;
        QSharedPointer<InteractiveObject> object;
        // A few objects skipped (removed, or moved elsewhere) are stepped over.
        for (size_t k = j; k < old.size() && k < j + 4; ++k) {
            if (entityOf(old[k]) == shape.get()) {
                object = old[k];
                j = k + 1;
                break;
            }
        }
        if (!object)
            object = objectOf(shape.get());
        if (object) {
            allMade = false;
            // An entity whose drawing and user data are as its object last read them needs no
            // rebuild: after an undo, a redo or a structural edit only changed shapes rebuild.
            if (isEdited(shape.get()) && !object->isUpToDate())
                attach(object, shape);
        } else {
            // A load numbers its objects by their positions as it makes them, while each is at
            // hand, as setObjectListKeepingStack would number them in a pass after it; a new
            // object among kept ones comes just above the one before it, where that pass puts
            // it, so that many new at once (an UnGroup) join their own layers once instead of
            // one layer all, from which the pass would take them one by one.
            const qreal stackAt = allMade        ? static_cast<qreal>(next.size())
                                  : next.empty() ? 0.0
                                                 : std::floor(next.back()->zValue()) + 1.0;
            object = makeObject(shape, stackAt);
            if (!object)
                continue;
        }
        object->setSceneMark(mark);
        if (allMade)
            allRect = next.empty() ? object->sceneRect() : allRect.united(object->sceneRect());
        next.push_back(object);
    }

    // Objects whose entities left the document leave the scene.
    for (const QSharedPointer<InteractiveObject>& object : old)
        if (object && object->sceneMark() != mark)
            dropObject(object);

    if (allMade)
        setNumberedObjectList(std::move(next));
    else
        setObjectListKeepingStack(std::move(next));
    m_allRect = allMade ? allRect : QRectF();
}

bool DocScene::readNamed(const DocEntity::Changes& changes, const ObjectList& edited)
{
    // Each named shape once: its object leaves with it, or comes with it, or re-reads it.
    const uint32_t mark = ++m_syncMark;
    ObjectList left;
    ObjectList touched;
    std::vector<std::pair<int64_t, ShapePtr>> came;
    for (const ShapePtr& shape : changes.shapes) {
        const QSharedPointer<InteractiveObject> object = objectOf(shape.get());
        if (object && object->sceneMark() == mark)
            continue;
        const int64_t at = m_doc->indexOfShape(shape.get());
        if (object) {
            object->setSceneMark(mark);
            (at < 0 ? left : touched).push_back(object);
        } else if (at >= 0) {
            came.emplace_back(at, shape);
        }
    }
    for (const QSharedPointer<InteractiveObject>& object : left) {
        noteRepaint(object->sceneBoundingRect());
        dropObject(object);
    }
    eraseListed(left);

    // New objects in document order, each after the object of the nearest shape before it.
    std::sort(came.begin(), came.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    came.erase(std::unique(came.begin(), came.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
               came.end());
    ObjectList made;
    for (const auto& [at, shape] : came) {
        const QSharedPointer<InteractiveObject> object = makeObject(shape);
        if (!object)
            continue;
        size_t position = 0;
        for (int64_t before = at - 1; before >= 0; --before) {
            if (const QSharedPointer<InteractiveObject> neighbour = objectOf(m_doc->shapeAt(size_t(before)).get())) {
                position = listPosition(neighbour.data()) + 1;
                break;
            }
        }
        object->setSceneMark(mark);
        insertListed(position, object);
        noteRepaint(object->sceneBoundingRect());
        made.push_back(object);
    }
    if (m_listChanges) {
        m_listChanges->left.insert(m_listChanges->left.end(), left.begin(), left.end());
        m_listChanges->came.insert(m_listChanges->came.end(), made.begin(), made.end());
    }

    // A named shape still in the document may have moved in it (taken out and put back while a
    // batch held the re-reads): then the list is read as a whole.
    const ObjectList& list = objectList();
    const auto indexOf = [this](const QSharedPointer<InteractiveObject>& object) {
        return m_doc->indexOfShape(object->sdk_shape().get());
    };
    for (const ObjectList* placed : {&touched, &made}) {
        for (const QSharedPointer<InteractiveObject>& object : *placed) {
            const size_t i = listPosition(object.data());
            const int64_t at = indexOf(object);
            if (i >= list.size() || (i > 0 && !(indexOf(list[i - 1]) < at))
                || (i + 1 < list.size() && !(at < indexOf(list[i + 1]))))
                return false;
        }
    }

    // Objects whose entities changed rebuild; so do edited objects that are not up to date.
    for (const QSharedPointer<InteractiveObject>& object : edited) {
        if (!object)
            continue;
        const QSharedPointer<InteractiveObject> shown = objectOf(object->sdk_shape().get());
        if (shown && shown->sceneMark() != mark) {
            shown->setSceneMark(mark);
            touched.push_back(shown);
        }
    }
    for (const QSharedPointer<InteractiveObject>& object : touched) {
        if (object->isUpToDate())
            continue;
        const QRectF was = object->sceneBoundingRect();
        if (!object->followMove())
            attach(object, object->sdk_shape());
        noteRepaint(was);
        noteRepaint(object->sceneBoundingRect());
    }

    // The selection turned by the document's calls, or the flags of the objects that changed.
    for (const ShapePtr& shape : changes.selection)
        if (const QSharedPointer<InteractiveObject> object = objectOf(shape.get()))
            touched.push_back(object);
    if (m_listChanges)
        m_listChanges->turned.insert(m_listChanges->turned.end(), touched.begin(), touched.end());
    followSelection(left, made, touched);
    return true;
}

void DocScene::showRanges(bool withPreview)
{
    DocView* v = docView();
    if (!v)
        return;
    // Called right after a refresh of the selection display, which found the rectangle.
    bool ok = false;
    v->showSelectionOnRuler(shownSelectionRect(&ok));
    if (withPreview && v->rotaryPreview())
        v->showSelectionOnPreview(allObjectsRect());
}

QRectF DocScene::allObjectsRect()
{
    if (m_allRect.isNull()) {
        ObjectList store;
        if (&unlockedSelection(store) == &objectList()) {
            // Every object selected, none locked: the selection's extent is the same union.
            m_allRect = selectionExtent().rect;
        } else {
            bool ok = false;
            m_allRect = boundingRectOf(objectList(), &ok);
        }
    }
    return m_allRect;
}

void DocScene::objectsRectGains(const QRectF& rect)
{
    // A null rectangle adds nothing to a union.
    if (!m_allRect.isNull())
        m_allRect |= rect;
}

void DocScene::objectsRectLoses(const QRectF& rect)
{
    if (m_allRect.isNull() || rect.isNull())
        return;
    const QRectF r = rect.normalized();
    if (r.left() <= m_allRect.left() || r.right() >= m_allRect.right() || r.top() <= m_allRect.top()
        || r.bottom() >= m_allRect.bottom())
        m_allRect = QRectF();
}

void DocScene::objectGeometryChanged(const InteractiveObject* object, const QRectF& before)
{
    Scene::objectGeometryChanged(object, before);
    // Called after a rebuild or a move read the entity: the entity it read is the one it shows
    // (no copy of the pointer per object of a large move). Objects of the document carry the
    // mark of a re-read from the moment they are made; the selection box and a tool's preview
    // of a new shape carry none.
    if (!object->builtEntity() || object->sceneMark() == 0)
        return;
    objectsRectLoses(before);
    objectsRectGains(object->builtSceneRect());
}

void DocScene::allRectRead()
{
    m_allRectRead = !m_allRect.isNull();
    m_allRectStamp = ShapeEntity::lastStamp();
}

bool DocScene::knownListExtent(SelectionExtent& extent) const
{
    if (!m_allRectRead || m_allRect.isNull() || m_allRectStamp != ShapeEntity::lastStamp())
        return false;
    // Flags turned since no object was locked (a rebuilt object's flags count as turned): asked
    // again, a flag each, far less than every object's rectangle.
    if (m_unlockedTurns != InteractiveObject::flagTurns()) {
        if (anyListedLocked())
            return false;
        m_unlockedTurns = InteractiveObject::flagTurns();
    }
    extent = SelectionExtent();
    extent.unlocked = objectList().size();
    extent.rect = m_allRect;
    extent.rectOk = extent.unlocked > 0;
    return true;
}

void DocScene::listExtentFound(const SelectionExtent& extent) const
{
    // Read after the pass: a range the pass made for a shape is in the stamp.
    m_unlockedTurns = extent.anyLocked ? ~uint64_t(0) : InteractiveObject::flagTurns();
    if (extent.anyLocked || !extent.rectOk)
        return;
    m_allRect = extent.rect;
    m_allRectRead = true;
    m_allRectStamp = ShapeEntity::lastStamp();
}

void DocScene::on_doc_chagned(ZurDocPtr doc, const ShapeList& shapes)
{
    if (signalsBlocked()) {
        // A guard or batch runs: its end re-reads the document.
        notifyDocChanged();
        showRanges(false);
        return;
    }
    if (!doc || doc != m_doc)
        return;
    if (shapes.empty()) {
        syncFromDoc(ObjectList());
        showRanges(true);
        // The re-read has just refreshed the selection display and nothing changed since.
        emit signal_doc_changed(QString::fromStdString(uuid()));
        return;
    }
    // The content of these shapes changed. When the document changed nothing else since the
    // latest re-read, they are all there is to read; otherwise the re-read comes first.
    const uint64_t count = m_doc->changeCount();
    if (m_hasRead && count == m_readUpTo + 1)
        m_readUpTo = count;
    else if (m_hasRead)
        syncFromDoc(ObjectList());
    // Shapes named in document order are met walking the list in step, without a look-up; a
    // shape that only moved moves its object's drawing, the others rebind (and rebuild).
    const ObjectList& list = objectList();
    size_t next = 0;
    // The kept selection is told of the objects only when a flag turned since it was right.
    const bool nameTouched = !selectionIsCurrent();
    ObjectList touched;
    // A move of the selection: its extent is gathered while its objects follow.
    ExtentWalk walk = extentWalk();
    // Many objects changing at once: the whole scene is marked for a repaint first, so that each
    // object's own notice of its new bounds finds it marked already and asks for nothing more.
    // Without Qt's tree index and item pixmaps, those notices change nothing then: the objects
    // that only move leave them out, and the scene hears once that bounds changed.
    InteractiveObject::MovePass pass;
    InteractiveObject* quietlyMoved = nullptr;
    if (shapes.size() > kWholeSceneUpdateObjects) {
        update();
        pass.sceneRepaints = itemIndexMethod() == NoIndex && InteractiveObject::cachedObjects() == 0;
    }
    // The objects and shapes ahead are asked for from memory while this one follows.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (next + kAhead < list.size())
            list[next + kAhead]->prefetchMove();
        if (i + kAhead < shapes.size() && shapes[i + kAhead])
            shapes[i + kAhead]->prefetch(2);
        const ShapePtr& shape = shapes[i];
        if (!shape)
            continue;
        // Met in the list, the object is used where the list holds it: no reference counted per
        // object (the list does not change while the objects follow).
        const QSharedPointer<InteractiveObject>* object = nullptr;
        QSharedPointer<InteractiveObject> found;
        if (next < list.size() && list[next]->builtEntity() == shape.get())
            object = &list[next++];
        else if ((found = objectOf(shape.get())))
            object = &found;
        else
            continue;
        if (!pass.host)
            pass.host = itemHostOf(object->data());
        const bool followed = (*object)->followMove(&pass);
        if (followed)
            quietlyMoved = pass.sceneRepaints ? object->data() : quietlyMoved;
        else
            attach(*object, shape);
        // A followed object knows its new range, mostly without reading its shape again.
        walk.meet(object->data(), followed && (*object)->followedToRange() ? &(*object)->builtSceneRect() : nullptr);
        if (nameTouched)
            touched.push_back(*object);
    }
    if (quietlyMoved)
        quietlyMoved->noteBoundsChanged();
    if (m_readUpTo == m_doc->changeCount())
        allRectRead();
    followSelection(ObjectList(), ObjectList(), touched);
    keepWalkedExtent(walk);
    notifyDocChanged();
    showRanges(true);
}

void DocScene::on_selected_chagned(ZurDocPtr doc)
{
    // Previews and thumbnails keep documents of their own: their selections are not this one's.
    if (!doc || doc != m_doc)
        return;
    if (!signalsBlocked() && m_hasRead) {
        // The kept selection follows the flags the document's call turned; when the journal
        // holds nothing else, the scene has read everything up to now.
        const uint64_t count = m_doc->changeCount();
        const DocEntity::Changes changes = m_doc->changesSince(m_readUpTo);
        const bool onlySelection = !changes.allShapes && changes.shapes.empty();
        if (onlySelection)
            m_readUpTo = count;
        if (onlySelection && m_doc->isEverySelected() && showsEveryShape()) {
            // The document knows it selected every shape: the list is the selection.
            keepEverySelected();
            if (m_listChanges)
                m_listChanges->whole = true;
        } else if (!changes.allSelection) {
            ObjectList touched;
            touched.reserve(changes.selection.size());
            for (const ShapePtr& shape : changes.selection)
                if (const QSharedPointer<InteractiveObject> object = objectOf(shape.get()))
                    touched.push_back(object);
            if (m_listChanges)
                m_listChanges->turned.insert(m_listChanges->turned.end(), touched.begin(), touched.end());
            followSelection(ObjectList(), ObjectList(), touched);
        } else if (m_listChanges) {
            m_listChanges->whole = true;
        }
    }
    notifyDocChanged();
    showRanges(false);
}

void DocScene::on_nodeEdit_changed(bool edit)
{
    // Objects made while the node-edit tool was current show their frame again once it is left.
    if (!edit) {
        for (const QSharedPointer<InteractiveObject>& object : objectList())
            if (auto* nodes = qobject_cast<NodeEditableObject*>(object.data()))
                nodes->setNodeEditMode(false);
    }
    updateSelectionBox();
}

void DocScene::keyReleaseEvent(QKeyEvent* event)
{
    Scene::keyReleaseEvent(event);
}

// ---- Edits ---------------------------------------------------------------------------------------

void DocScene::setSelection(ObjectList list, bool deselectAll)
{
    selectListed(list, deselectAll);
}

void DocScene::selectAll()
{
    selectListed(objectList(), true);
}

bool DocScene::showsEveryShape() const
{
    // Read up to now, the list is the document's shapes in their order, less those without an
    // object class: as many objects as shapes means every shape.
    return m_hasRead && m_doc->changeCount() == m_readUpTo && objectList().size() == m_doc->shapeCount();
}

ShapeList DocScene::selectedShapes() const
{
    ObjectList store;
    const ObjectList& selected = unlockedSelection(store);
    if (&selected == &objectList() && showsEveryShape())
        return m_doc->getShapeList();
    return shapesOf(selected);
}

void DocScene::selectListed(const ObjectList& list, bool deselectAll)
{
    if (!m_doc)
        return;
    const ObjectList& all = objectList();
    const auto sameObject = [](const QSharedPointer<InteractiveObject>& a, const QSharedPointer<InteractiveObject>& b) {
        return a.data() == b.data();
    };
    if (list.size() == all.size() && !all.empty()
        && (&list == &all || std::equal(list.begin(), list.end(), all.begin(), sameObject)) && showsEveryShape()) {
        // Every shape: the document selects them all without a list of them. The busy cursor
        // goes as soon as the work is done: a pause after it would only hold the window up.
        WaitCursorGuard busy(0, list.size() > 500);
        m_doc->selectAllShapes();
        if (ObjectListLink* dock = ObjectListLink::instance())
            dock->syncSelection();
        return;
    }
    ShapeList entities;
    entities.reserve(list.size());
    for (const QSharedPointer<InteractiveObject>& object : list)
        if (object)
            if (ShapePtr e = object->sdk_shape())
                entities.push_back(std::move(e));
    WaitCursorGuard busy(0, list.size() > 500);
    // The objects follow when the document announces the new selection.
    if (deselectAll)
        m_doc->selectShape(entities);
    else
        m_doc->setShapeSelected(entities, true);
    if (ObjectListLink* dock = ObjectListLink::instance())
        dock->syncSelection();
}

void DocScene::addObject(QSharedPointer<InteractiveObject> object, bool select)
{
    if (!object || !m_doc)
        return;
    const ShapePtr entity = object->sdk_shape();
    if (!entity)
        return;
    blockSignals(true);
    if (select) {
        m_doc->selectShape(ShapeList());
        entity->setSelected(true);
    }
    entity->changeName(
        ObjectNamer(m_doc.get()).next(QString::fromStdString(entity->getName()), entity->type()).toStdString());
    entity->changePenNo(static_cast<uint8_t>(m_doc->getDefaultPenId()));
    writeDefaultMarkValues(*m_doc, *entity);
    // Whatever the state before: the announcement of the addition must re-read the document.
    blockSignals(false);
    m_doc->addShape(ShapeList {entity});
    if (ObjectListLink* dock = ObjectListLink::instance())
        dock->syncItems(1);
}

void DocScene::removeObjects(ObjectList list)
{
    if (list.empty() || !m_doc)
        return;
    WaitCursorGuard busy(10, list.size() > 10);
    ShapeList entities;
    for (const QSharedPointer<InteractiveObject>& object : list)
        if (object)
            if (ShapePtr e = object->sdk_shape())
                entities.push_back(std::move(e));
    changeFollowedByList([&] { m_doc->delShape(entities); });
}

void DocScene::moveSelectionTo(const QPointF& point)
{
    if (!m_doc)
        return;
    const ShapeList shapes = selectedShapes();
    if (!shapes.empty())
        m_doc->translateTo(shapes, static_cast<float>(point.x()), static_cast<float>(point.y()));
}

void DocScene::resizeSelectionTo(const QSizeF& size)
{
    if (!m_doc)
        return;
    const ShapeList shapes = selectedShapes();
    bool ok = false;
    const QRectF r = selectionBoundingRect(&ok);
    if (shapes.empty() || !ok)
        return;
    const float fx = r.width() == 0 ? 1.0f : static_cast<float>(size.width() / r.width());
    const float fy = r.height() == 0 ? 1.0f : static_cast<float>(size.height() / r.height());
    m_doc->scale(shapes, fx, fy, PointF2d(r.center().x(), r.center().y()));
}

void DocScene::enlargeSelection()
{
    scaleSelection(1.1f);
}

void DocScene::shrinkSelection()
{
    scaleSelection(0.9f);
}

void DocScene::scaleSelection(float factor)
{
    if (!m_doc)
        return;
    const ShapeList shapes = selectedShapes();
    bool ok = false;
    const QRectF r = selectionBoundingRect(&ok);
    if (shapes.empty() || !ok)
        return;
    m_doc->scale(shapes, factor, factor, PointF2d(r.center().x(), r.center().y()));
}

bool DocScene::commitOrder()
{
    if (!m_doc)
        return false;
    m_doc->setShapeList(allShapes());
    syncFromDoc(ObjectList());
    return true;
}

void DocScene::rotateSelectionTo(float angle, std::optional<QPointF> centre)
{
    if (!m_doc)
        return;
    const ShapeList shapes = selectedShapes();
    if (shapes.empty())
        return;
    QPointF pivot;
    if (centre) {
        pivot = *centre;
    } else {
        bool ok = false;
        const QRectF r = selectionBoundingRect(&ok);
        if (!ok)
            return;
        pivot = r.center();
    }
    const float delta = static_cast<float>(angle - shapes.front()->getRotatedAngle());
    m_doc->rotate(shapes, delta, PointF2d(pivot.x(), pivot.y()));
}

void DocScene::stepHistory(bool back)
{
    if (SceneToolHandler* tools = toolHandler();
        tools && (back ? tools->undoInCurrentTool(this) : tools->redoInCurrentTool(this)))
        return;
    if (!m_doc)
        return;
    // The re-reads of the step repaint where the objects it changed were and are.
    changeFollowedByList([&] {
        {
            // The busy cursor only while the step runs: no pause after it.
            WaitCursorGuard busy(0, true);
            if (back)
                m_doc->undo(1);
            else
                m_doc->redo(1);
        }
        followParameterTestArray();
    });
}

void DocScene::changeFollowedByList(const std::function<void()>& change)
{
    ObjectListLink::Changes changes;
    ObjectListLink::Changes* const outer = m_listChanges;
    m_listChanges = &changes;
    change();
    m_listChanges = outer;
    if (ObjectListLink* dock = ObjectListLink::instance())
        dock->followChanges(changes);
}

void DocScene::undo()
{
    stepHistory(true);
}

void DocScene::redo()
{
    stepHistory(false);
}

void DocScene::repaintAll()
{
    invalidate(sceneRect(), QGraphicsScene::AllLayers);
    if (view())
        view()->viewport()->update();
}

// ---- Edits of the selection ----------------------------------------------------------------------

void DocScene::alignSelected(int type)
{
    if (!m_doc || type < kAlignTop || type > kAlignCenter)
        return;
    const ShapeList shapes = selectedShapes();
    if (!shapes.empty())
        m_doc->alignShape(shapes, static_cast<ShapeAlignType>(type));
}

void DocScene::mirrorSelected(bool flipY, bool flipX)
{
    if (!m_doc)
        return;
    const ShapeList shapes = selectedShapes();
    if (!shapes.empty())
        m_doc->mirror(shapes, flipY, flipX);
}

void DocScene::moveSelectedBy(float dx, float dy)
{
    if (!m_doc)
        return;
    // Locked objects stay: selectedShapes leaves them out. One document call is one step.
    ShapeList shapes = selectedShapes();
    if (!shapes.empty())
        m_doc->translate(shapes, dx, dy);
    utils::releaseAll(shapes); // every shape, when everything moves
}

void DocScene::arraySelected(const ArrayParam& param, bool inner)
{
    if (!m_doc)
        return;
    arrayShapes(selectedShapes(), param, inner);
}

void DocScene::arrayShapes(ShapeList shapes, const ArrayParam& param, bool inner)
{
    if (!m_doc || shapes.empty())
        return;
    const ObjectList sel = selectedObjects(false);
    qint64 count = 0;
    if (param.type == 0)
        count = qint64(sel.size()) * param.horCount * param.verCount;
    else if (param.type == 1)
        count = qint64(sel.size()) * param.circleCount;
    const int limit = ostrivane::AppCfg_GetInt(QStringLiteral("UI"), QStringLiteral("WarnArrayShapeNum"), 2000);
    if (count > limit
        && CMessageBox::show(nullptr, tr("This operation will take a long time to complete. Do you want to continue?"),
                             tr("Prompt"), CMessageBox::Yes | CMessageBox::Cancel)
               != CMessageBox::Yes)
        return;

    WaitCursorGuard busy(10, true);
    // Copies whose pictures the document could not save are not made, and the user is told why.
    bool picturesRefused = false;
    {
        DocSceneActionGroup group(this, sel);
        const ShapeList before = shapes;
        picturesRefused = m_doc->arrayShape(shapes, param, inner) == kErrMemoryNotEnough;
        // The copies get names of their own; the user's names of the originals stay.
        ObjectNamer names(m_doc.get());
        for (const ShapePtr& shape : shapes) {
            if (!shape || std::find(before.begin(), before.end(), shape) != before.end())
                continue;
            names.nameCopy(*shape);
        }
        m_doc->selectShape(shapes);
        notifyDocChanged();
        repaintAll();
    }
    if (ObjectListLink* dock = ObjectListLink::instance())
        dock->syncItems(0);
    if (picturesRefused)
        CMessageBox::show(nullptr, documentAllowance::picturesRefusedText(m_doc->picturesCostBytes()),
                          CMessageBox::titleTip(), CMessageBox::Ok);
}

void DocScene::combineSelected()
{
    // Grouping keeps every member as it is: a rectangle stays a closed rectangle with its corner
    // radii and its fill, and ungrouping gives it back unchanged.
    groupSelected();
}

void DocScene::groupSelected()
{
    if (!m_doc)
        return;
    const ObjectList sel = selectedObjects(false);
    if (sel.size() < 2)
        return;
    ShapeList members;
    for (const QSharedPointer<InteractiveObject>& object : sel) {
        const ShapePtr entity = object->sdk_shape();
        if (entity && entity->isRealShape() && entity->type() != kShapeImage)
            members.push_back(entity);
    }
    ShapePtr made;
    if (m_doc->createShapeGroup(members, made) != kErrSuccess || !made)
        return;
    writeDefaultMarkValues(*m_doc, *made);
    m_doc->notifyShapeChanged(ShapeList {made});
    notifyDocChanged();
    repaintAll();
    if (ObjectListLink* dock = ObjectListLink::instance())
        dock->refresh();
}

void DocScene::breakUpSelected()
{
    breakUpShapes();
}

void DocScene::breakUpShapes()
{
    if (!m_doc)
        return;
    ShapeList entities;
    for (const QSharedPointer<InteractiveObject>& object : selectedObjects(false))
        if (ShapePtr e = object->sdk_shape())
            entities.push_back(std::move(e));
    if (entities.empty())
        return;
    ShapeList pieces;
    // Every member of each group and every path at once (no count): a group of a large imported
    // drawing is released in one step, not 199 members a press with the rest kept grouped.
    m_doc->breakUpShape(entities, pieces, 0);
    for (const ShapePtr& piece : pieces) {
        if (!piece)
            continue;
        copyMarkValues(*entities.front(), *piece, false);
        if (const QSharedPointer<InteractiveObject> object = objectOf(piece.get()))
            object->markDirtyAndRebuild(true);
    }
    if (ObjectListLink* dock = ObjectListLink::instance())
        dock->refresh();
}

void DocScene::stylingSelected(int clipType)
{
    if (!m_doc || clipType < kClipIntersect || clipType > kClipExcludeIntersection)
        return;
    const ObjectList sel = selectedObjects(false);
    if (sel.size() < 2)
        return;
    ShapePtr operand = sel.front()->sdk_shape();
    m_doc->startActionGroup();
    for (size_t i = 1; i < sel.size(); ++i) {
        ShapeList results;
        if (!operand
            || m_doc->styling(operand, sel[i]->sdk_shape(), static_cast<ClipType>(clipType), false, false, results)
                   != kErrSuccess)
            continue;
        for (const ShapePtr& result : results) {
            if (!result)
                continue;
            writeDefaultMarkValues(*m_doc, *result);
            if (auto polyline = std::dynamic_pointer_cast<PolylineEntity>(result))
                polyline->changeClosed(true);
            m_doc->notifyShapeChanged(ShapeList {result});
            operand = result;
        }
    }
    m_doc->finishActionGroup();
    if (ObjectListLink* dock = ObjectListLink::instance())
        dock->refresh();
}

ShapeList DocScene::fillableEntities(const ObjectList& objects)
{
    ShapeList list;
    for (const QSharedPointer<InteractiveObject>& object : objects) {
        const ShapePtr entity = object ? object->sdk_shape() : nullptr;
        if (!entity)
            continue;
        if (!isOutlineText(*entity) || !entity->supportFill())
            continue;
        entity->setFillPathDirty(true);
        list.push_back(entity);
    }
    return list;
}

void DocScene::contourSelected(float distance, bool, int, int joint, int sides)
{
    if (!m_doc)
        return;
    const ShapeList sources = fillableEntities(selectedObjects(false));
    if (sources.empty())
        return;
    const OffsetJointType type
        = joint == kJointRound || joint == kJointOblique ? static_cast<OffsetJointType>(joint) : kJointStraight;
    ShapeList results;
    WaitCursorGuard busy(10, true);
    {
        // Both sides are one command, so one undo step.
        DocSceneActionGroup group(this, ObjectList());
        // Each side's contours follow their sources in order, and take their marking values.
        for (const float offset : {(sides & 1) ? distance : 0.0f, (sides & 2) ? -distance : 0.0f}) {
            if (offset == 0.0f)
                continue;
            ShapeList out;
            m_doc->contourShape(sources, offset, true, type, out);
            for (size_t i = 0; i < out.size() && i < sources.size(); ++i)
                if (out[i] && sources[i])
                    copyMarkValues(*sources[i], *out[i], true);
            results.insert(results.end(), out.begin(), out.end());
        }
        // A contour is a new shape: it takes a name no shape holds, not its source's.
        ObjectNamer names(m_doc.get());
        for (const ShapePtr& shape : results)
            if (shape)
                names.nameCopy(*shape);
        if (!results.empty())
            m_doc->notifyShapeChanged(results);
    }
    if (ObjectListLink* dock = ObjectListLink::instance())
        dock->syncItems(0);
}

bool DocScene::selectedFillParam(FillParam& out) const
{
    for (const QSharedPointer<InteractiveObject>& object : selectedObjects(false)) {
        const ShapePtr entity = object->sdk_shape();
        if (entity && entity->supportFill()) {
            out = entity->getFillParam();
            return true;
        }
    }
    return false;
}

void DocScene::fillSelected(FillParam fill, bool keepIndependent)
{
    if (!m_doc)
        return;
    const ShapeList list = fillableEntities(selectedObjects(false));
    if (list.empty())
        return;
    // Filled as one, the shapes leave the document's list for a new group that carries the fill:
    // the rows follow the objects that left and came.
    changeFollowedByList([&] { m_doc->fillShape(list, fill, !keepIndependent); });
}

void DocScene::fillObjects(const QSharedPointer<InteractiveObject>& object, FillParam fill, bool keepIndependent)
{
    if (!m_doc || !object)
        return;
    const ShapeList list = fillableEntities(ObjectList {object});
    if (!list.empty())
        m_doc->fillShape(list, fill, !keepIndependent);
}

void DocScene::fillShapes(const QSharedPointer<InteractiveObject>& object, FillParam fill, bool keepIndependent)
{
    if (!m_doc || !object)
        return;
    const ShapePtr entity = object->sdk_shape();
    if (!entity)
        return;
    if (entity->supportFill())
        entity->setFillPathDirty(true);
    m_doc->fillShape(ShapeList {entity}, fill, !keepIndependent);
}

void DocScene::addPolylineFromPoints(const std::vector<PointF2d>& points, int lightId)
{
    if (!m_doc || points.empty())
        return;
    const QSharedPointer<InteractiveObject> object = createObjectForShapeType(kShapePolyline);
    if (!object)
        return;
    auto entity = std::make_shared<PolylineEntity>(Translate::shapeTypeName(kShapePolyline).toStdString());
    entity->changeMatrix(Matrix2dConcept<double>(1, 0, 0, 1, 0, 0));
    PathsConcept paths;
    PathConcept<PointF2d> path;
    path.points = points;
    paths.paths.push_back(std::move(path));
    entity->changePaths(paths);
    entity->changeClosed(false);
    object->sdk_setShape(entity);
    addObject(object, true);
    // The re-read made the object that is shown for the new entity.
    if (const QSharedPointer<InteractiveObject> shown = objectOf(entity.get())) {
        shown->setIntUserData("LightId", lightId, true);
        shown->markDirtyAndRebuild(true);
    }
}

// ---- Material test array -------------------------------------------------------------------------

QSizeF measureTextSize(const QString& text, double fontSize)
{
    // A text object of its own, never added: only its entity's extent is wanted.
    const auto probe = QSharedPointer<TextObject>::create(nullptr);
    const auto entity = std::dynamic_pointer_cast<TextEntity>(probe->sdk_shape());
    if (!entity)
        return QSizeF();
    TextObject::applyTextRecord(entity, defaultFontText(text, fontSize), QPointF(0.0, 0.0));
    const Rect2dConcept r = entity->getRange();
    if (!r.isValid())
        return QSizeF();
    return QSizeF(r.width(), r.height());
}

std::vector<int> DocScene::testSteps(int minimum, int maximum, int count)
{
    std::vector<int> steps;
    if (count <= 0)
        return steps;
    if (count == 1)
        return {maximum};
    const int step = (maximum - minimum) / (count - 1);
    steps.reserve(static_cast<size_t>(count));
    steps.push_back(minimum);
    for (int k = 1; k < count - 1; ++k)
        steps.push_back(minimum + k * step);
    steps.push_back(maximum);
    return steps;
}

FillParam DocScene::defaultTestFill()
{
    FillParam fill;
    if (DefaultParamMgr::getDefault<FillParam>(fill) == kErrSuccess)
        return fill;
    fill = FillParam();
    FillLayerParam& first = fill.layers[0];
    first.enable = true;
    first.type = 1;
    first.calculate = true;
    first.angle = 0.0;
    first.setSpace(0.03);
    fill.outlineEnable = false;
    fill.outlineFirst = false;
    DefaultParamMgr::setDefault<FillParam>(fill);
    return fill;
}

QPointF DocScene::moveToOriginTarget()
{
    const UiParam p = UiParam::get();
    return p.markType == 2 ? QPointF(p.fieldWidth / 2.0, 0.0) : QPointF(0.0, 0.0);
}

QSharedPointer<InteractiveObject> DocScene::addTextLabel(const QString& text, const QPointF& position,
                                                         const QString& name, int light, bool fill, int fontSize)
{
    if (!m_doc)
        return nullptr;
    const auto label = QSharedPointer<TextObject>::create(nullptr);
    const auto entity = std::dynamic_pointer_cast<TextEntity>(label->sdk_shape());
    if (!entity)
        return nullptr;
    TextObject::applyTextRecord(entity, defaultFontText(text, fontSize), position);
    addObject(label, true);
    // The document's re-read made the object that is shown; the marking values it was given on
    // the way in are the default pen's, so the light source is written after.
    QSharedPointer<InteractiveObject> shown = objectOf(entity.get());
    if (!shown) {
        syncFromDoc(ObjectList());
        shown = objectOf(entity.get());
    }
    if (!shown)
        return nullptr;
    shown->setIntUserData("LightId", light, true);
    shown->setSizeLocked(true);
    entity->changePenNo(0);
    if (!name.isEmpty())
        shown->setName(name);
    shown->markDirtyAndRebuild(true);
    if (fill)
        fillShapes(shown, defaultTestFill(), true);
    return shown;
}

QSharedPointer<InteractiveObject> DocScene::addCopyFitted(const ShapePtr& shape, const QString& name,
                                                          const QRectF& cell, int light, bool fill)
{
    if (!m_doc || !shape)
        return nullptr;
    const Rect2dConcept t = shape->getRange();
    if (!t.isValid())
        return nullptr;
    // A shape without width (or height) fits by its other side; a point keeps its size.
    double s = 1.0;
    if (t.width() > 0.0 && t.height() > 0.0)
        s = std::min(cell.width() / t.width(), cell.height() / t.height());
    else if (t.width() > 0.0)
        s = cell.width() / t.width();
    else if (t.height() > 0.0)
        s = cell.height() / t.height();
    if (!std::isfinite(s) || s <= 0.0)
        s = 1.0;

    const ShapeList copies = m_doc->copyShape(ShapeList {shape}, nullptr, PointF2d(0.0, 0.0), 1);
    if (copies.empty() || !copies.front())
        return nullptr;
    const ShapePtr copy = copies.front();
    QSharedPointer<InteractiveObject> object = objectOf(copy.get());
    if (!object) {
        // The scene's signals were blocked: read the document now.
        syncFromDoc(ObjectList());
        object = objectOf(copy.get());
    }
    if (!name.isEmpty())
        copy->changeName(name.toStdString());
    if (object) {
        object->setIntUserData("LightId", light, true);
        object->setSizeLocked(true);
        if (fill)
            fillObjects(object, defaultTestFill(), true);
    }
    const QPointF centre = cell.center();
    m_doc->translateTo(ShapeList {copy}, centre.x(), centre.y());
    m_doc->scale(ShapeList {copy}, s, s);
    if (object)
        object->markDirtyAndRebuild(true);
    return object;
}

QSharedPointer<InteractiveObject> DocScene::addTestRect(const QRectF& rect, const QString& name, int light, bool fill)
{
    if (!m_doc)
        return nullptr;
    const auto cell = QSharedPointer<RectObject>::create(nullptr);
    const auto entity = std::dynamic_pointer_cast<RectangleEntity>(cell->sdk_shape());
    if (!entity)
        return nullptr;
    applyRectParam(entity, DS_Rect(), rect.normalized());
    addObject(cell, true);
    QSharedPointer<InteractiveObject> shown = objectOf(entity.get());
    if (!shown) {
        syncFromDoc(ObjectList());
        shown = objectOf(entity.get());
    }
    if (!shown)
        return nullptr;
    if (!name.isEmpty())
        shown->setName(name);
    shown->setIntUserData("LightId", light, true);
    shown->setSizeLocked(true);
    shown->markDirtyAndRebuild(true);
    if (fill)
        fillObjects(shown, defaultTestFill(), true);
    return shown;
}

void DocScene::createParameterTestArray(const MaterialTestParam& param, int shapeKind, const QSize& spacing)
{
    Q_UNUSED(shapeKind) // the grid always copies the selected shape
    if (!m_doc)
        return;
    const int columns = param.colCount; // power columns
    const int rows = param.rowCount; // speed rows
    if (columns <= 0 || rows <= 0)
        return;
    const ObjectList sel = selectedObjects(false);
    if (sel.empty() || !sel.front()->sdk_shape()) {
        CMessageBox::show(nullptr, tr("请选择一个需要打印的测试图形!"), tr("Prompt"), CMessageBox::Ok);
        return;
    }
    const ShapePtr chosen = sel.front()->sdk_shape();
    const int light = param.redLight ? 1 : 0;
    const bool fill = param.fillTexts;
    const int rowGap = spacing.width();
    const int colGap = spacing.height();

    WaitCursorGuard busy(10, true);
    {
        // The working copy is made inside the group, so that one undo takes everything back and
        // no copy is left to be marked.
        DocSceneActionGroup group(this, ObjectList());
        const ShapeList work = m_doc->copyShape(ShapeList {chosen}, nullptr, 1);
        if (work.empty() || !work.front())
            return;
        const ShapePtr workCopy = work.front();
        workCopy->changeName(kTestWorkCopyName);
        const Variant& data = workCopy->getUserData();
        int power0 = 50;
        double speed0 = 1000.0;
        int light0 = 0;
        if (data.get("Power", power0) != 0)
            power0 = 50;
        if (data.get("Speed", speed0) != 0)
            speed0 = 1000.0;
        if (data.get("LightId", light0) != 0)
            light0 = 0;
        const auto markLabel = [power0, speed0, light0](const QSharedPointer<InteractiveObject>& label) {
            if (!label)
                return;
            label->setIntUserData("Power", power0, true);
            label->setFloatUserData("Speed", static_cast<float>(speed0), true);
            label->setIntUserData("LightId", light0, true);
        };

        removeSelectedObjects();

        const Rect2dConcept t = workCopy->getRange();
        const double tw0 = t.isValid() ? t.width() : 0.0;
        const double th0 = t.isValid() ? t.height() : 0.0;
        const int rowPitch = static_cast<int>(th0 + rowGap);
        const int colPitch = static_cast<int>(tw0 + colGap);
        const std::vector<int> speeds = testSteps(param.colMin, param.colMax, rows);
        const std::vector<int> powers = testSteps(param.rowMin, param.rowMax, columns);
        const int titleFont = clampInt((rowPitch * rows) / 8, 2, 16);
        const double speedFactor = workCopy->type() == kShapeText ? 0.9 : 0.6;
        const int speedFont = clampInt(static_cast<int>(th0 * speedFactor), 2, 18);
        const int powerFont = clampInt(static_cast<int>(tw0 / 3.0), 2, 16);

        // The speed title stands upright left of the rows.
        const QSharedPointer<InteractiveObject> speedTitle = addTextLabel(
            QStringLiteral("speed mm/s"), QPointF(0.0, (rowPitch * rows) / 2), QString(), light, fill, titleFont);
        markLabel(speedTitle);
        rotateSelectionTo(90.0f);
        const int titleWidth = speedTitle ? static_cast<int>(speedTitle->sceneRect().width()) + 1 : 1;

        // Row k is a band of the shape's height; rows grow upward.
        const int bandHeight = rowPitch - rowGap;
        const auto bandBottom = [&](int k) { return rowPitch / 2 + k * rowPitch - (rowPitch - rowGap) / 2; };

        const QSizeF m1 = measureTextSize(QString::number(speeds.back()), speedFont);
        for (int k = 0; k < rows; ++k) {
            const QPointF at(m1.width() * 0.5 + titleWidth, bandBottom(k) + bandHeight / 2.0);
            markLabel(
                addTextLabel(QString::number(speeds[static_cast<size_t>(k)]), at, QString(), light, fill, speedFont));
        }

        const int x0 = static_cast<int>(m1.width() + 3 + titleWidth);
        const int columnWidth = colPitch - colGap;
        const auto columnLeft = [&](int j) { return x0 + j * colPitch; };

        const QSizeF m2 = measureTextSize(QString::number(powers.back()), powerFont);
        for (int j = 0; j < columns; ++j) {
            const QPointF at(columnLeft(j) + columnWidth / 2.0, -(m2.height() * 0.5 + 1.0));
            markLabel(
                addTextLabel(QString::number(powers[static_cast<size_t>(j)]), at, QString(), light, fill, powerFont));
        }
        const QPointF powerTitleAt(x0 + (colPitch * columns - colGap) / 2,
                                   static_cast<int>(-(m2.height() + 3.0)) - m2.height() * 0.5);
        markLabel(addTextLabel(QStringLiteral("power %"), powerTitleAt, QString(), light, fill, powerFont));

        // The cells: never filled, whatever the labels do.
        for (int j = 0; j < columns; ++j) {
            for (int k = 0; k < rows; ++k) {
                const QRectF cell(columnLeft(j), bandBottom(k), columnWidth, bandHeight);
                const QSharedPointer<InteractiveObject> object
                    = addCopyFitted(workCopy, QStringLiteral("var%1_%2").arg(j).arg(k), cell, light, false);
                if (!object)
                    continue;
                object->setIntUserData("Power", powers[static_cast<size_t>(j)], true);
                object->setFloatUserData("Speed", static_cast<float>(speeds[static_cast<size_t>(k)]), true);
            }
        }

        m_doc->delShape(std::string(kTestWorkCopyName));
        m_doc->selectShape(m_doc->getShapeList());
        // The objects of every shape must be there for the move of the selection.
        syncFromDoc(ObjectList());
        AppShell* shell = AppShell::instance();
        if (shell && CurrentDocScene::instance()->current().data() == this)
            shell->runMainAct(MainActionId::MoveToOrigin);
        else
            moveSelectionTo(moveToOriginTarget());
    }
    // Only a built array makes the next Mark a material test.
    m_parameterTestArray = true;
    m_parameterTestBuilt = true;
    if (ObjectListLink* dock = ObjectListLink::instance())
        dock->syncItems(0);
}

void DocScene::followParameterTestArray()
{
    if (!m_parameterTestBuilt || !m_doc)
        return;
    const std::string firstCell = QStringLiteral("var%1_%2").arg(0).arg(0).toStdString();
    const ShapeList shapes = m_doc->getShapeList();
    m_parameterTestArray
        = std::any_of(shapes.begin(), shapes.end(), [&](const ShapePtr& s) { return s && s->getName() == firstCell; });
}

// ---- Clipboard -----------------------------------------------------------------------------------

void DocScene::setPasteOffset(float dx, float dy)
{
    clipboard().offset = QPointF(dx, dy);
}

QPointF DocScene::pasteOffset()
{
    return clipboard().offset;
}

bool DocScene::canPaste()
{
    return !clipboard().shapes.empty();
}

void DocScene::clearClipboard()
{
    clipboard().shapes.clear();
    clipboard().holder.reset();
}

void DocScene::copySelection()
{
    WaitCursorGuard busy(10, true);
    const ObjectList sel = selectedObjects(false);
    Clipboard& board = clipboard();
    board.shapes.clear();
    board.holder.reset();
    ShapeList shapes;
    for (const QSharedPointer<InteractiveObject>& object : sel)
        if (ShapePtr e = object->sdk_shape())
            shapes.push_back(std::move(e));
    if (m_doc && !shapes.empty()) {
        // Copies taken now, with their sources, into the clipboard's own document.
        board.holder = std::make_shared<ZurDoc>();
        board.holder->setUndoLimit(0);
        board.shapes = m_doc->copyShape(shapes, board.holder, 0);
        if (board.shapes.empty())
            board.holder.reset();
    }
    bool ok = false;
    const QRectF r = boundingRectOf(sel, &ok);
    if (ok)
        board.centre = r.center();
}

void DocScene::cutSelection()
{
    if (!m_doc)
        return;
    copySelection();
    const ShapeList shapes = selectedShapes();
    if (shapes.empty())
        return;
    changeFollowedByList([&] { m_doc->delShape(shapes); });
}

void DocScene::paste(const QPointF* target, int count)
{
    Clipboard& board = clipboard();
    if (!m_doc || board.shapes.empty())
        return;
    WaitCursorGuard busy(10, true);
    QPointF at;
    if (target) {
        at = QPointF(target->x(), target->y() + 20.0);
    } else {
        board.centre += board.offset;
        at = board.centre;
    }
    const ShapeList copies = m_doc->copyShape(board.shapes, nullptr, PointF2d(at.x(), at.y()), count);
    if (copies.empty()) {
        // Pictures the document could not save are not pasted, and the user is told why.
        if (m_doc->picturesFit(board.shapes) == kErrMemoryNotEnough)
            CMessageBox::show(nullptr, documentAllowance::picturesRefusedText(m_doc->picturesCostBytes()),
                              CMessageBox::titleTip(), CMessageBox::Ok);
        return;
    }
    // A copy beside its source, or beside another shape of its name, is named anew.
    ObjectNamer(m_doc.get()).namePasted(copies);
    m_doc->selectShape(copies);
    if (ObjectListLink* dock = ObjectListLink::instance())
        dock->syncItems(1);
}

// ---- Flags ---------------------------------------------------------------------------------------

void DocScene::setObjectFlag(const ObjectList& list, const char* key, bool value, int listUpdate)
{
    if (!m_doc || list.empty())
        return;
    WaitCursorGuard busy(10, listUpdate != 0 && list.size() > 100);
    ShapeList entities;
    {
        DocSceneActionGroup group(this, list);
        for (const QSharedPointer<InteractiveObject>& object : list) {
            if (!object)
                continue;
            object->setBoolUserData(key, value, true);
            if (ShapePtr e = object->sdk_shape())
                entities.push_back(std::move(e));
        }
        // The flags are saved with the document: it must know it changed.
        if (!entities.empty())
            m_doc->notifyShapeChanged(entities);
    }
    if (listUpdate != 0)
        if (ObjectListLink* dock = ObjectListLink::instance())
            dock->updateItems(listUpdate, 1);
}

void DocScene::lockObjects(ObjectList list)
{
    setObjectFlag(list, "Lock", true, 4);
}

void DocScene::unlockObjects(ObjectList list)
{
    setObjectFlag(list, "Lock", false, 4);
}

void DocScene::unlockAll()
{
    unlockObjects(objects());
}

void DocScene::setSelectedVisible(bool visible)
{
    setObjectFlag(selectedObjects(false), "Visible", visible, 2);
}

void DocScene::lockSizeObjects(ObjectList list)
{
    setObjectFlag(list, "WHLock", true, 0);
}

void DocScene::unlockSizeObjects(ObjectList list)
{
    setObjectFlag(list, "WHLock", false, 0);
}

void DocScene::setSelectedSizeLocked(bool locked)
{
    const ObjectList sel = selectedObjects(false);
    if (sel.empty())
        return;
    if (locked)
        lockSizeObjects(sel);
    else
        unlockSizeObjects(sel);
}

// ---- Queries -------------------------------------------------------------------------------------

ObjectList DocScene::variableObjects() const
{
    ObjectList out;
    for (const QSharedPointer<InteractiveObject>& object : objectList()) {
        if (!object)
            continue;
        const auto readable = std::dynamic_pointer_cast<ReadableEntity>(object->sdk_shape());
        if (readable && readable->hasVariableContent())
            out.push_back(object);
    }
    return out;
}

bool DocScene::hasSelectedReadable() const
{
    return selectionKinds().readable;
}

bool DocScene::hasSelectedRealShape() const
{
    return selectionKinds().real;
}

bool DocScene::hasSelectedText() const
{
    return selectionKinds().text;
}

// ---- Marking values ------------------------------------------------------------------------------

int DocScene::selectedMarkParam(int kind, int def) const
{
    if (!m_doc)
        return 0;
    const ObjectList sel = selectedObjects(false);
    if (sel.empty())
        return 0;
    const QSharedPointer<InteractiveObject>& first = sel.front();
    if (isIntKind(kind)) {
        int value = def;
        first->getUserDataInt(DocScene::markValueKey(kind), &value, def);
        return value;
    }
    if (kind == 6) {
        if (const auto image = std::dynamic_pointer_cast<ImageEntity>(first->sdk_shape()))
            return image->getMarkPointTime();
    }
    return 0;
}

float DocScene::selectedMarkParamF(int kind, float def) const
{
    if (!m_doc)
        return 0;
    const ObjectList sel = selectedObjects(false);
    if (sel.empty() || !isFloatKind(kind))
        return 0;
    float value = def;
    sel.front()->floatUserData(DocScene::markValueKey(kind), &value, def);
    return value;
}

void DocScene::setSelectedMarkParam(int kind, int value)
{
    if (!isIntKind(kind))
        return; // the mark point time of pictures is written by the picture object
    const ObjectList sel = selectedObjects(false);
    for (const QSharedPointer<InteractiveObject>& object : sel)
        object->setIntUserData(DocScene::markValueKey(kind), value, true);
    if (kind == 4) {
        // Another light source draws in another colour.
        for (const QSharedPointer<InteractiveObject>& object : sel)
            object->markDirtyAndRebuild(true);
    }
}

void DocScene::setSelectedMarkParamF(int kind, float value)
{
    if (!isFloatKind(kind))
        return;
    for (const QSharedPointer<InteractiveObject>& object : selectedObjects(false))
        object->setFloatUserData(DocScene::markValueKey(kind), value, true);
}

int DocScene::selectedPen() const
{
    if (!m_doc)
        return -1;
    // While the list shows every shape, its kept selection names the first selected shape
    // without a walk over the document.
    if (showsEveryShape()) {
        const QSharedPointer<InteractiveObject> first = firstSelectedObject();
        const ShapePtr entity = first ? first->sdk_shape() : nullptr;
        return entity ? entity->getPenNo() : -1;
    }
    const ShapePtr first = m_doc->firstSelectedShape();
    return first ? first->getPenNo() : -1;
}

void DocScene::setSelectedPen(int pen)
{
    if (!m_doc)
        return;
    const ObjectList sel = selectedObjects(false);
    if (sel.empty())
        return;
    m_doc->setPenId(m_doc->getSelectedShapes(), pen);
    for (const QSharedPointer<InteractiveObject>& object : sel)
        object->markDirtyAndRebuild(true);
}

void DocScene::selectByPen(int pen)
{
    for (const QSharedPointer<InteractiveObject>& object : objectList()) {
        if (!object)
            continue;
        if (const ShapePtr e = object->sdk_shape())
            object->setSelected(e->getPenNo() == pen);
    }
    updateSelectionBox();
}

int DocScene::objectMarkParam(const QSharedPointer<InteractiveObject>& object, int kind) const
{
    if (!object || !isIntKind(kind))
        return 0;
    int value = 0;
    object->getUserDataInt(DocScene::markValueKey(kind), &value, 0);
    return value;
}

void DocScene::setObjectMarkParamF(const QSharedPointer<InteractiveObject>& object, int kind, float value)
{
    if (!m_doc || !object || !isFloatKind(kind))
        return;
    object->setFloatUserData(DocScene::markValueKey(kind), value, true);
}

// ---- Guards --------------------------------------------------------------------------------------

DocSceneUpdateGuard::DocSceneUpdateGuard(DocScene* scene, ObjectList edited)
    : m_scene(scene)
    , m_edited(std::move(edited))
{
    if (m_scene)
        m_wasBlocked = m_scene->blockSignals(true);
}

DocSceneUpdateGuard::~DocSceneUpdateGuard()
{
    if (!m_scene)
        return;
    m_scene->blockSignals(m_wasBlocked);
    m_scene->syncFromDoc(m_edited);
}

DocSceneActionGroup::DocSceneActionGroup(DocScene* scene, ObjectList edited)
    : m_scene(scene)
    , m_edited(std::move(edited))
{
    begin();
}

DocSceneActionGroup::DocSceneActionGroup(DocSceneHandle scene, ObjectList edited)
    : m_handle(std::move(scene))
    , m_scene(m_handle.data())
    , m_edited(std::move(edited))
{
    begin();
}

void DocSceneActionGroup::begin()
{
    if (!m_scene)
        return;
    m_wasBlocked = m_scene->blockSignals(true);
    if (const ZurDocPtr doc = m_scene->doc())
        doc->startActionGroup();
}

DocSceneActionGroup::~DocSceneActionGroup()
{
    if (!m_scene)
        return;
    if (const ZurDocPtr doc = m_scene->doc())
        doc->finishActionGroup();
    m_scene->blockSignals(m_wasBlocked);
    m_scene->syncFromDoc(m_edited);
}

const char* DocScene::markValueKey(int kind)
{
    switch (kind) {
    case 1:
        return "Speed";
    case 2:
        return "Power";
    case 3:
        return "Times";
    case 4:
        return "LightId";
    case 5:
        return "SpeedPer";
    case 7:
        return "Frequency";
    default:
        return nullptr;
    }
}
