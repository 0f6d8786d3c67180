/*
 * Sets up the strip as a translucent widget with one horizontal layout and keeps the on/off state
 * of its edit area as a plain flag.
 */
#include "kev/TopEditTool.h"

#include "Utils/Display.h"

#include <QHBoxLayout>

TopEditTool::TopEditTool(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TopEditTool"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The layout installs itself on this widget, and adjustLayout needs it there.
    new QHBoxLayout(this);
    adjustLayout();
}

TopEditTool::~TopEditTool() = default;

void TopEditTool::setEditAreaEnabled(bool on)
{
    m_editAreaEnabled = on;
}

void TopEditTool::adjustLayout()
{
    ostrivane::Layout_SetScaledMargins(layout(), 0, ostrivane::SideTop | ostrivane::SideLeft | ostrivane::SideBottom
                                                        | ostrivane::SideRight);
}

void TopEditTool::on_ShowAccount(QString, QString) {}
