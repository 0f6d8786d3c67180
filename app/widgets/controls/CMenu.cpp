/*
 * Names the menu's style, then applies the style sheet to it.
 */
#include "CMenu.h"

CMenu::CMenu(QWidget* parent)
    : QMenu(parent)
{
}

void CMenu::initStyle()
{
    setStyleName(QStringLiteral("CMenu"));
    applyStyleSheet(this);
}
