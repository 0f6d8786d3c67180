/*
 * Emits the extra signals first and hands the event to QListWidget afterwards, so a directly
 * connected slot still sees the selection and current item as they were before the click or key
 * took effect.
 */
#include "CListWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>

CListWidget::CListWidget(QWidget* parent)
    : QListWidget(parent)
{
}

void CListWidget::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton)
        emit signal_rightMousePressed(e->globalPos());
    else if (e->button() == Qt::LeftButton)
        emit signal_leftMousePressed(e->globalPos());
    QListWidget::mousePressEvent(e);
}

void CListWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        emit signal_leftMouseReleased(e->globalPos());
    QListWidget::mouseReleaseEvent(e);
}

void CListWidget::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Delete)
        emit signal_deleteKey_pressed();
    QListWidget::keyPressEvent(e);
}
