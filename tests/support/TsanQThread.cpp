// Under ThreadSanitizer: the order QThread makes between a thread and its starter and waiter, as the
// sanitizer sees it. Qt is not built with the sanitizer, and tsan.supp hides the calls Qt makes to
// synchronise (called_from_lib), so what a thread wrote before it finished looked unordered with what
// the thread that waited for it reads after wait() returned. Test programs and our libraries call
// QThread::start and QThread::wait through Qt's exported symbols; these definitions come first,
// call Qt's own and tell the sanitizer of the order those make.
#if defined(__SANITIZE_THREAD__)

#include <QDeadlineTimer>
#include <QThread>

#include <dlfcn.h>

extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);

namespace {

template <class F> F qtOwn(const char* symbol)
{
    void* f = dlsym(RTLD_NEXT, symbol);
    if (!f)
        qFatal("TsanQThread: %s not found in Qt", symbol);
    return reinterpret_cast<F>(f);
}

} // namespace

void QThread::start(Priority priority)
{
    using Start = void (*)(QThread*, Priority);
    static const Start own = qtOwn<Start>("_ZN7QThread5startENS_8PriorityE");
    // Direct connections: both run on the thread itself, first and last of what it does.
    connect(this, &QThread::started, [this] { __tsan_acquire(this); });
    connect(this, &QThread::finished, [this] { __tsan_release(this); });
    __tsan_release(this);
    own(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    using Wait = bool (*)(QThread*, QDeadlineTimer);
    static const Wait own = qtOwn<Wait>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool finished = own(this, deadline);
    if (finished)
        __tsan_acquire(this);
    return finished;
}

bool QThread::wait(unsigned long time)
{
    using Wait = bool (*)(QThread*, unsigned long);
    static const Wait own = qtOwn<Wait>("_ZN7QThread4waitEm");
    const bool finished = own(this, time);
    if (finished)
        __tsan_acquire(this);
    return finished;
}

#endif
