#pragma once

// The object list of the current document: one row per canvas object in the scene's order. The
// canvas calls it through the one instance after it has changed the objects or their order.
//
// So far it holds what the canvas calls: the instance, the rows' count and the reorder entry.

#include <QWidget>

class QListWidget;

class ObjListDock : public QWidget {
    Q_OBJECT

public:
    explicit ObjListDock(QWidget* parent = nullptr);
    ~ObjListDock() override;

    // The dock made last, or null while none exists.
    static ObjListDock* instance();

    // The number of rows.
    virtual int itemCount() const;
    // Mirrors an arrange command the canvas has applied: 12 selected rows up one, 13 down one,
    // 14 to the top, 15 to the bottom. Rows follow a document scene; without one there is nothing
    // to reorder.
    virtual void reorderItems(int code);

private:
    QListWidget* m_list;
};
