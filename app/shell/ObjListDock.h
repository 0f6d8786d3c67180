#pragma once

// The object list of the current document: one row per canvas object of the current document's
// scene, in the scene's object order (the first object at the top), each showing a type icon, a
// name, the light source and two toggles (hidden, locked). Selection goes both ways: rows selected
// by the user select the objects, and the scene tells the list after every selection change.
//
// There is one list. It registers itself (ObjectListLink, IObjListRowHandler) when constructed, and
// the canvas calls it after its edits: syncItems after additions, followChanges after deletions,
// fills, undo and redo (with the objects they named), reorderItems after moves in the order,
// refresh after the edits that replace objects, updateItems after lock and visibility changes,
// syncSelection after every selection change. Each pass runs with the list's signals blocked,
// touches only what changed, inserts each run of new rows in one call and repaints once at the end,
// so a document of ten thousand objects stays responsive; a selection change is one selection-model
// call, found from the scene's kept selection without reading the objects.

#include "canvas/items/ObjectListLink.h"
#include "canvas/scene/DocScene.h"
#include "widgets/controls/CWidget.h"
#include "widgets/controls/IObjListRowHandler.h"

#include <QPoint>
#include <QSharedPointer>
#include <QStringList>
#include <QWeakPointer>

#include <functional>
#include <vector>

class CListWidget;
class InteractiveObject;
class QAction;
class QLabel;
class QListWidgetItem;
class QMenu;
class ShapeItemWidget;

class ObjListDock : public CWidget, public ObjectListLink, public IObjListRowHandler {
    Q_OBJECT

public:
    explicit ObjListDock(QWidget* parent = nullptr);
    ~ObjListDock() override;

    // The dock made last, or null while none exists.
    static ObjListDock* instance();

    // The number of rows.
    int itemCount() const override;
    // Mirrors an arrange command the canvas has applied (12 up one, 13 down one, 14 to the top,
    // 15 to the bottom): the rows are laid out in the scene's order again, reusing their widgets,
    // and the moved rows are scrolled into view.
    void reorderItems(int code) override;
    // Adds rows for the objects that have none, at their places in the scene's order; a non-zero
    // argument scrolls the first selected row to the centre.
    void syncItems(int scrollToSelection) override;
    // Drops the rows of deleted objects, then syncItems(0).
    void refresh() override;
    // Takes out the rows of the objects that left, puts rows in for those that came and sets the
    // selection of the rows of those that turned; a whole change, or rows that turn out not to be
    // in the scene's order, refresh the list.
    void followChanges(const Changes& changes) override;
    // Re-reads the rows (only those of selected objects with selectedOnly): what = 255 everything,
    // otherwise bit 1 the name, 2 the hidden toggle, 4 the lock toggle, 8 the light source.
    void updateItems(int what, int selectedOnly) override;
    // Drops the rows whose objects are no longer in the scene.
    void removeDeletedItems() override;
    // Makes the rows' selection match the objects' and centres the first newly selected row
    // (unless the change came from the list itself).
    void syncSelection() override;
    // An object's name may have changed: the names of the selected rows are read again.
    void onObjectChanged(InteractiveObject* object, QObject* other) override;
    // Replaces every row by the current document's objects and centres its first selected one.
    virtual void rebuild();
    // Follows the main window's current document and the list's mouse and Delete key; called once
    // the window is built.
    void connectSignals();
    // Re-applies the display-scaled spacing and margins.
    void applyScaledSizes();
    // The list's drop shadow from the main window's model (a QGraphicsDropShadowEffect); none
    // without one.
    void applyDropShadow(QObject* model);

    // The row toggles of ShapeItemWidget (hidden true: the eye was pressed, hide the object).
    void onRowVisibleClicked(ShapeItemWidget* row, bool hidden) override;
    void onRowLockClicked(ShapeItemWidget* row, bool locked) override;

    // The scene whose objects the rows show (null while none is current).
    DocSceneHandle currentScene() const { return m_currentScene.toStrongRef(); }
    CListWidget* listWidget() const { return m_list; }
    // The object a row shows, null outside the rows.
    QSharedPointer<InteractiveObject> rowObject(int row) const;
    // The widget of a row: only the rows in and near the visible part of the list have one (it is
    // made when the row scrolls near); null for the others and outside the rows.
    ShapeItemWidget* rowWidget(int row) const;
    // How many rows have a widget.
    int widgetCount() const;

