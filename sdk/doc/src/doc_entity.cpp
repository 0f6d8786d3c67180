#include "doc_impl.h"

#include "shape/GroupEntity.h"
#include "shape/ShapeEntity.h"
#include "shape/ShapeMgr.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <unordered_set>

using sdk::detail::DocRecord;
using sdk::detail::DocStep;
using sdk::detail::PendingNotice;
using sdk::detail::PlacedShapes;

namespace {

std::atomic<DocEntity::Announcer*> s_announcer {nullptr};

const char* const kDefaultStepName = "Edit";

// Up to this many shapes put back at once go in one by one (each moves the list behind it by a
// place); more are merged into a new list in one pass.
constexpr size_t kInsertInPlace = 16;

} // namespace

// ---------------------------------------------------------------------------------------------
// Announcer and call scope

void DocEntity::setAnnouncer(Announcer* announcer)
{
    s_announcer.store(announcer);
}

DocEntity::Announcer* DocEntity::announcer()
{
    return s_announcer.load();
}

DocEntity::EditScope::EditScope(const DocEntity& doc, const char* stepName)
    : m_doc(const_cast<DocEntity&>(doc))
{
    Impl& d = *m_doc.d;
    d.mutex.lock();
    if (++d.callDepth == 1)
        d.callName = stepName;
}

DocEntity::EditScope::~EditScope()
{
    Impl& d = *m_doc.d;
    if (--d.callDepth > 0) {
        d.mutex.unlock();
        return;
    }
    if (d.groupDepth == 0)
        m_doc.commitOpenStep();
    m_doc.closeJournalEntry();
    d.callName = nullptr;
    PendingNotice notice = std::move(d.pending);
    d.pending = PendingNotice();
    d.mutex.unlock();

    // Delivered outside the lock, so that a receiver may call back into the document (or another
    // thread may use it) while the receiver runs.
    Announcer* a = s_announcer.load();
    if (!a || !notice.any())
        return;
    std::shared_ptr<DocEntity> self = m_doc.weak_from_this().lock();
    if (!self)
        return; // a document nobody shares (being built or read) has no audience
    if (notice.structure)
        a->docShapeChanged(self, ShapeList());
    else if (!notice.shapes.empty())
        a->docShapesHandedOver(self, std::move(notice.shapes));
    if (notice.selection)
        a->selectedShapeChanged(self);
}

// ---------------------------------------------------------------------------------------------
// Construction

DocEntity::DocEntity()
    : d(std::make_unique<Impl>())
{
}

DocEntity::~DocEntity()
{
    for (const ShapePtr& s : d->shapes) {
        if (s && s->owner() == this)
            s->setOwner(nullptr, nullptr);
        attachReaders(s, false);
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

ShapeList DocEntity::getShapeList() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    const std::vector<ShapePtr>& all = d->shapes;
    ShapeList out;
    out.reserve(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        if (i + sdk::detail::kPrefetchAhead < all.size())
            utils::prefetchCounts(all[i + sdk::detail::kPrefetchAhead]);
        out.push_back(all[i]);
    }
    return out;
}

ShapeList DocEntity::getSelectedShapes() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    ShapeList out;
    for (const ShapePtr& s : d->shapes)
        if (s->isSelected())
            out.push_back(s);
    return out;
}

ShapePtr DocEntity::firstSelectedShape() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    for (const ShapePtr& s : d->shapes)
        if (s->isSelected())
            return s;
    return nullptr;
}

size_t DocEntity::shapeCount() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->shapes.size();
}

ShapePtr DocEntity::shapeAt(size_t index) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return index < d->shapes.size() ? d->shapes[index] : nullptr;
}

ShapeList DocEntity::documentShapes(const ShapeList& shapes) const
{
    ShapeList store;
    if (&documentShapes(shapes, store) != &store)
        return shapes;
    return store;
}

const ShapeList& DocEntity::documentShapes(const ShapeList& shapes, ShapeList& store) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // The whole list in its order (an edit of everything): no look-up per shape.
    if (shapes.size() == d->shapes.size() && std::equal(shapes.begin(), shapes.end(), d->shapes.begin()))
        return shapes;
    store.clear();
    store.reserve(shapes.size());
    // Duplicates are told by a pass number kept in the index: no set of every shape per call.
    const uint64_t pass = ++d->seenPass;
    for (const ShapePtr& s : shapes) {
        if (!s)
            continue;
        auto it = d->entries.find(s.get());
        if (it != d->entries.end() && it->second.seen != pass) {
            it->second.seen = pass;
            store.push_back(s);
        }
    }
    return store;
}

int64_t DocEntity::indexOfShape(const ShapeEntity* shape) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    auto it = shape ? d->entries.find(shape) : d->entries.end();
    return it == d->entries.end() ? -1 : static_cast<int64_t>(d->positionOf(shape, it->second));
}

