#pragma once

// The variable data of a document run: the sources its shapes use and the job of one part built
// from their current values. The controller steps the sources part by part and rebuilds the job
// in between, so every part marks the values of its own turn.

#include "dataSource/DataSourceEntityList.h"
#include "mark/Job.h"
#include "param/DeviceRecords.h"
#include "shape/ShapeList.h"
#include "utils/SdkError.h"

#include <memory>
#include <string>
#include <vector>

class DocEntity;

namespace sdk::detail {

class RunVariableData {
public:
    // Null when the shapes use no source of the document (the captured job then serves every
    // part). The shapes are cloned, so the document may change while the run goes on; the
    // sources are the document's own, so that it shows the values the run stepped them to.
    static std::shared_ptr<RunVariableData> capture(const ShapeList& shapes, const std::shared_ptr<DocEntity>& doc,
                                                    const ZurPenArray& pens, const JobContext& ctx);

    const DataSourceEntityList& sources() const { return m_sources; }
    // The job of the current part, from the values fixed by the sources' markOnceBegin.
    SdkError buildPart(MarkJob& job) const;
    // The sources' current values, in their order (what the current part marks).
    std::vector<std::wstring> values() const;

    // The marking cycle over every source. The step calls stop at the first error and return it
    // with the name of the source that failed.
    SdkError markStart(std::string& failed) const;
    SdkError markLoopBegin(std::string& failed) const;
    SdkError markOnceBegin(std::string& failed) const;
    SdkError markOnceEnd(std::string& failed) const;
    SdkError markLoopEnd(std::string& failed) const;
    SdkError markFinished(std::string& failed) const;
    // Ends waits of the sources (a peer, a port); safe from any thread.
    void emergencyStop() const;

    // Routes keyboard sources' questions to the clients' ZurMsg::keyboardInput (once per process).
    static void installKeyboardRoute();

private:
    class Resolver;

    DataSourceEntityList m_sources;
    ShapeList m_shapes;
    ZurPenArray m_pens;
    JobContext m_ctx;
    std::shared_ptr<Resolver> m_resolver;
};

} // namespace sdk::detail
