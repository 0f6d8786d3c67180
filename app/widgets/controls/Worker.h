#pragma once

#include "WorkerBase.h"

#include <functional>
#include <mutex>
#include <tuple>
#include <utility>

// Background work with a result: stores a function and copies of its arguments, runs the function on
// its own thread and keeps the value it returns.
//
//     Worker<bool, QList<QFileInfo>, QString, bool> worker;
//     worker.setFunction(&copyFiles, files, target, overwrite);
//     WaitingDialog::execWorker(&worker, message, WaitingDialog::trWaiting(), this);
//     const bool copied = worker.result();
//
// The function runs off the GUI thread: it must not touch widgets; it may ask the user through
// CMessageBox or CInputDialog. It gets copies of the stored arguments, so changes it makes to them do
// not come back to the caller. When the function throws, the result keeps its default value and
// failed() is true (see WorkerBase).
template <typename R, typename... Args> class Worker : public WorkerBase {
public:
    Worker() = default;

    void setFunction(std::function<R(Args...)> function, Args... args)
    {
        m_function = std::move(function);
        m_args = std::make_tuple(std::move(args)...);
    }

    // Valid once the thread has finished (execWorker has returned); R's default when the function
    // threw.
    R result() const
    {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        return m_result;
    }

protected:
    void work() override
    {
        if (!m_function)
            return;
        R value = std::apply(m_function, m_args);
        std::lock_guard<std::mutex> lock(m_resultMutex);
        m_result = std::move(value);
    }

private:
    // The result crosses from the worker thread to the caller; its own lock keeps that evident,
    // also to ThreadSanitizer, which cannot see Qt's locks.
    mutable std::mutex m_resultMutex;
    R m_result {};
    std::function<R(Args...)> m_function;
    std::tuple<Args...> m_args {};
};