// ---------------------------------------------------------------------------------------------
// Primitive changes of the list (no recording)

void DocEntity::reindexFrom(size_t first)
{
    d->shifted(first, 0);
    d->reindexAll();
}

void DocEntity::applyInsert(const PlacedShapes& placed)
{
    if (placed.empty())
        return;
    std::vector<ShapePtr>& list = d->shapes;
    const size_t n = list.size();
    bool append = true;
    for (size_t i = 0; i < placed.size(); ++i)
        append = append && placed[i].first == n + i;
    if (append) {
        for (const auto& p : placed) {
            d->entries[p.second.get()].index = list.size();
            list.push_back(p.second);
            d->kept.push_back(0);
        }
    } else if (placed.size() <= kInsertInPlace) {
        // A few shapes put back (an undone removal): each goes in where it stands, the list behind
        // it moving by a place; a merge into a new list would copy every shape's pointer.
        for (const auto& p : placed) {
            const size_t at = std::min(p.first, list.size());
            d->entries[p.second.get()].index = at;
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), p.second);
            d->kept.insert(d->kept.begin() + static_cast<std::ptrdiff_t>(at), 0);
        }
        d->shifted(std::min(placed.front().first, n), placed.size());
    } else {
        std::vector<ShapePtr> merged;
        std::vector<uint64_t> mergedKept;
        merged.reserve(n + placed.size());
        mergedKept.reserve(n + placed.size());
        size_t j = 0, k = 0;
        while (merged.size() < n + placed.size()) {
            if (j < placed.size() && (placed[j].first <= merged.size() || k >= n)) {
                d->entries[placed[j].second.get()].index = merged.size();
                merged.push_back(placed[j++].second);
                mergedKept.push_back(0);
            } else {
                mergedKept.push_back(d->kept[k]);
                merged.push_back(list[k++]);
            }
        }
        list.swap(merged);
        d->kept.swap(mergedKept);
        d->shifted(std::min(placed.front().first, n), placed.size());
    }
    for (const auto& p : placed) {
        noteShape(p.second, false);
        p.second->setOwner(this, &d->turns);
        attachReaders(p.second, true);
        *d->keptOf(p.second.get()) = p.second->revision();
        if (p.second->isSelected())
            d->pending.selection = true;
    }
}

void DocEntity::applyRemove(const PlacedShapes& placed)
{
    if (placed.empty())
        return;
    // Positions come from the index, not from the record: the record says which entities.
    std::vector<size_t> at;
    at.reserve(placed.size());
    for (const auto& p : placed) {
        auto it = d->entries.find(p.second.get());
        if (it == d->entries.end())
            continue;
        at.push_back(d->positionOf(p.second.get(), it->second));
    }
    for (const auto& p : placed) {
        auto it = d->entries.find(p.second.get());
        if (it == d->entries.end())
            continue;
        d->entries.erase(it);
        noteShape(p.second, false);
        if (p.second->owner() == this)
            p.second->setOwner(nullptr, nullptr);
        attachReaders(p.second, false);
        if (p.second->isSelected())
            d->pending.selection = true;
    }
    if (at.empty())
        return;
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    std::vector<ShapePtr>& list = d->shapes;
    const size_t first = at.front();
    size_t w = first;
    size_t next = 0;
    for (size_t r = first; r < list.size(); ++r) {
        if (next < at.size() && at[next] == r) {
            ++next;
            continue;
        }
        d->kept[w] = d->kept[r];
        list[w++] = std::move(list[r]);
    }
    list.resize(w);
    d->kept.resize(w);
    d->shifted(first, at.size());
}

void DocEntity::applyOrder(const std::vector<ShapePtr>& order)
{
    noteAllShapes();
    // The kept revisions follow their shapes.
    std::vector<uint64_t> kept;
    kept.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        size_t at = i;
        const uint64_t* k = d->keptOf(order[i].get(), at);
        kept.push_back(k ? *k : 0);
    }
    d->shapes = order;
    d->kept.swap(kept);
    reindexFrom(0);
}

namespace {

ShapeList liveMembers(const std::vector<DocEntity::Snapshot::Member>& members)
{
    ShapeList live;
    live.reserve(members.size());
    for (const DocEntity::Snapshot::Member& m : members)
        live.push_back(m.live);
    return live;
}

// Gives `shape` the content of `copy` (the same class); a group gets the recorded member objects
// back, each with the content of its copy among copy's members.
void restoreContent(ShapeEntity& shape, const ShapeEntity& copy,
                    const std::vector<DocEntity::Snapshot::Member>& members)
{
    auto* group = dynamic_cast<GroupEntity*>(&shape);
    const ShapeList copies = copy.getSubShapeList();
    if (!group || copies.size() != members.size()) {
        shape.assign(copy); // keeps the shape's address, uuid, owner and selection
        return;
    }
    // Emptied first, so that the assignment copies into none of the members the group holds now:
    // those may be recorded elsewhere in the tree with other content.
    group->changeSubShapeList(ShapeList());
    group->assign(copy);
    for (size_t i = 0; i < members.size(); ++i)
        restoreContent(*members[i].live, *copies[i], members[i].members);
    group->changeSubShapeList(liveMembers(members));
}

std::vector<DocEntity::Snapshot::Member> memberTree(const ShapeEntity& shape)
{
    std::vector<DocEntity::Snapshot::Member> out;
    for (const ShapePtr& m : shape.getSubShapeList())
        out.push_back({m, memberTree(*m)});
    return out;
}

} // namespace

