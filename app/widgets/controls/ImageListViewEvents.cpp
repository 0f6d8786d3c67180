/*
 * Judges drags over a watched widget before the widget handles them: enter and move go by the
 * list's mime format, a drop by the presence of URLs.
 */
#include "ImageListViewEvents.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

ImageListViewEvents::ImageListViewEvents(QObject* parent)
    : QObject(parent)
{
}

bool ImageListViewEvents::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* e = static_cast<QDragEnterEvent*>(event);
        if (e->mimeData()->hasFormat(ImageListView::mimeType()))
            e->acceptProposedAction();
        else
            e->ignore();
        break;
    }
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        if (e->mimeData()->hasFormat(ImageListView::mimeType())) {
            // Fixes the action to a move whatever the source proposed, whereas the enter case
            // takes the proposal as it is.
            e->setDropAction(Qt::MoveAction);
            e->accept();
        } else {
            e->ignore();
        }
        break;
    }
    case QEvent::DragLeave:
        event->accept();
        break;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        if (e->mimeData()->hasUrls()) {
            // The watched widget reads the dropped file (the first URL) from the event itself.
            e->setDropAction(Qt::CopyAction);
            e->accept();
        }
        break;
    }
    default:
        break;
    }
    // The base filter returns false, so the widget still receives each event after its accept
    // state was set here.
    return QObject::eventFilter(watched, event);
}
