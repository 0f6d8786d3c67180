#pragma once

#include "utils/SdkError.h"

#include <functional>
#include <memory>

namespace utils {

// The process-wide handler that readers and writers of records consult for each failing key:
// its answer decides whether the record stops (RespStop) or goes on with the next key.
class ErrorHandle {
public:
    enum Response { RespStop = 1, RespContinue = 2 };
    using Policy = std::function<int(SdkError code, int responseFlags)>;

    static std::shared_ptr<ErrorHandle> instance();

    // Asks the policy; the default logs the code at warning level and answers RespContinue.
    int raiseError(SdkError code, int responseFlags);

    // Installs a policy (the program may show a dialog, tests give fixed answers); an empty
    // function restores the default.
    void setPolicy(Policy policy);

private:
    ErrorHandle() = default;
    struct Impl;
    std::shared_ptr<Impl> m_impl;
    friend struct ErrorHandleAccess;
};

} // namespace utils