void DocEntity::applyContent(const ShapePtr& entity, const Snapshot& snapshot)
{
    noteShape(entity, false);
    attachReaders(entity, false); // members a group drops must not keep the link
    restoreContent(*entity, *snapshot.content, snapshot.members);
    attachReaders(entity, true);
    if (uint64_t* kept = d->keptOf(entity.get()))
        *kept = entity->revision();
}

// ---------------------------------------------------------------------------------------------
// Recorded changes (for the operations of this class and of derived documents)

namespace {

// Releases the shapes of a step's placement changes before the step goes: a move of everything
// names every shape, and its list is released with the shapes ahead asked for.
void releasePlacements(DocStep& step)
{
    for (DocRecord& r : step.records)
        if (r.kind == DocRecord::Matrix)
            utils::releaseAll(r.shapes);
}

} // namespace

void DocEntity::addRecord(DocRecord&& record)
{
    // Steps that were undone no longer apply once anything else changes.
    if (!d->redo.empty())
        ++d->releases;
    for (DocStep& step : d->redo)
        releasePlacements(step);
    d->redo.clear();
    if (d->open.records.empty() && d->open.name.empty())
        d->open.name = d->callName ? d->callName : kDefaultStepName;
    d->open.records.push_back(std::move(record));
}

void DocEntity::insertShapesAt(const PlacedShapes& placed)
{
    if (placed.empty())
        return;
    // Memory running out half-way takes the shapes out again: the document stays as it was.
    try {
        applyInsert(placed);
        DocRecord r;
        r.kind = DocRecord::Insert;
        r.placed = placed;
        addRecord(std::move(r));
    } catch (const std::bad_alloc&) {
        applyRemove(placed);
        throw;
    }
}

void DocEntity::removeDocumentShapes(const ShapeList& shapes)
{
    PlacedShapes placed;
    for (const ShapePtr& s : documentShapes(shapes))
        placed.emplace_back(d->positionOf(s.get(), d->entries[s.get()]), s);
    if (placed.empty())
        return;
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    applyRemove(placed);
    DocRecord r;
    r.kind = DocRecord::Remove;
    r.placed = std::move(placed);
    addRecord(std::move(r));
}

DocEntity::Snapshot DocEntity::snapshotOf(const ShapeEntity& shape)
{
    return {shape.clone(true), memberTree(shape)};
}

void DocEntity::recordContentChange(const ShapePtr& shape, Snapshot before)
{
    if (!shape || !before.content)
        return;
    DocRecord r;
    r.kind = DocRecord::Content;
    r.entity = shape;
    r.before = std::move(before);
    r.after = snapshotOf(*shape);
    noteShape(shape, false);
    attachReaders(shape, true); // a group may have taken new members
    if (uint64_t* kept = d->keptOf(shape.get()))
        *kept = shape->revision();
    addRecord(std::move(r));
}

void DocEntity::announceShapes(const ShapeList& shapes)
{
    PendingNotice& p = d->pending;
    for (; p.namedUpTo < p.shapes.size(); ++p.namedUpTo)
        p.named.insert(p.shapes[p.namedUpTo].get());
    for (const ShapePtr& s : shapes) {
        if (s && p.named.insert(s.get()).second) {
            p.shapes.push_back(s);
            ++p.namedUpTo;
            noteShape(s, false);
        }
    }
}

void DocEntity::announceDocumentShapes(ShapeList&& shapes)
{
    PendingNotice& p = d->pending;
    if (!p.shapes.empty())
        return announceShapes(shapes);
    // Each once already: the set of their addresses waits until another list joins them.
    p.shapes = std::move(shapes);
    p.namedUpTo = 0;
    // More than the journal names for one call: noted as touching all at once, not after as many
    // entries made and dropped.
    if (p.shapes.size() > d->namedPerCall()) {
        noteAllShapes();
        return;
    }
    for (const ShapePtr& s : p.shapes)
        noteShape(s, false);
}

