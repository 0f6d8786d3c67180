#include "PreparedRun.h"

#include "utils/Cancel.h"
#include "widgets/controls/WaitingDialog.h"
#include "widgets/controls/Worker.h"
#include "zurDI/PreparedMark.h"
#include "zurDI/ZurClientProcess.h"

#include <QCoreApplication>
#include <QScopedValueRollback>

namespace PreparedRun {

QString waitText()
{
    return QCoreApplication::translate("MarkMgrDlgKEV", "正在生成打标数据，请稍候…");
}

namespace {

// A job that takes longer to build than this shows the wait box; a quick one none.
constexpr int kWaitBoxAfterMs = 400;

// One job is built at a time: a request that comes while the wait box is up (a key, the start
// input) is refused.
bool s_building = false;

// Runs `work` on a worker behind the cancellable wait box. kErrMarkCancelled when Cancel was
// pressed, whatever the work returned; kErrMarkAgain while another build is underway.
SdkError runCancellable(const std::function<SdkError(const std::atomic<bool>* cancel)>& work, QWidget* parent,
                        bool& cancelled)
{
    cancelled = false;
    if (s_building)
        return kErrMarkAgain;
    const QScopedValueRollback<bool> building(s_building, true);
    Worker<SdkError> worker;
    worker.setFunction([&] {
        const utils::ProgressScope told(worker.progressSink()); // the wait box shows it
        return work(worker.cancelFlag());
    });
    WaitingDialog::execCancellableWorkerAfter(kWaitBoxAfterMs, &worker, waitText(), WaitingDialog::trWaiting(), parent);
    // Given up after the work was done (or while it ended) counts all the same.
    cancelled = worker.cancelRequested();
    if (cancelled)
        return kErrMarkCancelled;
    if (worker.failed())
        return worker.failure() == WorkerBase::Failure::OutOfMemory ? kErrMemoryNotEnough : kErrFailed;
    return worker.result();
}

} // namespace

SdkError build(PreparedMark& job, QWidget* parent, const JobBuild& build,
               const std::shared_ptr<ZurClientProcess>& client, Estimate* estimate)
{
    const JobBuild run
        = build ? build : [](PreparedMark& j, const std::atomic<bool>* cancel) { return j.build(cancel); };
    bool cancelled = false;
    // The worker reads only the job's copies of the document.
    const SdkError result = runCancellable(
        [&](const std::atomic<bool>* cancel) {
            // The estimate lists no paths (nothing here shows them): the build is all the work.
            const SdkError built = run(job, cancel);
            if (built != kErrSuccess || !client || !estimate || cancel->load())
                return built;
            estimate->result = client->doSimulateMark(job, estimate->state);
            return built;
        },
        parent, cancelled);
    if (cancelled && estimate) {
        // The estimate armed the job for the start input: it goes with the job.
        if (estimate->result == kErrSuccess)
            client->dropArmedJob();
        estimate->result = kErrMarkCancelled;
    }
    return result;
}

SdkError build(PreparedMaterialTest& test, QWidget* parent)
{
    bool cancelled = false;
    return runCancellable([&test](const std::atomic<bool>* cancel) { return test.build(cancel); }, parent, cancelled);
}

SdkError buildAndStart(PreparedMark& job, QWidget* parent, const std::shared_ptr<ZurClientProcess>& client,
                       const std::shared_ptr<ZurDev>& dev)
{
    if (!client)
        return kErrDeviceInvalid;
    const SdkError built = build(job, parent);
    if (built == kErrMarkCancelled || !job.isBuilt())
        return built; // given up, or the work failed
    return client->doMark(dev, job);
}

} // namespace PreparedRun
