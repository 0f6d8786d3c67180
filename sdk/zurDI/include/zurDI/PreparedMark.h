#pragma once

#include "mark/Job.h"
#include "param/DeviceRecords.h"
#include "shape/ShapeList.h"
#include "utils/SdkError.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

class DataSourceResolver;

class ZurDoc;
using ZurDocPtr = std::shared_ptr<ZurDoc>;

// The job of one document run, built once for both its estimate and its run
// (ZurClientProcess::doSimulateMark and doMark take it).
//
// The constructor copies what the job is made of (the document's shapes, its pens, the laser sets
// of both parameter sets, the current values of the sources its texts and codes read) on the
// thread that edits the document; build() may then run on any other thread while the document
// goes on changing, since shapes are not thread-safe. The copies share what the document's shapes
// had built, read-only; what a successful build() made for them is handed back to the document's
// shapes that are still as copied when the object ends on the thread that made it (once the build
// is over), so the next job of an unchanged document builds nothing again.
class PreparedMark {
public:
    PreparedMark(const ZurMarkCtrlData& ctrl, const ZurDocPtr& doc);
    ~PreparedMark();
    PreparedMark(const PreparedMark&) = delete;
    PreparedMark& operator=(const PreparedMark&) = delete;

    // Builds the job from the copies: the JobBuilder::build result, kErrNoDocument without a
    // document, kErrNoShape for one without shapes. `cancel`, set by another thread, ends it early
    // with kErrMarkCancelled. One build: a second call returns the first one's result.
    SdkError build(const std::atomic<bool>* cancel = nullptr);
    bool isBuilt() const { return m_built; }
    // The build's result (kErrIllegalParam before build()).
    SdkError result() const { return m_built ? m_result : kErrIllegalParam; }

    const ZurMarkCtrlData& ctrl() const { return m_ctrl; }
    const ZurDocPtr& doc() const { return m_doc; }
    const ShapeList& shapes() const { return m_shapes; }
    const ZurPenArray& pens() const { return m_pens; }
    const JobContext& context() const { return m_ctx; }
    // The document's change count when the copies were taken.
    uint64_t docChanges() const { return m_docChanges; }
    // The built job (empty until a build succeeded).
    const MarkJob& job() const { return *m_job; }
    // The same job, shared read-only with what runs it (the estimate's armed job, the run): after
    // the build nothing writes it, so neither copies it.
    std::shared_ptr<const MarkJob> sharedJob() const { return m_job; }

private:
    ZurMarkCtrlData m_ctrl;
    ZurDocPtr m_doc;
    ShapeList m_shapes;
    // The document's shapes the copies were made of, in their order, and the thread that made them.
    std::vector<std::weak_ptr<ShapeEntity>> m_originals;
    std::thread::id m_thread;
    // The values the copies' texts and codes resolve their sources to (read when copied).
    std::shared_ptr<const DataSourceResolver> m_values;
    ZurPenArray m_pens;
    JobContext m_ctx;
    uint64_t m_docChanges = 0;
    std::shared_ptr<MarkJob> m_job = std::make_shared<MarkJob>();
    bool m_built = false;
    SdkError m_result = kErrSuccess;
};

// The runs of a material test, built once for its estimate and its runs
// (ZurClientProcess::doSimulateMaterialTestMark and doMaterialTestMark take it): the cells grouped
// by their power value, one job per group in the order the groups first appear, all built from one
// copy of the document (PreparedMark's), so that build() may run on any thread. The runs mark:
// the record's red-light flags are cleared.
class PreparedMaterialTest {
public:
    PreparedMaterialTest(const ZurMarkCtrlData& ctrl, const ZurDocPtr& doc);

    // kErrNoDocument without a document, kErrNoShape when no group has anything to mark, else the
    // first failing group's JobBuilder::build result (kErrMarkCancelled when `cancel` was set); no
    // job is kept after a failure. One build: a second call returns the first one's result.
    SdkError build(const std::atomic<bool>* cancel = nullptr);
    bool isBuilt() const { return m_built; }
    SdkError result() const { return m_built ? m_result : kErrIllegalParam; }

    // The groups' jobs (empty until a build succeeded).
    const std::vector<MarkJob>& jobs() const { return m_jobs; }
    std::vector<MarkJob> takeJobs() { return std::move(m_jobs); }

private:
    PreparedMark m_copy;
    std::vector<MarkJob> m_jobs;
    bool m_built = false;
    SdkError m_result = kErrSuccess;
};
