#include "PreparedRun.h"

#include "utils/Cancel.h"
#include "widgets/controls/WaitingDialog.h"
#include "widgets/controls/Worker.h"
#include "zurDI/PreparedMark.h"
#include "zurDI/ZurClientProcess.h"

#include <QCoreApplication>

namespace PreparedRun {

namespace {

// A job that takes longer to build than this shows the wait box; a quick one none.
constexpr int kWaitBoxAfterMs = 400;

} // namespace

QString waitText()
{
    return QCoreApplication::translate("MarkMgrDlgKEV", "正在生成打标数据，请稍候…");
}

SdkError build(PreparedMark& job, QWidget* parent, const JobBuild& build,
               const std::shared_ptr<ZurClientProcess>& client, Estimate* estimate)
{
    const JobBuild run
        = build ? build : [](PreparedMark& j, const std::atomic<bool>* cancel) { return j.build(cancel); };
    Worker<SdkError> worker;
    // The worker reads only the job's copies of the document.
    worker.setFunction([&] {
        const SdkError built = run(job, worker.cancelFlag());
        if (built != kErrSuccess || !client || !estimate || worker.cancelRequested())
            return built;
        // The paths of a large job take long to list: a Cancel stops that too, before anything is armed.
        const utils::CancelScope scope(worker.cancelFlag());
        try {
            estimate->result = client->doSimulateMark(job, estimate->paths, estimate->state);
        } catch (const utils::Cancelled&) {
            estimate->result = kErrMarkCancelled;
        }
        return built;
    });
    WaitingDialog::execCancellableWorkerAfter(kWaitBoxAfterMs, &worker, waitText(), WaitingDialog::trWaiting(), parent);
    if (worker.cancelRequested()) {
        // Given up after the work was done (or while it ended): the job is dropped all the same.
        if (estimate && estimate->result == kErrSuccess)
            client->dropArmedJob();
        if (estimate)
            estimate->result = kErrMarkCancelled;
        return kErrMarkCancelled;
    }
    if (worker.failed())
        return worker.failure() == WorkerBase::Failure::OutOfMemory ? kErrMemoryNotEnough : kErrFailed;
    return worker.result();
}

} // namespace PreparedRun
