/*
 * Hands the parent to QCheckBox and adds no behaviour here.
 */
#include "CCheckBox.h"

CCheckBox::CCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
}
