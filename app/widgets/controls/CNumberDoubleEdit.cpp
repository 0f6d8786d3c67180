/*
 * Sets only the validator's starting range, so no placeholder shows until setRange is called.
 */
#include "CNumberDoubleEdit.h"

CNumberDoubleEdit::CNumberDoubleEdit(QWidget* parent)
    : CNumberEdit<double>(parent)
{
    validatorObject()->setRange(-99999999, 99999999, 3);
}
