/*
 * Passes the parent on to QToolButton and adds no behaviour here.
 */
#include "CToolButton.h"

CToolButton::CToolButton(QWidget* parent)
    : QToolButton(parent)
{
}