size_t DocEntity::turnSelection(const ShapeList& shapes, bool selected, bool exclusive)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    bool turned = false;
    const auto turn = [&](const ShapePtr& s, bool on) {
        if (s->isSelected() == on)
            return;
        s->setSelected(on);
        noteShape(s, true);
        turned = true;
    };
    size_t found = 0;
    if (shapes.size() == d->shapes.size() && std::equal(shapes.begin(), shapes.end(), d->shapes.begin())) {
        // The whole document in its order (select-all): no look-up per shape.
        return turnEverySelection(selected);
    } else {
        const ShapeList mine = documentShapes(shapes);
        found = mine.size();
        if (found == 0 && !shapes.empty())
            return 0;
        if (exclusive) {
            // documentShapes marked the listed shapes with its pass.
            const uint64_t listed = d->seenPass;
            for (const ShapePtr& s : d->shapes) {
                if (!s->isSelected())
                    continue;
                const auto it = d->entries.find(s.get());
                if (it == d->entries.end() || it->second.seen != listed)
                    turn(s, false);
            }
        }
        for (const ShapePtr& s : mine)
            turn(s, selected);
    }
    if (turned)
        announceSelection();
    return found;
}

size_t DocEntity::turnEverySelection(bool selected)
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Impl& i = *d;
    bool turned = false;
    // A select-all past the names of one call is told as a turn of every flag at once, not with
    // a name for each of the first many thousand it turns: its readers know every shape is
    // selected without them, and others read every flag again as they would for that many.
    size_t named = 0;
    // The shapes lie scattered in memory: the flags ahead are asked for while this one turns,
    // and the turns are counted once at the end.
    constexpr size_t kAhead = 16;
    ShapeEntity::SelectionBatch batch;
    const size_t count = i.shapes.size();
    for (size_t at = 0; at < count; ++at) {
        if (at + kAhead < count)
            ShapeEntity::SelectionBatch::ahead(*i.shapes[at + kAhead]);
        const ShapePtr& s = i.shapes[at];
        if (!batch.turn(*s, selected))
            continue;
        turned = true;
        if (!selected || named < Impl::kNamedPerCall) {
            noteShape(s, true);
            ++named;
        } else if (named == Impl::kNamedPerCall) {
            i.callNoted = true;
            i.unnamedSelectionUpTo = i.runningChange();
            ++named;
        }
    }
    batch.finish();
    if (turned)
        announceSelection();
    if (selected) {
        // The change this call counts is known when it ends (closeJournalEntry).
        i.everySelectedTurns = ShapeEntity::selectionTurns();
        i.everySelectedPending = true;
        i.everySelectedCount = i.shapes.size();
    }
    return i.shapes.size();
}

bool DocEntity::isEverySelected() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    const Impl& i = *d;
    // Whatever changed the list or any flag since (in this document or elsewhere) counted a
    // change or a turn.
    return !i.everySelectedPending && i.everySelectedTurns == ShapeEntity::selectionTurns()
           && i.everySelectedChange == i.changes && i.everySelectedCount == i.shapes.size();
}

// ---------------------------------------------------------------------------------------------
// Change journal

void DocEntity::noteShape(const ShapePtr& shape, bool selectionOnly)
{
    Impl& i = *d;
    i.callNoted = true;
    const uint64_t change = i.runningChange();
    if (!shape || i.unnamedUpTo == change)
        return;
    if (selectionOnly) {
        if (i.unnamedSelectionUpTo == change)
            return;
        if (++i.callSelectionNotes > i.namedPerCall()) {
            i.unnamedSelectionUpTo = change;
            return;
        }
    } else if (++i.callShapeNotes > i.namedPerCall()) {
        noteAllShapes();
        return;
    }
    if (i.journal.size() >= Impl::kJournalLimit) {
        // The older half goes; whoever has not read that far reads everything.
        const uint64_t cut = i.journal[i.journal.size() / 2].change;
        const auto keep = std::find_if(i.journal.begin(), i.journal.end(),
                                       [cut](const Impl::JournalEntry& e) { return e.change > cut; });
        i.journal.erase(i.journal.begin(), keep);
        i.unnamedUpTo = std::max(i.unnamedUpTo, cut);
        i.unnamedSelectionUpTo = std::max(i.unnamedSelectionUpTo, cut);
        if (i.unnamedUpTo == change)
            return;
    }
    i.journal.push_back({change, selectionOnly, shape});
}

void DocEntity::noteAllShapes()
{
    Impl& i = *d;
    i.callNoted = true;
    i.unnamedUpTo = i.unnamedSelectionUpTo = i.runningChange();
    i.journal.clear();
}

void DocEntity::closeJournalEntry()
{
    Impl& i = *d;
    // A structure or a selection announced without its shapes: every shape or flag may have changed.
    if (i.pending.structure && i.callShapeNotes == 0 && i.unnamedUpTo != i.runningChange())
        noteAllShapes();
    if (i.pending.selection && i.callShapeNotes == 0 && i.callSelectionNotes == 0) {
        i.callNoted = true;
        i.unnamedSelectionUpTo = i.runningChange();
    }
    if (i.callNoted)
        ++i.changes;
    if (i.everySelectedPending) {
        i.everySelectedChange = i.changes;
        i.everySelectedPending = false;
    }
    i.callNoted = false;
    i.callShapeNotes = 0;
    i.callSelectionNotes = 0;
}

