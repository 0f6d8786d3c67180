#pragma once

// The serial number the marking tests feed codes and texts with: "SN", five digits with leading
// zeros, from 123.

#include "dataSource/Sources.h"

#include <QTest>

#include <memory>

namespace quorix::test {

inline std::shared_ptr<SequenceDataEntity> serialNumberSource()
{
    auto s = std::make_shared<SequenceDataEntity>();
    SequenceDataParam p = s->getParam();
    p.startIndex = p.currentIndex = 123;
    p.endIndex = 99999;
    p.digits = 5;
    p.leadZero = true;
    p.prefix = L"SN";
    QTest::qVerify(s->changeParam(p) == kErrSuccess, "changeParam", "", __FILE__, __LINE__);
    return s;
}

} // namespace quorix::test
