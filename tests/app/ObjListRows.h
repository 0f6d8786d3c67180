#pragma once

// What the object list shows, against what the scene holds: for the tests of the list and of
// edit sequences on the real main window.

#include "canvas/scene/Scene.h"
#include "shell/ObjListDock.h"
#include "widgets/controls/CListWidget.h"
#include "widgets/controls/ShapeItemWidget.h"

#include <QLabel>
#include <QListWidget>
#include <QString>

#include <set>

// The objects that get rows: the scene's objects with an entity, in order.
inline ObjectList shownObjects(const Scene& scene)
{
    ObjectList out;
    for (const QSharedPointer<InteractiveObject>& o : scene.objects())
        if (o && o->sdk_shape())
            out.push_back(o);
    return out;
}

inline QString fullName(ShapeItemWidget* row)
{
    return row->findChild<QLabel*>(QStringLiteral("label_name"))->toolTip();
}

// Empty when the rows show exactly the scene's objects in order, with the scene's selection;
// otherwise what differs.
inline QString rowsDiffer(const ObjListDock& list, const Scene& scene)
{
    const ObjectList objects = shownObjects(scene);
    QListWidget* widget = list.listWidget();
    if (list.itemCount() != int(objects.size()))
        return QStringLiteral("%1 rows for %2 objects").arg(list.itemCount()).arg(objects.size());
    std::set<const InteractiveObject*> seen;
    for (int i = 0; i < list.itemCount(); ++i) {
        if (list.rowObject(i) != objects[size_t(i)])
            return QStringLiteral("row %1 shows another object").arg(i);
        if (!seen.insert(list.rowObject(i).data()).second)
            return QStringLiteral("row %1 repeats an object").arg(i);
        const bool selected = objects[size_t(i)]->sdk_shape()->isSelected();
        if (widget->item(i)->isSelected() != selected)
            return QStringLiteral("row %1 selection differs").arg(i);
        // Rows far from the visible part have no widget; the visible ones must have theirs.
        ShapeItemWidget* row = list.rowWidget(i);
        const bool visible = widget->viewport()->rect().intersects(widget->visualItemRect(widget->item(i)));
        if (!row && visible)
            return QStringLiteral("visible row %1 has no widget").arg(i);
        if (!row)
            continue;
        if (widget->itemWidget(widget->item(i)) != row || row->object() != objects[size_t(i)])
            return QStringLiteral("the widget of row %1 shows another object").arg(i);
        if (row->selected() != selected)
            return QStringLiteral("the widget of row %1 shows another selection").arg(i);
        if (fullName(row).isEmpty())
            return QStringLiteral("the widget of row %1 shows no name").arg(i);
    }
    return QString();
}
