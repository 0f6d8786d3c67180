#pragma once

#include "mark/MarkRecords.h"
#include "param/DeviceRecords.h"
#include "utils/SdkError.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class PreparedMark;
class PreparedMaterialTest;
class QWidget;
class ZurClientProcess;
class ZurDev;

// Every run of a document builds its job the same way: from a copy of the document (PreparedMark),
// on a worker thread, behind a wait box with Cancel, and a Cancel pressed at any moment before the
// box ends starts nothing.
namespace PreparedRun {

// How the job is built on the worker (PreparedMark::build unless a test sets another); `cancel`
// is set when the user gives the job up.
using JobBuild = std::function<SdkError(PreparedMark& job, const std::atomic<bool>* cancel)>;

// A run's estimate, simulated on the worker from the vectors the run then takes over (the
// simulation arms the job for the device's start input). Its time, without the path list that
// nothing here shows.
struct Estimate {
    MarkStateData state;
    SdkError result = kErrIllegalParam; // the simulation's; kErrIllegalParam when it did not run
};

// Builds `job` (and with `client` and `estimate` its estimate) on a worker behind the wait box,
// which shows once the work has taken a moment. Returns the build's result; kErrMarkCancelled
// when Cancel was pressed, even after the build was done: then no job of it stays armed on the
// device and the caller starts nothing. kErrMemoryNotEnough or kErrFailed when the work failed;
// kErrMarkAgain (nothing built) while another run's job is being built.
SdkError build(PreparedMark& job, QWidget* parent, const JobBuild& build = JobBuild(),
               const std::shared_ptr<ZurClientProcess>& client = nullptr, Estimate* estimate = nullptr);

// Builds the runs of a material test the same way (no estimate).
SdkError build(PreparedMaterialTest& test, QWidget* parent);

// Builds `job` as build() does and starts it on `dev` (ZurClientProcess::doMark): the device and
// door are checked before a failed build is reported, as when the run built its job.
// kErrMarkCancelled when the user gave the job up: nothing was started, and nothing needs saying.
SdkError buildAndStart(PreparedMark& job, QWidget* parent, const std::shared_ptr<ZurClientProcess>& client,
                       const std::shared_ptr<ZurDev>& dev);

// The wait box's text: "Preparing the marking data...".
QString waitText();

} // namespace PreparedRun
