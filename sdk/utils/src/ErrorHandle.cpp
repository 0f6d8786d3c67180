#include "utils/ErrorHandle.h"

#include "utils/Logger.h"

#include <mutex>

namespace utils {

struct ErrorHandle::Impl {
    std::mutex mutex;
    Policy policy;
};

struct ErrorHandleAccess {
    static std::shared_ptr<ErrorHandle> create()
    {
        std::shared_ptr<ErrorHandle> handle(new ErrorHandle);
        handle->m_impl = std::make_shared<ErrorHandle::Impl>();
        return handle;
    }
};

std::shared_ptr<ErrorHandle> ErrorHandle::instance()
{
    static const std::shared_ptr<ErrorHandle> s_instance = ErrorHandleAccess::create();
    return s_instance;
}

int ErrorHandle::raiseError(SdkError code, int responseFlags)
{
    Policy policy;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        policy = m_impl->policy;
    }
    // Called without the lock: a policy may show a dialog or raise errors itself.
    if (policy)
        return policy(code, responseFlags);

    Logger::write(Logger::Warning, "utils", "error 0x%08X raised (allowed responses %d)", static_cast<unsigned>(code),
                  responseFlags);
    // Going on with the next key is the default; a caller that allows only stopping gets that.
    if ((responseFlags & RespContinue) || !(responseFlags & RespStop))
        return RespContinue;
    return RespStop;
}

void ErrorHandle::setPolicy(Policy policy)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->policy = std::move(policy);
}

} // namespace utils
