/*
 * Makes the dock with its list widget and registers it while it lives, once in a pointer of its
 * own and once in ObjectListLink, through which the canvas finds it. Construction sets both
 * entries and destruction takes them back.
 */
#include "ObjListDock.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace {
ObjListDock* g_instance = nullptr;
} // namespace

ObjListDock::ObjListDock(QWidget* parent) : QWidget(parent), m_list(new QListWidget(this))
{
    m_list->setObjectName(QStringLiteral("list_objList"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    // A dock made later replaces an earlier one in both places.
    g_instance = this;
    ObjectListLink::setInstance(this);
}

ObjListDock::~ObjListDock()
{
    // Clears an entry only if it still names this dock: when A and then B were made, deleting A
    // leaves B registered.
    if (g_instance == this)
        g_instance = nullptr;
    if (ObjectListLink::instance() == this)
        ObjectListLink::setInstance(nullptr);
}

ObjListDock* ObjListDock::instance()
{
    return g_instance;
}

int ObjListDock::itemCount() const
{
    return m_list->count();
}

void ObjListDock::reorderItems(int)
{
    // Rows exist only for the current document's scene; without it there is nothing to move.
}

void ObjListDock::syncItems(int) {}

void ObjListDock::refresh() {}

void ObjListDock::updateItems(int, int) {}

void ObjListDock::removeDeletedItems() {}

void ObjListDock::syncSelection() {}

void ObjListDock::onObjectChanged(InteractiveObject*, QObject*) {}

void ObjListDock::rebuild() {}

void ObjListDock::connectSignals() {}

void ObjListDock::applyScaledSizes() {}

void ObjListDock::applyDropShadow(QObject*) {}

void ObjListDock::slot_updateParam() {}
