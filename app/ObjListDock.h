#pragma once

// The object list of the current document: one row per canvas object in the scene's order. The
// canvas calls it through ObjectListLink (the dock registers itself there while it lives) after it
// has changed the objects or their order.
//
// So far it holds what the canvas calls: the instance, the rows' count and the entries through
// which the canvas reports its changes. The rows themselves follow the current document's scene,
// which the main window's document dock names; until that exists there are no rows to update.

#include "draw/doc/ObjectListLink.h"

#include <QWidget>

class InteractiveObject;
class QListWidget;

class ObjListDock : public QWidget, public ObjectListLink {
    Q_OBJECT

public:
    explicit ObjListDock(QWidget* parent = nullptr);
    ~ObjListDock() override;

    // The dock made last, or null while none exists.
    static ObjListDock* instance();

    // The number of rows.
    int itemCount() const override;
    // Mirrors an arrange command the canvas has applied: 12 selected rows up one, 13 down one,
    // 14 to the top, 15 to the bottom. Rows follow a document scene; without one there is nothing
    // to reorder.
    void reorderItems(int code) override;
    // Aligns the rows with the current scene's objects (1 after additions, 0 after arrays and
    // contours).
    void syncItems(int reason) override;
    // Drops the rows of deleted objects, then syncItems(0).
    void refresh() override;
    // Re-reads names, icons and states of the rows (what: 4 lock, 2 visibility).
    void updateItems(int what, int flag) override;
    void removeDeletedItems() override;
    // Selects the rows whose objects are selected.
    void syncSelection() override;
    // An object changed; both arguments are informative only.
    void onObjectChanged(InteractiveObject* object, QObject* other) override;
    // Rebuilds every row for the current document.
    virtual void rebuild();
    // Follows the main window's current document; called once the window is built.
    void connectSignals();
    // Re-applies the display-scaled sizes of the rows.
    void applyScaledSizes();
    // The list's drop shadow from the main window's model; none without one.
    void applyDropShadow(QObject* model);

public slots:
    // The marking parameters shown for the selection changed.
    void slot_updateParam();

private:
    QListWidget* m_list;
};
