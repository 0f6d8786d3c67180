/*
 * Holds the validator at zero decimals, at construction and again in setRange, whatever the caller
 * passes.
 */
#include "CNumberIntEdit.h"

CNumberIntEdit::CNumberIntEdit(QWidget* parent)
    : CNumberEdit<int>(parent)
{
    validatorObject()->setRange(-99999999, 99999999, 0);
}

void CNumberIntEdit::setRange(int min, int max, int decimals)
{
    Q_UNUSED(decimals);
    CNumberEdit<int>::setRange(min, max, 0);
}
