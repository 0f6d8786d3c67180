#pragma once

// The base of every page of the object property panel. A page shows one canvas object: setObject
// copies the object's parameter record into the page and fills the controls; when the user
// finishes an edit, the page's apply slot (on_edit on most pages) calls applyToObject, which
// gathers the controls into the record and hands the whole record to the object's setter. The
// setter makes it one undoable document edit, and the panel refreshes from the document's notice.

#include "widgets/controls/CWidget.h"

#include <QSharedPointer>

class InteractiveObject;

class PropWidget : public CWidget {
    Q_OBJECT

public:
    explicit PropWidget(QWidget* parent = nullptr);
    ~PropWidget() override;

    // Gathers the controls into the page's record and writes it to the held object; nothing
    // without an object.
    virtual void applyToObject() = 0;
    // Shows the object (a null pointer shows none: the page keeps its last record on show).
    // The panel hands each page only objects of the item type the page is registered for.
    virtual void setObject(QSharedPointer<InteractiveObject> object) = 0;

    void clear();
};
