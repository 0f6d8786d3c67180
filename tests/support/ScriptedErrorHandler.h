#pragma once

#include "utils/ErrorHandle.h"

#include <vector>

namespace quorix::test {

// Installs an error-handler policy for the lifetime of the object: records every code and the
// response flags it was asked with, and gives the same answer each time.
class ScriptedErrorHandler {
public:
    explicit ScriptedErrorHandler(int answer = utils::ErrorHandle::RespContinue)
    {
        utils::ErrorHandle::instance()->setPolicy([this, answer](SdkError code, int flags) {
            codes.push_back(code);
            flagList.push_back(flags);
            return answer;
        });
    }
    ~ScriptedErrorHandler() { utils::ErrorHandle::instance()->setPolicy({}); }
    ScriptedErrorHandler(const ScriptedErrorHandler&) = delete;
    ScriptedErrorHandler& operator=(const ScriptedErrorHandler&) = delete;

    std::vector<SdkError> codes;
    std::vector<int> flagList;
};

} // namespace quorix::test