uint64_t DocEntity::changeCount() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->changes;
}

DocEntity::Changes DocEntity::changesSince(uint64_t count) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    Changes out;
    out.allShapes = count < d->unnamedUpTo;
    out.allSelection = out.allShapes || count < d->unnamedSelectionUpTo;
    if (out.allShapes)
        return out;
    for (auto it = d->journal.rbegin(); it != d->journal.rend() && it->change > count; ++it) {
        if (it->selectionOnly && out.allSelection)
            continue;
        if (ShapePtr s = it->shape.lock())
            (it->selectionOnly ? out.selection : out.shapes).push_back(std::move(s));
    }
    return out;
}

void DocEntity::announceStructure()
{
    d->pending.structure = true;
}

void DocEntity::announceSelection()
{
    d->pending.selection = true;
}

void DocEntity::markModified()
{
    d->modified = true;
}

void DocEntity::setFilePath(const utils::path& path)
{
    EditScope scope(*this);
    d->filePath = path;
}

// ---------------------------------------------------------------------------------------------
// Steps

namespace {

// A step of one change of placement (a move, turn or scale of shapes): stepping over it changes
// those shapes' matrices and nothing else, so it is announced like the change itself, with its
// shapes, and readers follow the new placement instead of reading the document anew.
bool isPlacementOnly(const DocStep& step)
{
    return step.records.size() == 1 && step.records.front().kind == DocRecord::Matrix;
}

int countShapes(const DocStep& step)
{
    // A placement change alone (a move of many shapes): its shapes are the document's, each once.
    if (isPlacementOnly(step))
        return static_cast<int>(step.records.front().shapes.size());
    std::unordered_set<const ShapeEntity*> touched;
    for (const DocRecord& r : step.records) {
        if (r.entity)
            touched.insert(r.entity.get());
        for (const auto& p : r.placed)
            touched.insert(p.second.get());
        for (const ShapePtr& s : r.shapes)
            touched.insert(s.get());
        if (r.kind == DocRecord::Order)
            for (const ShapePtr& s : r.orderAfter)
                touched.insert(s.get());
    }
    return static_cast<int>(touched.size());
}

} // namespace

void DocEntity::commitOpenStep()
{
    if (d->open.records.empty()) {
        d->open = DocStep();
        return;
    }
    DocStep step = std::move(d->open);
    d->open = DocStep();
    step.id = d->nextStepId++;
    step.shapeCount = countShapes(step);
    d->undo.push_back(std::move(step));
    trimHistory();
}

void DocEntity::trimHistory()
{
    while (static_cast<int>(d->undo.size()) > d->undoLimit) {
        ++d->releases;
        d->basePos = d->undo.front().id;
        releasePlacements(d->undo.front());
        d->undo.pop_front();
    }
}

void DocEntity::applyStep(const DocStep& step, bool forward, ShapeList* placed)
{
    const size_t n = step.records.size();
    for (size_t k = 0; k < n; ++k) {
        const DocRecord& r = step.records[forward ? k : n - 1 - k];
        switch (r.kind) {
        case DocRecord::Content:
            applyContent(r.entity, forward ? r.after : r.before);
            break;
        case DocRecord::Insert:
            forward ? applyInsert(r.placed) : applyRemove(r.placed);
            break;
        case DocRecord::Remove:
            forward ? applyRemove(r.placed) : applyInsert(r.placed);
            break;
        case DocRecord::Order:
            applyOrder(forward ? r.orderAfter : r.orderBefore);
            break;
        case DocRecord::DataSource:
            applyDataSource(r, forward);
            break;
        case DocRecord::Matrix: {
            size_t next = 0;
            for (size_t i = 0; i < r.shapes.size(); ++i) {
                if (i + sdk::detail::kPrefetchAhead < r.shapes.size())
                    sdk::detail::prefetchPlacement(*r.shapes[i + sdk::detail::kPrefetchAhead]);
                const ShapePtr& s = r.shapes[i];
                if (placed)
                    placed->push_back(s);
                else
                    noteShape(s, false);
                // As at the edit: the kept revision follows the matrix alone, so that a change
                // written in place before it still counts as unsaved.
                const uint64_t own = s->ownRevision();
                const Matrix2dConcept<double> before = r.matrixBefore(i);
                s->changeMatrix(forward ? before * r.appliedTo(i) : before);
                if (uint64_t* kept = d->keptOf(s.get(), next))
                    *kept += s->ownRevision() - own;
            }
            break;
        }
        }
    }
}

