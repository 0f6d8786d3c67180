#pragma once

// Commands as the tests find and name them.

#include "core/context/MainActionId.h"
#include "shell/DrawBarIds.h"
#include "widgets/controls/CAction.h"

#include <QAction>
#include <QList>
#include <QMetaEnum>

// The enumerator name of a command id, for test row names and failure messages; null for a number
// that names no command.
inline const char* commandName(MainActionId id)
{
    return QMetaEnum::fromType<MainActionId>().valueToKey(idOf(id));
}

// The action among `actions` that carries the command (or tool) id; null when none does.
inline CAction* commandAction(const QList<QAction*>& actions, int id)
{
    for (QAction* a : actions) {
        auto* c = qobject_cast<CAction*>(a);
        if (c && c->hasValue() && c->value().toInt() == id)
            return c;
    }
    return nullptr;
}

// The action of the draw tool bar (or of one of its pop-ups) that stands for the tool or entry.
inline CAction* commandAction(const QList<QAction*>& actions, DrawBarId id)
{
    return commandAction(actions, id.value());
}
