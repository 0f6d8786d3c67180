// Command dispatch of the document tabs: menu, tool-bar and shortcut ids applied to the current
// document.

#include "DocViewDock.h"

void DocViewDock::on_slot_mainAct(int act)
{
    Q_UNUSED(act)
}

void DocViewDock::on_slot_othersAct(int act)
{
    Q_UNUSED(act)
}
