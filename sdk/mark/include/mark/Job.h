#pragma once

// The job builder and timing model: shapes, fills and pens become one list of jump and mark
// vectors in field millimetres, each with the time it takes.

#include "param/AxisPulses.h"
#include "param/DeviceRecords.h"
#include "param/Geometry.h"
#include "utils/Cancel.h"
#include "utils/Image.h"
#include "utils/SdkError.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct ShapeList;
class ImageEntity;
class ShapeEntity;

enum class JobKind : uint8_t {
    Jump = 0, // laser off move
    Mark = 1, // marked line segment
    Dot = 2, // marked point
    Dwell = 3, // wait (value: ms)
    Output = 4, // set an output (value: port)
    WaitInput = 5, // wait for an input (value: port)
    AxisMove = 6, // turn or move an extension axis (value: pulses, or the target with kFlagAxisTo; pen: the axis id)
    LightTrace = 7, // red aiming light segment
};

// One step of a job, 32 bytes.
struct JobVector {
    JobKind kind = JobKind::Jump;
    uint8_t pen = 0;
    uint8_t source = 0; // light source 0 or 1
    uint8_t flags = 0; // kFlag*
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f; // field mm
    uint32_t durUs = 0;
    int32_t value = 0; // Mark/Dot: the power in % it is marked with; see JobKind for the others
    uint32_t shape = 0; // index of the shape in the job's input

    static constexpr uint8_t kFlagPathStart = 0x01; // first mark of a path (laser on)
    static constexpr uint8_t kFlagPathEnd = 0x02; // last mark of a path (laser off)
    static constexpr uint8_t kFlagPenChange = 0x04; // the pen changed before this step
    // An axis move to a position: its value is where the axis stands afterwards, in pulses from its
    // zero (without it, a move by its value from where the axis stands).
    static constexpr uint8_t kFlagAxisTo = 0x08;
    // An axis move that first returns the axis to its zero, at its zero speed.
    static constexpr uint8_t kFlagAxisHome = 0x10;
};
static_assert(sizeof(JobVector) == 32, "a job vector is 32 bytes");

// The vectors of a job. A large list that ends (destroyed or replaced by a move) leaves its
// storage to the next large job built, rather than giving it back (see JobBuilder::build).
struct JobVectorList : std::vector<JobVector> {
    JobVectorList() = default;
    JobVectorList(const JobVectorList&) = default;
    JobVectorList(JobVectorList&&) noexcept = default;
    JobVectorList& operator=(const JobVectorList&) = default;
    JobVectorList& operator=(JobVectorList&& other) noexcept;
    ~JobVectorList();

    // Whether the list's storage is large enough to be left to the next large job (32 MiB).
    bool leavesStorage() const;
};

// A shape of the job that is not marked as its record asks: its fill, array or outline could not
// be made (a fill too dense, an array too large), so the job holds less of it or nothing. An axis
// step that cannot be made as asked (Part::AxisStep) refuses the whole job: the build's error, and
// this note, the job's only one, says which step and why.
struct JobShortfall {
    enum class Part : uint8_t { Outline, Fill, Array, AxisStep };
    uint32_t shape = 0; // index of the shape in the job's input
    std::string name; // the shape's name (empty when it has none)
    int kind = 0; // its ShapeType
    Part part = Part::Outline;
    SdkError error = kErrSuccess;
    // Part::AxisStep: why its pulses cannot be worked out (None: its axis has no zero to return
    // to, error kErrNotEnabled).
    AxisPulseFault axisFault = AxisPulseFault::None;
};

// The dots of one picture as a job holds them: its processed raster (shared with the picture, a
// byte a pixel) and what places and times each dot, read out step by step as the very jump and
// dot vectors they stand for (see JobBuilder::addBitmap). A picture of 25 million dots is 25 MB
// here, where its vectors were 800 MB of fresh memory.
// Invariant: reading it gives `steps` steps, `dots` of them dots, whose times add up to `totalUs`,
// and leaves the galvo at `end`; the builder reads it once to work these out.
struct JobPicture {
    size_t at = 0; // its steps come right before vectors[at] (after them all at vectors.size())
    utils::Image raster; // one channel, rows from the top
    std::array<int32_t, 256> powerOf {}; // a grey level's power (binary mode: 1); 0 marks nothing
    bool grey = false; // the dots carry their power, else the pen's (value 0)
    bool dual = false; // every other row right to left
    int passes = 1;
    PointF2d origin; // field mm: the first pixel's centre
    PointF2d along; // a column's step
    PointF2d down; // a row's step
    uint64_t dotUs = 0;
    uint64_t stepUs = 0; // a neighbour's travel, joined to its dot
    // The pen's jump.
    float jumpSpeed = 1.0f;
    float jumpMaxDist = 0.0f;
    int32_t jumpMinDelay = 0;
    int32_t jumpMaxDelay = 0;
    uint8_t pen = 0;
    uint8_t source = 0;
    uint32_t shape = 0;
    // The builder's state where the picture starts: the galvo's place, a pen change's wait.
    PointF2d start;
    uint64_t pendingUs = 0;
    bool penChanged = false;
    // What reading it gives.
    size_t steps = 0;
    size_t dots = 0;
    uint64_t totalUs = 0;
    PointF2d end;