SdkError DocEntity::undo(int n)
{
    if (n < 0)
        return kErrIllegalParam;
    EditScope scope(*this, "Undo");
    if (d->groupDepth > 0)
        return kErrBusy;
    bool any = false;
    ShapeList placed;
    const bool onlyPlacement = n == 1 && !d->undo.empty() && isPlacementOnly(d->undo.back());
    for (int i = 0; i < n && !d->undo.empty(); ++i) {
        DocStep step = std::move(d->undo.back());
        d->undo.pop_back();
        applyStep(step, false, onlyPlacement ? &placed : nullptr);
        d->redo.push_back(std::move(step));
        any = true;
    }
    if (onlyPlacement)
        announceDocumentShapes(std::move(placed));
    else if (any)
        announceStructure();
    return kErrSuccess;
}

SdkError DocEntity::redo(int n)
{
    if (n < 0)
        return kErrIllegalParam;
    EditScope scope(*this, "Redo");
    if (d->groupDepth > 0)
        return kErrBusy;
    bool any = false;
    ShapeList placed;
    const bool onlyPlacement = n == 1 && !d->redo.empty() && isPlacementOnly(d->redo.back());
    for (int i = 0; i < n && !d->redo.empty(); ++i) {
        DocStep step = std::move(d->redo.back());
        d->redo.pop_back();
        applyStep(step, true, onlyPlacement ? &placed : nullptr);
        d->undo.push_back(std::move(step));
        any = true;
    }
    if (any)
        trimHistory();
    if (onlyPlacement)
        announceDocumentShapes(std::move(placed));
    else if (any)
        announceStructure();
    return kErrSuccess;
}

SdkError DocEntity::startActionGroup()
{
    EditScope scope(*this);
    ++d->groupDepth;
    return kErrSuccess;
}

SdkError DocEntity::finishActionGroup()
{
    EditScope scope(*this);
    if (d->groupDepth == 0)
        return kErrNotStarted;
    --d->groupDepth; // at zero the scope's end commits the group's step
    return kErrSuccess;
}

std::vector<UndoInfo> DocEntity::getUndoList() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    std::vector<UndoInfo> out;
    out.reserve(d->undo.size());
    for (auto it = d->undo.rbegin(); it != d->undo.rend(); ++it)
        out.push_back({it->name, it->shapeCount});
    return out;
}

std::vector<UndoInfo> DocEntity::getRedoList() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    std::vector<UndoInfo> out;
    out.reserve(d->redo.size());
    for (auto it = d->redo.rbegin(); it != d->redo.rend(); ++it)
        out.push_back({it->name, it->shapeCount});
    return out;
}

void DocEntity::keepRestorable(std::vector<const ShapeEntity*>& shapes) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    std::sort(shapes.begin(), shapes.end());
    shapes.erase(std::unique(shapes.begin(), shapes.end()), shapes.end());
    std::vector<const ShapeEntity*> found;
    for (const ShapeEntity* shape : shapes)
        if (d->entries.count(shape) != 0)
            found.push_back(shape);
    const auto look = [&](const DocStep& step, DocRecord::Kind bringsBack) {
        for (const DocRecord& r : step.records) {
            if (r.kind != bringsBack)
                continue;
            for (const auto& p : r.placed)
                if (std::binary_search(shapes.begin(), shapes.end(), p.second.get()))
                    found.push_back(p.second.get());
        }
    };
    // Undone, a removal puts its shapes back; redone, an insertion does. The step being built
    // joins the undo steps.
    for (const DocStep& step : d->undo)
        look(step, DocRecord::Remove);
    look(d->open, DocRecord::Remove);
    for (const DocStep& step : d->redo)
        look(step, DocRecord::Insert);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    shapes = std::move(found);
}

uint64_t DocEntity::fillTurns() const
{
    return d->turns.fills();
}

uint64_t DocEntity::historyReleases() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->releases;
}

uint64_t DocEntity::positionVisitsForTests() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->positionVisits;
}

bool DocEntity::historyEmpty() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->undo.empty() && d->redo.empty() && d->open.records.empty();
}

SdkError DocEntity::setUndoLimit(int steps)
{
    if (steps < 0)
        return kErrIllegalParam;
    EditScope scope(*this);
    d->undoLimit = steps;
    trimHistory();
    return kErrSuccess;
}

int DocEntity::undoLimit() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->undoLimit;
}

void DocEntity::clearHistory()
{
    ++d->releases;
    d->undo.clear();
    d->redo.clear();
    d->open = DocStep();
    d->basePos = d->nextStepId++;
}

// ---------------------------------------------------------------------------------------------
// Structure

