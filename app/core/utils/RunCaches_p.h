#pragma once

// Internal to the ostrivane helpers: the debug channel and the per-run caches that
// Settings_ResetRunCaches clears in every module.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcOstrivane)

namespace ostrivane::detail {

void resetStyleCaches(); // em size, theme variables, ui.log first-write flag
void resetDisplayCaches(); // dots-per-inch values
void resetAppJson(); // the loaded configure.json

} // namespace ostrivane::detail