    // Calls visit(const JobVector&) for each step in order while it returns true; false when it
    // stopped the reading.
    template <class F> bool forEachStep(F&& visit) const;
};

// Reads a picture's steps one by one, as the builder once wrote them: each row from the top
// (every other one backwards when dual), a dot at each marked pixel's centre, a neighbour in the
// row stepped to (the travel joins the dot), any other dot jumped to. The picture outlives it.
class JobPictureReader {
public:
    explicit JobPictureReader(const JobPicture& picture);
    // The next step; false after the last.
    bool next(JobVector& v);
    // Rows read, all passes counted (the row of the last step given among them).
    uint64_t rowsRead() const { return static_cast<uint64_t>(m_pass) * static_cast<uint64_t>(m_h) + m_row; }
    // The galvo's place after the last step given.
    const PointF2d& position() const { return m_pos; }

private:
    void beginRow();
    void give(JobVector& v, JobKind kind, const PointF2d& a, const PointF2d& b, uint64_t us, int32_t value);

    const JobPicture& m_pic;
    const QImage& m_img;
    int m_w = 0, m_h = 0;
    int m_pass = 0, m_row = 0, m_i = 0;
    int m_prev = -2; // column of the previous dot of the row
    bool m_back = false;
    const uchar* m_line = nullptr;
    PointF2d m_rowStart;
    PointF2d m_pos;
    uint64_t m_pending = 0;
    bool m_penChanged = false;
    // A dot due after the jump to it.
    bool m_dotDue = false;
    PointF2d m_due;
    uint64_t m_dueUs = 0;
    int32_t m_dueValue = 0;
};

template <class F> bool JobPicture::forEachStep(F&& visit) const
{
    JobPictureReader reader(*this);
    JobVector v;
    while (reader.next(v))
        if (!visit(static_cast<const JobVector&>(v)))
            return false;
    return true;
}

struct MarkJob;

// Reads a job's steps one by one: its vectors, its pictures' dots read out among them. The job
// outlives it, unchanged.
class JobStepReader {
public:
    explicit JobStepReader(const MarkJob& job);
    // The next step; false after the last.
    bool next(JobVector& v);

private:
    const MarkJob& m_job;
    size_t m_vector = 0; // the next vector
    size_t m_picture = 0; // the next picture
    std::optional<JobPictureReader> m_dots; // the picture being read
};

// An axis the steps of a job place (JobVector::kFlagAxisTo, kFlagAxisHome): how long such a step
// takes depends on where the axis stands when it runs, worked out with these speeds.
struct JobAxis {
    int32_t id = 0;
    double pulsesPerSecond = 0.0; // its run speed
    double homePulsesPerSecond = 0.0; // its zero run speed (0: it has no zero to return to)
};

// Where an axis step leaves its axis, and the time it takes (µs).
struct JobAxisTravel {
    int64_t to = 0;
    uint64_t us = 0;
};

// One part of a run.
struct MarkJob {
    // The job's steps, but for its pictures' dots.
    JobVectorList vectors;
    // The pictures' dots, in job order, each placed among the vectors (JobPicture::at).
    std::vector<JobPicture> pictures;
    uint64_t totalUs = 0; // simulated time of one part
    int parts = 1; // parts the run makes (the control record's count)
    uint64_t runDelayUs = 0; // start and end delays of the laser set, once per run
    bool redLight = false; // a red-light preview job
    // The Z axis of the parameter set: its AxisMove steps move the focus height too.
    int32_t zAxisId = -1;
    double zMmPerPulse = 0.0;
    // The axes its steps place (their time is worked out as they run), one entry an axis.
    std::vector<JobAxis> axes;
    // The shapes marked otherwise than asked, in job order; also kept when the build found
    // nothing to mark at all (kErrNoShape), so that the caller can say why.
    std::vector<JobShortfall> shortfalls;

