#pragma once

#include <QStringList>

namespace quorix::test {

// The files the built program consists of, as a user gets them: the executable and the libraries
// of ours beside it (shared builds) or the program library it was linked from (static builds).
QStringList shippedProgramFiles();

} // namespace quorix::test