SdkError DocEntity::picturesFit(const ShapeList& adding, const ShapeList& leaving) const
{
    const double added = ShapeMgr::picturesCostBytes(adding);
    if (added <= 0)
        return kErrSuccess;
    // A change that adds no picture cost is never refused.
    const double left = leaving.empty() ? 0.0 : ShapeMgr::picturesCostBytes(documentShapes(leaving));
    if (added <= left)
        return kErrSuccess;
    const double total = picturesCostBytes() - left + added;
    return total <= double(ShapeMgr::documentMaxPictureBytes()) ? kErrSuccess : kErrMemoryNotEnough;
}

double DocEntity::picturesCostBytes() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return ShapeMgr::picturesCostBytes(d->shapes);
}

SdkError DocEntity::addShape(const ShapeList& shapes)
{
    // Copies of shapes of another document bring the sources they use along.
    const DataSourceEntityList foreign = sourcesOfForeignShapes(shapes);
    EditScope scope(*this, "Add");
    // What cannot be saved does not come in.
    if (const SdkError err = picturesFit(shapes))
        return err;
    PlacedShapes placed;
    std::unordered_set<const ShapeEntity*> seen;
    bool skipped = false;
    for (const ShapePtr& s : shapes) {
        if (!s || !seen.insert(s.get()).second)
            continue;
        if (s->owner() == this || d->entries.count(s.get())) {
            skipped = true;
            continue;
        }
        // A shape of another document stays there; this one gets a copy of it.
        ShapePtr entity = s->owner() ? s->clone(false) : s;
        placed.emplace_back(d->shapes.size() + placed.size(), std::move(entity));
    }
    if (placed.empty())
        return skipped ? kErrAlreadyExist : kErrIllegalParam;
    importDataSources(foreign);
    insertShapesAt(placed);
    announceStructure();
    return kErrSuccess;
}

SdkError DocEntity::delShape(const ShapeList& shapes)
{
    EditScope scope(*this, "Delete");
    const ShapeList mine = documentShapes(shapes);
    if (mine.empty())
        return kErrNotFound;
    removeDocumentShapes(mine);
    announceStructure();
    return kErrSuccess;
}

SdkError DocEntity::setShapeList(const ShapeList& order)
{
    EditScope scope(*this, "Order");
    const ShapeList mine = documentShapes(order);
    if (mine.empty())
        return kErrNotFound;
    std::vector<ShapePtr> after(mine.begin(), mine.end());
    std::unordered_set<const ShapeEntity*> listed;
    for (const ShapePtr& s : mine)
        listed.insert(s.get());
    for (const ShapePtr& s : d->shapes)
        if (!listed.count(s.get()))
            after.push_back(s);
    if (after == d->shapes)
        return kErrSuccess;
    DocRecord r;
    r.kind = DocRecord::Order;
    r.orderBefore = d->shapes;
    r.orderAfter = after;
    applyOrder(after);
    addRecord(std::move(r));
    announceStructure();
    return kErrSuccess;
}

SdkError DocEntity::editShape(const ShapeList& oldShape, ShapePtr newShape, const DataSourceEntityList& sources)
{
    EditScope scope(*this, "Edit");
    if (!newShape)
        return kErrIllegalParam;
    const ShapeList mine = documentShapes(oldShape);
    if (mine.empty())
        return kErrNotFound;
    const ShapePtr old = mine.front();
    // A new shape in the old one's place brings its pictures (one changed in place has them).
    if (old != newShape)
        if (const SdkError err = picturesFit({newShape}, {old}))
            return err;

    // The sources first: the shape's new keys name them.
    std::vector<DocRecord> sourceRecords = mergeDataSources(sources);
    std::vector<std::string> changedKeys;
    for (const DocRecord& r : sourceRecords)
        changedKeys.push_back(r.dsKey);
    auto recordSources = [&](bool joinCommitted) {
        for (DocRecord& r : sourceRecords) {
            if (joinCommitted) {
                if (!d->redo.empty())
                    ++d->releases;
                d->redo.clear();
                d->undo.back().records.push_back(std::move(r));
            } else {
                addRecord(std::move(r));
            }
        }
        touchSourceUsers(changedKeys);
    };

    if (old == newShape) {
        // The caller changed the entity in place. Right after the step that inserted it (an
        // import followed by its parameters) the change belongs to that step, so one undo
        // removes the new shape; otherwise it is a step of its own.
        auto inserts = [&](const DocStep& step) {
            for (const DocRecord& r : step.records)
                if (r.kind == DocRecord::Insert)
                    for (const auto& p : r.placed)
                        if (p.second == old)
                            return true;
            return false;
        };
        if (!d->open.records.empty() ? inserts(d->open) : (!d->undo.empty() && inserts(d->undo.back()))) {
            const bool committed = d->open.records.empty();
            if (committed)
                markModified(); // the committed step's position may be the saved one
            *d->keptOf(old.get()) = old->revision();
            recordSources(committed);
            attachReaders(old, true);
        } else {
            Snapshot now = snapshotOf(*old);
            DocRecord r;
            r.kind = DocRecord::Content;
            r.entity = old;
            r.before = now;
            r.after = now;
            *d->keptOf(old.get()) = old->revision();
            recordSources(false);
            addRecord(std::move(r));
            attachReaders(old, true);
        }
        announceShapes({old});
        return kErrSuccess;
    }

    if (old->isSameClass(*newShape)) {
        Snapshot before = snapshotOf(*old);
        attachReaders(old, false);
        const SdkError err = old->assign(*newShape);
        if (err != kErrSuccess) {
            attachReaders(old, true);
            // The shape stays as it was; so do the sources.
            for (auto it = sourceRecords.rbegin(); it != sourceRecords.rend(); ++it)
                applyDataSource(*it, false);
            return err;
        }
        recordSources(false);
        recordContentChange(old, std::move(before));
        announceShapes({old});
        return kErrSuccess;
    }

    // Another class cannot live in the old object: the new entity takes its place in the list.
    if (newShape->owner() == this || d->entries.count(newShape.get())) {
        for (auto it = sourceRecords.rbegin(); it != sourceRecords.rend(); ++it)
            applyDataSource(*it, false);
        return kErrAlreadyExist;
    }
    ShapePtr entity = newShape->owner() ? newShape->clone(false) : newShape;
    const size_t index = d->positionOf(old.get(), d->entries[old.get()]);
    recordSources(false);
    removeDocumentShapes({old});
    insertShapesAt({{index, entity}});
    announceStructure();
    return kErrSuccess;
}

