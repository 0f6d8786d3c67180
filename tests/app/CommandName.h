#pragma once

// The enumerator name of a command id, for test row names and failure messages; null for a number
// that names no command.

#include "core/context/MainActionId.h"

#include <QMetaEnum>

inline const char* commandName(MainActionId id)
{
    return QMetaEnum::fromType<MainActionId>().valueToKey(idOf(id));
}