    void clear();
    // Every step of the job: the vectors and the pictures' dots.
    size_t steps() const;
    bool empty() const { return vectors.empty() && pictures.empty(); }
    size_t count(JobKind kind) const;
    // Calls visit(const JobVector&) for every step of the job in order while it returns true;
    // false when it stopped the reading.
    template <class F> bool forEachStep(F&& visit) const
    {
        JobStepReader reader(*this);
        JobVector v;
        while (reader.next(v))
            if (!visit(static_cast<const JobVector&>(v)))
                return false;
        return true;
    }
    // Every step as a vector, the pictures' dots written out (for the steps that rewrite a job).
    UTILS_MAY_CANCEL void expandPictures();
    // Where an axis move step takes its axis from `from` (pulses), and how long that takes: a
    // move by pulses takes the time it was built with; one to a position or back to zero the
    // time of its travel from `from`, at the speeds of its axis in `axes`. The position is
    // kept within what a 32-bit counter holds.
    JobAxisTravel axisTravel(const JobVector& step, int64_t from) const;
    // Simulated time of the whole run: every part plus the delays.
    uint64_t runUs() const { return totalUs * static_cast<uint64_t>(parts > 0 ? parts : 1) + runDelayUs; }
    // The mark and dot vectors as paths (for previews and the simulated-run result).
    UTILS_MAY_CANCEL std::vector<std::vector<PointF2d>> markPaths() const;
};

// What a job is built with.
struct JobContext {
    // The working ("default") laser set of parameter set 0 and 1: lens, red light, delays.
    std::array<ZurLaserSet, 2> sources;
    ZurMarkCtrlData ctrl;
    // The Z axis of parameter set 0 (3-D sections move it between their layers).
    ExtAxisPar zAxis;
    // The roller's and the clamp's axis of parameter set 0, by the division record's axis index
    // (rotary split runs turn the work with one of them).
    std::array<ExtAxisPar, 2> divisionAxes;
    // Where the extension axes stand as the job starts, by axis id (pulses): the time of a step
    // to a position or back to zero is worked out from it (the controller works it out again
    // from where the axis stands when the step runs).
    std::array<int32_t, kExtAxisCount> axisPositions {};
    // Lets the large jobs go that the caller keeps only as records of runs that ended (the
    // controller's last job and logs): a large build that finds no storage left asks it once, and
    // then fills theirs instead of fresh memory, whose first writes cost more than the build.
    // Called on the building thread with no lock of the builder held; empty: nothing to ask.
    std::function<void()> releaseRecords;
};

// Builds jobs. The low-level calls add geometry in document millimetres; build() takes shapes.
class JobBuilder {
public:
    JobBuilder(const JobContext& ctx, MarkJob& out);

    // Adds one group of paths marked with `pen` (its passes, speeds and delays) on `source`.
    // Kinds 3, 16 and 17 are not marked. kErrIllegalParam for a pen with a speed that is not
    // positive.
    UTILS_MAY_CANCEL SdkError addPaths(const PathsConcept& group, const ZurPenParam& pen, int penNo, int source,
                                       uint32_t shape);
    UTILS_MAY_CANCEL SdkError addPaths(const MultiPathsConcept& paths, const ZurPenParam& pen, int penNo, int source,
                                       uint32_t shape);
    // What a pen's steps take, worked out once for every group it marks (build() keeps one per pen).
    struct PenSteps {
        bool valid = false; // a positive marking and jump speed
        int passes = 1;
        int32_t power = 0;
        int32_t effectWaitTime = 0;
        double perMm = 0.0; // µs per marked mm
        uint64_t dotUs = 0;
        uint32_t open = 0; // added to a path's first mark
        uint32_t close = 0; // ... and to its last
        uint32_t corner = 0; // at a sharp turn, when `corners`
        bool corners = false;
        // The jump's, as the pen has them.
        float jumpSpeed = 0.0f;
        float jumpMaxDist = 0.0f;
        int32_t jumpMinDelay = 0;
        int32_t jumpMaxDelay = 0;

