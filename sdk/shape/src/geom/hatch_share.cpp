// Hatches shared between shapes while a HatchSharing lives: a document of many equal hatched
// shapes (a grid of one rectangle, a serial plate) then hatches each region once. A hatch depends
// on nothing but its region, its fill and the tolerance, so the key is exactly these; a hit is
// confirmed by comparing them whole (numbers bit for bit), never by the hash alone.

#include "shape/PathOps.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace PathOps {

namespace {

static_assert(sizeof(PointF2d) == 2 * sizeof(double), "points compared as their bytes");

// Sizes beyond which the oldest entries leave. Shapes keep the hatches they took; only the sharing
// of an evicted one ends.
constexpr size_t kMaxEntries = 4096;
constexpr size_t kMaxBytes = size_t(64) << 20;

uint64_t bitsOf(double v)
{
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

uint64_t mix(uint64_t h, uint64_t v)
{
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ULL;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebULL;
    return h ^ (h >> 31);
}

// Every field of a layer (tst_hatch holds the list to the record's), the numbers by their bits:
// equal values may differ there (-0 and 0).
template <class F> void layerNumbers(const FillLayerParam& l, F&& take)
{
    for (double v : {l.angle, l.space, l.startOffset, l.endOffset, l.margin, l.indent, l.ringSpace, l.rotateAngle})
        take(bitsOf(v));
    take(uint64_t(l.enable) | uint64_t(l.type) << 8 | uint64_t(l.penId) << 16 | uint64_t(l.edge) << 24
         | uint64_t(l.calculate) << 25 | uint64_t(l.average) << 26 | uint64_t(l.crossFill) << 27
         | uint64_t(l.autoRotate) << 28);
    take(uint64_t(uint32_t(l.count)) | uint64_t(uint32_t(l.ringCount)) << 32);
}

using LayerNumbers = std::array<uint64_t, 10>;

LayerNumbers numbersOf(const FillLayerParam& l)
{
    LayerNumbers out {};
    size_t n = 0;
    layerNumbers(l, [&](uint64_t v) { out[n++] = v; });
    return out;
}

bool sameFill(const FillParam& a, const FillParam& b)
{
    if (a.outlineEnable != b.outlineEnable || a.outlineFirst != b.outlineFirst || !(a.extra == b.extra))
        return false;
    for (int i = 0; i < 3; ++i)
        if (numbersOf(a.layers[i]) != numbersOf(b.layers[i]) || !(a.layers[i].extra == b.layers[i].extra))
            return false;
    return true;
}

bool sameRegion(const Rings& a, const Rings& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].size() != b[i].size()
            || (!a[i].empty() && std::memcmp(a[i].data(), b[i].data(), a[i].size() * sizeof(PointF2d)) != 0))
            return false;
    return true;
}

struct Entry {
    Rings region;
    FillParam fill;
    uint64_t tolerance = 0;
    SdkError error = kErrSuccess;
    SharedHatch hatch;
    size_t bytes = 0;
};

size_t bytesOf(const Rings& region, const std::vector<PathsConcept>& groups)
{
    size_t points = 0;
    for (const Ring& r : region)
        points += r.size();
    for (const PathsConcept& g : groups)
        for (const PathF2d& p : g.paths)
            points += p.points.size();
    return points * sizeof(PointF2d) + sizeof(Entry);
}

struct Store {
    std::mutex lock;
    int scopes = 0;
    bool oneHash = false;
    std::unordered_multimap<uint64_t, std::shared_ptr<const Entry>> entries;
    std::deque<std::pair<uint64_t, const Entry*>> order; // oldest first
    size_t bytes = 0;

    void clear()
    {
        entries.clear();
        order.clear();
        bytes = 0;
    }

    void evictOldest()
    {
        const auto [hash, entry] = order.front();
        order.pop_front();
        const auto range = entries.equal_range(hash);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second.get() == entry) {
                bytes -= entry->bytes;
                entries.erase(it);
                return;
            }
    }
};

Store& store()
{
    static Store s;
    return s;
}

std::atomic<int> g_scopes {0};

} // namespace

HatchSharing::HatchSharing()
{
    Store& s = store();
    const std::lock_guard<std::mutex> hold(s.lock);
    ++s.scopes;
    g_scopes.store(s.scopes);
}

HatchSharing::~HatchSharing()
{
    Store& s = store();
    const std::lock_guard<std::mutex> hold(s.lock);
    // The last one out lets the hatches go: outside a sharing nothing is held.
    if (--s.scopes == 0)
        s.clear();
    g_scopes.store(s.scopes);
}

bool hatchSharing()
{
    return g_scopes.load(std::memory_order_relaxed) > 0;
}

size_t sharedHatchCount()
{
    Store& s = store();
    const std::lock_guard<std::mutex> hold(s.lock);
    return s.entries.size();
}

void shareOneHashForTests(bool on)
{
    Store& s = store();
    const std::lock_guard<std::mutex> hold(s.lock);
    s.oneHash = on;
}

SharedHatch sharedHatch(const Rings& region, const FillParam& fill, double tolerance, SdkError& error)
{
    if (!hatchSharing())
        return nullptr;
    uint64_t hash = mix(0, bitsOf(tolerance));
    for (const FillLayerParam& l : fill.layers)
        layerNumbers(l, [&hash](uint64_t v) { hash = mix(hash, v); });
    for (const Ring& r : region) {
        hash = mix(hash, r.size());
        for (const PointF2d& p : r)
            hash = mix(mix(hash, bitsOf(p.x())), bitsOf(p.y()));
    }

    Store& s = store();
    const auto find = [&]() -> std::shared_ptr<const Entry> {
        const auto range = s.entries.equal_range(hash);
        for (auto it = range.first; it != range.second; ++it) {
            const Entry& e = *it->second;
            if (e.tolerance == bitsOf(tolerance) && sameRegion(e.region, region) && sameFill(e.fill, fill))
                return it->second;
        }
        return nullptr;
    };
    {
        const std::lock_guard<std::mutex> hold(s.lock);
        if (s.oneHash)
            hash = 0;
        if (const auto e = find()) {
            error = e->error;
            return e->hatch;
        }
    }

    // Made outside the lock: threads hatching other regions do not wait. Two threads making the
    // same one make equal hatches; the first kept serves from then on.
    auto entry = std::make_shared<Entry>();
    std::vector<PathsConcept> groups;
    entry->error = hatch(region, fill, tolerance, groups);
    entry->bytes = bytesOf(region, groups);
    entry->hatch = std::make_shared<const std::vector<PathsConcept>>(std::move(groups));
    error = entry->error;
    // A failure of the moment (memory) is not kept; the limits of the record are.
    if (entry->error != kErrSuccess && entry->error != kErrOutOfRange)
        return entry->hatch;
    entry->region = region;
    entry->fill = fill;
    entry->tolerance = bitsOf(tolerance);

    const std::lock_guard<std::mutex> hold(s.lock);
    if (s.scopes == 0 || entry->bytes > kMaxBytes / 4)
        return entry->hatch;
    if (const auto e = find()) {
        error = e->error;
        return e->hatch;
    }
    s.entries.emplace(hash, entry);
    s.order.emplace_back(hash, entry.get());
    s.bytes += entry->bytes;
    while (s.order.size() > kMaxEntries || s.bytes > kMaxBytes)
        s.evictOldest();
    return entry->hatch;
}

} // namespace PathOps
