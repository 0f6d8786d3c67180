#pragma once

#include "mark/Job.h"
#include "param/DeviceRecords.h"
#include "shape/ShapeList.h"
#include "utils/SdkError.h"

#include <atomic>
#include <memory>

class ZurDoc;
using ZurDocPtr = std::shared_ptr<ZurDoc>;

// The job of one document run, built once for both its estimate and its run
// (ZurClientProcess::doSimulateMark and doMark take it).
//
// The constructor copies what the job is made of (the document's shapes, its pens, the laser sets
// of both parameter sets) on the thread that edits the document; build() may then run on any other
// thread while the document goes on changing, since shapes are not thread-safe.
class PreparedMark {
public:
    PreparedMark(const ZurMarkCtrlData& ctrl, const ZurDocPtr& doc);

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
    // The built job (empty until a build succeeded; doMark takes it over).
    const MarkJob& job() const { return m_job; }
    MarkJob takeJob() { return std::move(m_job); }

private:
    ZurMarkCtrlData m_ctrl;
    ZurDocPtr m_doc;
    ShapeList m_shapes;
    ZurPenArray m_pens;
    JobContext m_ctx;
    MarkJob m_job;
    bool m_built = false;
    SdkError m_result = kErrSuccess;
};
