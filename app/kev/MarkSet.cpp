/*
 * A named widget whose changing state is a nesting count of selection updates.
 */
#include "kev/MarkSet.h"

MarkSet::MarkSet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MarkSet"));
}

MarkSet::~MarkSet() = default;

void MarkSet::adjustLayout() {}

void MarkSet::selectionUpdateGuard(bool leave, bool)
{
    // Calls have to pair up: enter, enter, leave gives 1.
    m_selectionUpdates += leave ? -1 : 1;
}

void MarkSet::refreshModeList() {}

void MarkSet::refreshSpeedRanges() {}

void MarkSet::on_pushButton_AutoFocus_clicked() {}

void MarkSet::slotMoveZAxis(float) {}
