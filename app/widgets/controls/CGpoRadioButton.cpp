/*
 * A right press on a button with an index opens a blocking Open/Close menu and reports the choice
 * through signal_action; presses of other buttons are swallowed.
 */
#include "CGpoRadioButton.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

CGpoRadioButton::CGpoRadioButton(QWidget* parent)
    : CRadioButton(parent)
{
}

void CGpoRadioButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::RightButton)
        return;
    const QVariant index = property("index");
    // Without an index there is no port to report, so the base class takes the press.
    if (!index.isValid()) {
        CRadioButton::mousePressEvent(e);
        return;
    }
    QMenu menu;
    menu.addAction(tr("Open"))->setData(1);
    menu.addAction(tr("Close"))->setData(0);
    if (const QAction* chosen = menu.exec(e->globalPos()))
        emit signal_action(index.toInt(), chosen->data().toInt());
    else
        CRadioButton::mousePressEvent(e);
}
