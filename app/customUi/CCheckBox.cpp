/*
 * Passes the parent through to QCheckBox and adds nothing else.
 */
#include "customUi/CCheckBox.h"

CCheckBox::CCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
}
