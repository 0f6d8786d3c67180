#pragma once

// Geometry on paths in document millimetres: hatch fills, offsets, booleans, dashes, cutting at
// crossings and joining open ends. The shapes use the hatch for their fills; the document
// operations (contour, styling, dashed lines, crossings, connecting) use the rest.
//
// Regions are given as rings (closed paths, first point repeated at the end or not) and read
// with the even-odd rule: a ring inside another is a hole. Self-intersecting and degenerate rings
// are cleaned first (integer geometry at 10 000 units per millimetre), so any input gives a valid
// result; a region without area gives no lines and no error. Results repeat the first point of
// every ring at its end.

#include "param/Enums.h"
#include "param/Geometry.h"
#include "param/ShapeRecords.h"
#include "utils/Cancel.h"
#include "utils/SdkError.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace PathOps {

using Polyline = std::vector<PointF2d>;
using Ring = std::vector<PointF2d>;
using Rings = std::vector<Ring>;

// Coordinates beyond this (mm) are refused with kErrOutOfRange: the integer geometry would lose
// its precision long before.
constexpr double kMaxCoordinate = 1.0e9;
// Hatch lines of one layer beyond this number give kErrOutOfRange instead of exhausting memory.
constexpr size_t kMaxHatchLines = 5000000;

// ---- hatching

// The hatch of a region with every enabled layer of `fill`: one group per enabled layer, tagged
// with its number (1-3), in layer order. `tolerance` (mm) flattens the round joins of patterns 3
// and 4. On an error `groups` is empty.
//
// A layer: lines run at `angle` (degrees) and lie at space/2 + k * space from the region's lower
// edge measured across the lines (`average`: n = round(extent / space) lines spread evenly over the
// extent, offsets ignored); `crossFill` adds a second set at angle + 90. `margin` insets the region
// first (negative: outsets); `calculate` hatches all rings as one region, otherwise every outer ring
// with its holes on its own (its own line positions, parts from left to right); `startOffset` /
// `endOffset` shorten each line at its start / end (negative values lengthen it); `edge` adds one
// pass around the (inset) border before the lines. `count` sets of lines are made (at least one,
// at most 1000, else kErrOutOfRange), the angle growing by `rotateAngle` from one set to the next
// when `autoRotate` is set.
// Patterns: 1 lines alternate their direction, neighbours joined by a straight line where the
// join stays inside the region or runs along its border; 2 all lines in one direction; 3 alternating lines joined
// by round turns that leave and meet the lines along them (half circles when the ends lie above
// each other), also where the turn leaves the region; 4 as 3 but a turn that would leave the
// region is left out; 5 concentric rings inward at space/2 + k * space (angle, offsets and cross
// fill do not apply).
UTILS_MAY_CANCEL SdkError hatch(const Rings& region, const FillParam& fill, double tolerance,
                                std::vector<PathsConcept>& groups);
// How many times hatch() ran in this process (tells whether a cached hatch was used).
size_t hatchCount();

// One layer into `out` (its paths appended; the tag is left to the caller). A disabled layer adds
// nothing.
UTILS_MAY_CANCEL SdkError hatchLayer(const Rings& region, const FillLayerParam& layer, double tolerance,
                                     PathsConcept& out);

// ---- hatches shared between shapes

using SharedHatch = std::shared_ptr<const std::vector<PathsConcept>>;

// While one lives (on any thread), sharedHatch() makes each hatch once and hands the same one to
// every equal request: equal region (bit for bit), fill and tolerance. Bounded in entries and
// memory, the oldest leaving first; when the last one ends the hatches are let go.
class HatchSharing {
public:
    HatchSharing();
    ~HatchSharing();
    HatchSharing(const HatchSharing&) = delete;
    HatchSharing& operator=(const HatchSharing&) = delete;
};
bool hatchSharing();
// The hatch() of these, shared; null (nothing made) outside a HatchSharing. Thread-safe.
UTILS_MAY_CANCEL SharedHatch sharedHatch(const Rings& region, const FillParam& fill, double tolerance, SdkError& error);
// How many hatches are held for sharing now.
size_t sharedHatchCount();
// For the tests: every request hashes alike, so only the full comparison tells them apart.
void shareOneHashForTests(bool on);

// ---- offsets and booleans

// The even-odd region as simple rings (outer rings counter-clockwise, holes clockwise).
SdkError normalize(const Rings& region, Rings& out);
// The union of regions, each read even-odd on its own (how a group is filled).
SdkError unite(const std::vector<Rings>& regions, Rings& out);
// Area of the even-odd region.
double area(const Rings& region);
// The region grown by `delta` (negative: shrunk) with corners of `joint` (straight: mitred with a
// limit of twice the distance; round: arcs within `tolerance`; oblique: cut square). Empty when
// the region vanishes.
SdkError offset(const Rings& region, double delta, OffsetJointType joint, double tolerance, Rings& out);
// Bands of half-width `delta` > 0 around open polylines, butt-ended, joined as `joint`.
SdkError offsetOpen(const std::vector<Polyline>& paths, double delta, OffsetJointType joint, double tolerance,
                    Rings& out);
// Boolean of two even-odd regions: intersect, union, a - b (exclude top), a xor b (exclude
// intersection). kErrIllegalParam for another type.
SdkError clip(const Rings& a, const Rings& b, ClipType type, Rings& out);

// ---- path edits

// The path cut into dashes: `line` drawn, `gap` left out, from the path's start; the last dash is
// cut short at the end. kErrIllegalParam unless line > 0 and gap >= 0; kErrOutOfRange beyond
// kMaxHatchLines dashes.
SdkError dash(const Polyline& path, double line, double gap, std::vector<Polyline>& out);
// Where a path crosses an earlier path of the list (or an earlier part of itself), the later one
// is cut, leaving `gap` mm free on each side of the crossing. `pieces[i]` receives what remains of
// path i (a closed path cut once becomes one open path from cut to cut). kErrIllegalParam unless
// gap > 0.
SdkError cutCrossings(const std::vector<Polyline>& paths, double gap, std::vector<std::vector<Polyline>>& pieces);
// Joins open paths whose ends are closer than `gap` (nearest ends first; a path whose two ends
// meet is closed). `owner[k]` of the result is the index of the first input path of result k; the
// other inputs it swallowed are gone. kErrIllegalParam unless gap > 0.
SdkError connectEnds(const std::vector<Polyline>& paths, double gap, std::vector<Polyline>& out,
                     std::vector<size_t>& owner);

// True when the path is a ring: at least three points and its ends meet.
bool isClosed(const Polyline& path);

} // namespace PathOps