        PenSteps() = default;
        explicit PenSteps(const ZurPenParam& pen);
    };
    UTILS_MAY_CANCEL SdkError addPaths(const PathsConcept& group, const PenSteps& pen, int penNo, int source,
                                       uint32_t shape);
    // The same for a group whose points are placed by `shift` as they are read (a hatch a shape
    // keeps without its translation): the very vectors of the placed group.
    UTILS_MAY_CANCEL SdkError addPaths(const PathsConcept& group, const Matrix2d& shift, const PenSteps& pen, int penNo,
                                       int source, uint32_t shape);
    // Moves the galvo through document points without marking (positioning moves).
    void addMove(const std::vector<PointF2d>& points, const ZurPenParam& pen, int penNo, int source, uint32_t shape);
    // The dots of a bitmap: the rows of its processed picture (at the marking resolution) from
    // the top, each from left to right, or alternately right to left with DualDirection; the
    // picture is processed for the size `placement` gives it, groups included. A dot
    // lasts MarkPointTime. In grey mode every pixel darker than white is a dot whose power is the
    // power map's entry for its grey level (entries below 0.5 % mark nothing); otherwise a pixel
    // below 128 is a dot at the pen's power. `placement` maps the bitmap's local millimetres
    // (its matrix included) to the document. Within a run of neighbouring dots the galvo steps
    // straight on: the step's travel time joins the dot. `dots` gets the number of dots.
    // The job holds them as one JobPicture (the processed picture shared), not a vector a dot.
    // kErrIllegalParam for a pen with a speed that is not positive; kErrTooMuchItems, before
    // anything is allocated, for a raster past the picture bounds or dots that would take the job
    // past kMaxVectors steps.
    UTILS_MAY_CANCEL SdkError addBitmap(const ImageEntity& bitmap, const Matrix2d& placement, const ZurPenParam& pen,
                                        int penNo, int source, uint32_t shape, int64_t& dots);
    void addDwell(uint32_t ms, uint32_t shape);
    void addOutput(int port, uint32_t ms, uint32_t shape);
    void addAxisMove(const ExtAxisPar& axis, int pulses, uint32_t shape);
    // An axis step: to `value` pulses from the axis's zero with `absolute`, else by `value` pulses;
    // with `home` the axis first returns to its zero at its zero run speed (zRunS). Its time is
    // the travel from where the job's earlier steps leave the axis, from
    // JobContext::axisPositions.
    void addAxisStep(const ExtAxisPar& axis, int32_t value, bool absolute, bool home, uint32_t shape);
    // The red-light trace of the paths: their contour, or with `boundingBox` their common
    // bounding rectangle, at the red-light speed of source 0 with its offset and scale.
    void addRedLight(const std::vector<const MultiPathsConcept*>& paths, bool boundingBox);

    // The job of a list of shapes (document order; hidden shapes skipped, only selected ones with
    // the control record's selectionOnly). Pens are the document's; the shapes' marking values in
    // user data override them. kErrNoShape when nothing is left to mark.
    // The vector list is sized for the whole job before it is filled, and takes the storage of the
    // last large job that ended when that is big enough: memory written once is cheaper to reuse
    // than fresh pages, which cost more than building the vectors.
    // A job larger than kMaxVectors is refused (kErrTooMuchItems) before its list is allocated,
    // and memory running out gives kErrMemoryNotEnough, never an end of the program.
    // `cancel`, when another thread sets it, ends the build with kErrMarkCancelled (the job left
    // empty), also when it comes during the last shape: the long steps inside a shape (a
    // picture's rows, a hatch's lines, the job's paths) stop at their next cancellation point
    // (utils::cancellationPoint).
    static SdkError build(const ShapeList& shapes, const ZurPenArray& pens, const JobContext& ctx, MarkJob& out,
                          const std::atomic<bool>* cancel = nullptr);

    // For tests: called on the building thread once a build has made its whole job, right before
    // it is handed out (past the build's last cancellation point); an empty function removes it.
    // Set it while no build runs.
    static void setBuiltHookForTests(std::function<void()> hook);

    // The most steps a job holds: 1 GiB of them as vectors.
    static constexpr size_t kMaxVectors = (size_t(1) << 30) / sizeof(JobVector);

    // Field position of a document point on a light source's lens.
    PointF2d toField(const PointF2d& p, int source) const;

private:
    UTILS_MAY_CANCEL static SdkError buildJob(const ShapeList& shapes, const ZurPenArray& pens, const JobContext& ctx,
                                              MarkJob& out, const std::atomic<bool>* cancel);
    template <bool Shifted>
    UTILS_MAY_CANCEL SdkError addGroup(const PathsConcept& group, const Matrix2d& shift, const PenSteps& pen, int penNo,
                                       int source, uint32_t shape);
    void pushStep(JobKind kind, const PointF2d& a, const PointF2d& b, uint64_t durUs, uint8_t flags, int32_t value,
                  uint8_t pen, uint8_t source, uint32_t shape);
    void jumpTo(const PointF2d& target, const ZurPenParam& pen, int penNo, int source, uint32_t shape);
    void penSelect(int32_t effectWaitTime, int penNo, int source);
    // Where the job's steps so far leave an axis (pulses).
    int64_t& axisAt(int32_t id);

    const JobContext& m_ctx;
    MarkJob& m_job;
    Matrix2d m_lens[2];
    PointF2d m_pos; // field position of the galvo
    int m_penNo = -1; // pen in use (-1 none yet)
    int m_penSource = -1;
    uint64_t m_pendingUs = 0; // time to add to the next step (pen change wait)
    bool m_penChanged = false;
    std::vector<std::pair<int32_t, int64_t>> m_axisAt; // axis id, position after the steps so far
};