    // The translated "red light" and "blue light" texts of the light-source column.
    static QString redLightText();
    static QString blueLightText();

    // Test seam: while set, the built context menu is handed to the hook instead of being run, and
    // the action the hook returns counts as chosen (null: none).
    using MenuHook = std::function<QAction*(QMenu& menu)>;
    static void setMenuHookForTests(MenuHook hook);

public slots:
    // Records the new current document; the rows follow at the next rebuild.
    void on_currentDoc_changed(DocSceneHandle doc);
    // The marking parameters of the selection changed: the selected rows' light source again.
    void slot_updateParam();
    void onNotifyLanguage();

    // The user changed the rows' selection: the same objects become the scene's selection.
    void on_list_objList_itemSelectionChanged();
    // The context menu of the rows at a global position.
    void on_list_objList_rightMousePressed(QPoint globalPos);
    void on_list_objList_leftMousePressed(QPoint globalPos);
    void on_list_objList_leftMouseReleased(QPoint globalPos);
    // Removes the selected objects from the document.
    void on_list_objList_deleteKeyPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One pass over the list: signals blocked while it lives; at its end the
    // visible rows get their widgets and the list repaints once.
    class Pass;
    friend class Pass;
    // The current scene when it shows a document, else null.
    DocSceneHandle boundScene() const;
    void loadTypeNames();
    void loadTypeIcons();
    void retranslate();

    QString typeName(int type) const;
    QString typeIcon(int type) const;
    QString rowText(ShapeItemWidget* row, InteractiveObject* object) const;
    QString lightText(InteractiveObject* object) const;
    // Everything a row shows but the selection, which the callers set for all rows at once.
    void updateRow(ShapeItemWidget* row);
    // Gives the rows in and near the visible part of the list their widgets and takes them from
    // rows far from it: a list of ten thousand rows holds a few dozen widgets.
    void realizeVisibleRows();
    void makeWidget(int row);
    void dropWidget(int row);
    // Inserts rows for the objects at `at` in one call, without widgets.
    void insertRows(int at, const ObjectList& objects);
    // Removes rows [first, first + count) with their widgets.
    void removeRows(int first, int count);
    // The row of a listed object: rows are in the scene's order, which is that of the objects'
    // stacking values; -1 for none. With `after`, the first row whose object stacks above it
    // (where a row for it goes).
    int rowOf(const InteractiveObject* object, bool after = false) const;
    // Brings the rows to exactly the objects of `target`, in order; the first selected row is
    // returned through firstSelected (-1 for none).
    void reconcile(const ObjectList& target, int* firstSelected);

    // The rows' selection as the scene's selection has it (one flag a row).
    std::vector<char> rowsSelectedIn(const DocScene& scene) const;
    // The rows' selection (one flag a row), read and written in one selection-model call each.
    std::vector<char> listSelection() const;
    void applyListSelection(const std::vector<char>& wanted);

    CListWidget* m_list = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_tree = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_headerName = nullptr;
    QLabel* m_headerType = nullptr;
    QLabel* m_headerFlag = nullptr;
    // One entry a row, in row order: the object the row shows and its widget while it has one.
    struct Row {
        QSharedPointer<InteractiveObject> object;
        ShapeItemWidget* widget = nullptr;
    };
    std::vector<Row> m_rows;
    QWeakPointer<DocScene> m_currentScene;
    QStringList m_typeIcons;
    QStringList m_typeNames;
    int m_rowHeight = 0;
    // The first and last rows that may have a widget (-1: none has): every row with one is
    // between them.
    int m_widgetLo = -1;
    int m_widgetHi = -1;
    int m_passDepth = 0;
    bool m_selectingFromList = false;
    // Set while the context menu's own press selects the row under the pointer.
    bool m_synthesizedPress = false;
    // The context menu follows right presses once connectSignals has run.
    bool m_menuOnRightPress = false;
};