SdkError DocEntity::notifyShapeChanged(const ShapeList& shapes)
{
    EditScope scope(*this);
    if (shapes.empty()) {
        markModified();
        announceStructure();
        return kErrSuccess;
    }
    const ShapeList mine = documentShapes(shapes);
    if (mine.empty())
        return kErrNotFound;
    for (const ShapePtr& s : mine)
        *d->keptOf(s.get()) = s->revision();
    markModified();
    announceShapes(mine);
    return kErrSuccess;
}

// ---------------------------------------------------------------------------------------------
// Document state

utils::path DocEntity::getFilePath() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->filePath;
}

bool DocEntity::isContentChanged() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    if (d->modified || d->position() != d->savedPos)
        return true;
    // A shape written in place (user data, names) without a step.
    for (size_t i = 0; i < d->shapes.size(); ++i)
        if (d->kept[i] != d->shapes[i]->revision())
            return true;
    return false;
}

void DocEntity::markSaved()
{
    EditScope scope(*this);
    d->savedPos = d->position();
    d->modified = false;
    for (size_t i = 0; i < d->shapes.size(); ++i)
        d->kept[i] = d->shapes[i]->revision();
}

void DocEntity::setTitle(const std::string& utf8Title)
{
    EditScope scope(*this);
    d->title = utf8Title;
}

std::string DocEntity::getTitle() const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    return d->title;
}

ColorMgr& DocEntity::getColorMgr()
{
    return d->colors;
}

const ColorMgr& DocEntity::getColorMgr() const
{
    return d->colors;
}

void DocEntity::adoptContentFrom(DocEntity& other)
{
    EditScope scope(*this);
    std::lock_guard<std::recursive_mutex> otherLock(other.d->mutex);
    for (const ShapePtr& s : d->shapes) {
        if (s->owner() == this)
            s->setOwner(nullptr, nullptr);
        if (s->isSelected())
            announceSelection();
    }
    for (const ShapePtr& s : d->shapes)
        attachReaders(s, false);
    noteAllShapes();
    d->shapes = std::move(other.d->shapes);
    d->kept.assign(d->shapes.size(), 0);
    other.d->shapes.clear();
    other.d->kept.clear();
    other.d->clearEntries();
    d->clearEntries();
    for (const ShapePtr& s : d->shapes) {
        s->setOwner(this, &d->turns);
        attachReaders(s, true);
    }
    reindexFrom(0);
    d->title = other.d->title;
    d->colors = other.d->colors;
    d->pool = std::move(other.d->pool);
    other.d->pool = sdk::detail::DataSourcePool();
    d->extra = std::move(other.d->extra);
    clearHistory();
    d->savedPos = d->position();
    d->modified = false;
    for (size_t i = 0; i < d->shapes.size(); ++i)
        d->kept[i] = d->shapes[i]->revision();
    announceStructure();
}

void DocEntity::writeProperties(utils::JsonObject&) const
{
}

SdkError DocEntity::readProperties(const utils::JsonObject&)
{
    return kErrSuccess;
}

bool DocEntity::isPropertyKey(const std::string&) const
{
    return false;
}

SdkError DocEntity::checkReadShapes(const std::vector<ShapePtr>&) const
{
    return kErrSuccess;
}

SdkError DocEntity::checkProperties(const utils::JsonObject&) const
{
    return kErrSuccess;
}
