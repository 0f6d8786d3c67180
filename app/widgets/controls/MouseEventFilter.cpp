/*
 * Acts on double clicks on labels and leaves other events to the base filter.
 */
#include "MouseEventFilter.h"

#include <QClipboard>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QToolTip>

MouseEventFilter::MouseEventFilter() = default;

bool MouseEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto* label = qobject_cast<QLabel*>(watched)) {
            // This is the string as set, so a rich text label gives its markup too.
            const QString text = label->text();
            QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
            QToolTip::showText(QCursor::pos(), QStringLiteral("%1 已复制").arg(text));
            // Consumed: the label's own double-click handler does not run.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
