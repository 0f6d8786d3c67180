// The object list on the real main window, following documents made in it: rows that equal the
// scene's objects after random sequences of additions, pastes, deletions, moves, undo and redo;
// widgets kept across those edits; selection both ways without loops; select-all after edits and
// their undo (box, edit strip, rows, property panel); the texts of the rows; the
// context menu with its moves, locks and rename; the Delete key; the row toggles, down to the
// saved file.

#include "CanvasTestKit.h"
#include "MainWindowStart.h"
#include "Near.h"
#include "ObjListRows.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/dialogs/ArrayDialog.h"
#include "canvas/dialogs/FillDialog.h"
#include "canvas/dialogs/MatrixDialog.h"
#include "canvas/items/CircleObject.h"
#include "canvas/items/DrawSettings.h"
#include "canvas/items/RectObject.h"
#include "canvas/items/SelectionBoxObjcet.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "core/context/MainActionId.h"
#include "core/translations/Translate.h"
#include "panels/editstrip/TopEditTool.h"
#include "panels/marking/MarkSet.h"
#include "panels/properties/ObjPropertyWidget.h"
#include "panels/vision/VisionClone.h"
#include "shape/CodeEntities.h"
#include "shape/Entities.h"
#include "shape/Fonts.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/TextEntity.h"
#include "shell/CApp.h"
#include "shell/DocCommandTable.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "shell/ObjListDock.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CListWidget.h"
#include "widgets/controls/CMenuToolButton.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/ShapeItemWidget.h"
#include "zurDI/ZurDocMgr.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QGraphicsItem>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>
#include <set>

namespace {

// Looks the text up in the context "ObjListDock", the one the expected row texts are built from.
// With no translation for it, translate() gives the source back, so the expected text is then the
// Chinese word itself.
QString typeText(const char* source)
{
    return QCoreApplication::translate("ObjListDock", source);
}

// Stands in the place of the list for the canvas, hands every call on to the real list and
// records how the canvas told it: by the objects a change named, or by a pass over every row.
class RecordingLink : public ObjectListLink {
public:
    // Puts itself in as the instance for as long as it lives. A test that leaves early through a
    // failed check still runs the destructor, so the real list is put back in every case. The list
    // is not owned and has to outlive the link.
    explicit RecordingLink(ObjListDock* list)
        : m_list(list)
    {
        setInstance(this);
    }
    ~RecordingLink() override { setInstance(m_list); }

    int itemCount() const override { return m_list->itemCount(); }
    void reorderItems(int code) override { m_list->reorderItems(code); }
    void syncItems(int reason) override { m_list->syncItems(reason); }
    // Counted as a walk because the call names no objects: the list can only find out what changed
    // by going over its rows. removeDeletedItems() counts in the same way, and both still reach
    // the real list.
    void refresh() override
    {
        ++walks;
        m_list->refresh();
    }
    // Kept before the list acts on it, so a test can compare the named objects afterwards with
    // what it removed or added.
    void followChanges(const Changes& changes) override
    {
        followed.push_back(changes);
        m_list->followChanges(changes);
    }
    // Handed on without a trace: the calls for order, selection and single objects say nothing
    // about how a structural change was told, so they do not count as walks.
    void updateItems(int what, int flag) override { m_list->updateItems(what, flag); }
    void removeDeletedItems() override
    {
        ++walks;
        m_list->removeDeletedItems();
    }
    void syncSelection() override { m_list->syncSelection(); }
    void onObjectChanged(InteractiveObject* object, QObject* other) override { m_list->onObjectChanged(object, other); }

    // One entry for each followChanges() call, in the order of the calls. A test that makes
    // several edits under one link clears it between them.
    std::vector<Changes> followed;
    // Calls of refresh() and removeDeletedItems() together. The tests that use the link expect it
    // to stay 0.
    int walks = 0;

private:
    // Not owned. It is both the target of every forwarded call and what the destructor puts back
    // as the instance.
    ObjListDock* m_list;
};

// Reads the label by its object name, so renaming that child in the row widget breaks the light
// tests. The result is not checked for null: the caller passes a row that has its widget.
QString lightOf(ShapeItemWidget* row)
{
    return row->findChild<QLabel*>(QStringLiteral("label_type"))->text();
}

// A rectangle of 4 by 3, moved along x only. Callers that need a grid move it again along y, and
// callers that want an unnamed shape pass an empty name.
std::shared_ptr<RectangleEntity> rectangle(const std::string& name, double x = 0)
{
    auto r = std::make_shared<RectangleEntity>(name);
    r->changeWidth(4);
    r->changeHeight(3);
    r->translate(x, 0);
    return r;
}

// A row is visible when its rectangle meets the list's viewport.
bool rowVisible(QListWidget* list, int row)
{
    // A row cut off at the edge of the viewport counts as visible. visualItemRect() is in viewport
    // coordinates, so it needs no mapping before the comparison.
    return list->viewport()->rect().intersects(list->visualItemRect(list->item(row)));
}

// How far a row's centre lies from the viewport's centre, in rows.
double rowsFromCentre(QListWidget* list, int row)
{
    // Both centres are in viewport coordinates. With rows 20 pixels high, a centre 30 pixels away
    // gives 1.5; a result below 1.0 means the row is centred to within one row. The max() keeps a
    // row of height 0 from dividing by zero.
    const QRect r = list->visualItemRect(list->item(row));
    return std::abs(r.center().y() - list->viewport()->rect().center().y()) / double(std::max(1, r.height()));
}

} // namespace

// All tests share one main window. Qt Test calls initTestCase() once, then init() and cleanup()
// around every data row of every test, so a test makes the documents it needs and leaves closing
// them and resetting shared state to cleanup(). Each slot ending in _data fills the table its
// namesake reads with QFETCH.
class TstObjList : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyBeforeAnyDocument();
    void randomEditSequences_data();
    void randomEditSequences();
    void historyKeepsTheDocumentsRows_data();
    void historyKeepsTheDocumentsRows();
    void undoneMoveReusesWidgets();
    void longListHoldsFewWidgets();
    void scrolledListFollowsEditsAroundIt_data();
    void scrolledListFollowsEditsAroundIt();
    void moveUpOfTopRowsKeepsSceneOrder();
    void deletedMiddleComesBackInOneInsert();
    void deleteUndoRedoShowsAFreshLoad_data();
    void deleteUndoRedoShowsAFreshLoad();
    void fillTogetherShowsAFreshLoad_data();
    void fillTogetherShowsAFreshLoad();
    void deletionsReachTheListByTheirRows_data();
    void deletionsReachTheListByTheirRows();
    void switchingDocumentsReplacesRows();
    void rowTexts_data();
    void rowTexts();
    void textInItsOwnFont();
    void lightSource();
    void selectionFromList();
    void selectionFromCanvasCentresRow();
    void selectAllAfterEdits_data();
    void selectAllAfterEdits();
    void contextMenuEntries_data();
    void contextMenuEntries();
    void rightClickSelection();
    void menuMoves_data();
    void menuMoves();
    void menuLockAndRemove();
    void rename_data();
    void rename();
    void deleteKeyRemovesOneStep();
    void rowToggles();
    void hideSecondOfThreeDrawnShapes();
    void transformCopiesShowAtOnce_data();
    void transformCopiesShowAtOnce();
    void copiesTakeNamesNoShapeHolds_data();
    void copiesTakeNamesNoShapeHolds();

private:
    DocSceneHandle newDocument();
    // Adds entities to the current document as the drawing tools do, and tells the list.
    void addShapes(const ShapeList& shapes);
    void addRectangles(int count);
    // The point is in the coordinates of the list's viewport and holds only until the list scrolls
    // or its rows change.
    QPoint rowPoint(int row) const;
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Right-clicks a row; the menu's entries are recorded and `choose` (a code, -1 for none) picked.
    QStringList rightClickRow(int row, int choose = -1);

    // The application's one window, fetched in initTestCase() and shared by all tests; not owned
    // here.
    MainWindow* m_window = nullptr;
    // The window's own list. While a RecordingLink lives, the canvas talks to the link, and calls
    // through this pointer go past it.
    ObjListDock* m_list = nullptr;
    // The document the helpers work on, set by newDocument(). Changing tabs with selectDoc() does
    // not change it, so a test that switches has to set it itself or use its own handles.
    DocSceneHandle m_scene;
};

void TstObjList::initTestCase()
{
    initApplication();
    // Every step of every test leaves the canvas state in agreement with the object list.
    kit::checkEveryChange();
    m_window = MainWindow::instance();
    QVERIFY(kit::startMainWindow(m_window));
    m_list = m_window->objListDock();
    QVERIFY(m_list);
    // The list reached through the window and the one reached through the instance are the same
    // object, so what a test reads from m_list is what the canvas has been talking to.
    QCOMPARE(ObjListDock::instance(), m_list);
}

// Runs before every data row. The fill tests also call it by hand, to put this standard answer
// back after they have used a hook of their own. A box without a No button is answered Ok.
void TstObjList::init()
{
    // "Save changes?" is answered No when a test closes its documents.
    DialogAnswerHook::setForTests(
        [](const BoxRequest& r) { return int((r.buttons & CMessageBox::No) ? CMessageBox::No : CMessageBox::Ok); });
}

// Resets everything that outlives a document: hooks, clipboard, drawing tool and the fill dialog's
// choice. Qt Test runs it after a failed test too, so one failure does not change the start of the
// next test.
void TstObjList::cleanup()
{
    ObjListDock::setMenuHookForTests({});
    // Closing comes before the answer hook is cleared, because a changed document asks whether to
    // save and still needs the No from init().
    kit::closeDocuments(m_window);
    m_scene.reset();
    DialogAnswerHook::setForTests({});
    DocScene::clearClipboard();
    // The drawing test leaves the rectangle tool chosen; with it, a later click on the canvas
    // would start a shape.
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
    // The function returns a reference to the stored choice, and the fill tests clear it. Left
    // cleared, the next fill would merge its objects into a group.
    FillDialog::keepObjectsIndependent() = true;
}

// The empty path stands for a new document instead of a file. The new tab becomes the current one,
// which is why currentDoc() then gives its scene.
DocSceneHandle TstObjList::newDocument()
{
    m_window->docViewDock()->openDoc(QString(), false);
    m_scene = m_window->docViewDock()->currentDoc();
    return m_scene;
}

void TstObjList::addShapes(const ShapeList& shapes)
{
    // The shapes go straight into the document and not through the scene's addObject(), so the
    // list has to be told by the call that follows.
    m_scene->doc()->addShape(shapes);
    m_list->syncItems(1);
}

// In an empty document, rectangle i is named "r" plus i and stands in row i; several tests compare
// names with row numbers on that ground. The step of 5 with a width of 4 leaves a gap of 1, so
// neighbours do not overlap.
void TstObjList::addRectangles(int count)
{
    ShapeList shapes;
    for (int i = 0; i < count; ++i)
        shapes.push_back(rectangle("r" + std::to_string(i), i * 5.0));
    addShapes(shapes);
}

QPoint TstObjList::rowPoint(int row) const
{
    QListWidget* list = m_list->listWidget();
    // Scrolling comes before the rectangle is read: visualItemRect() depends on the scroll
    // position, and a row outside the viewport could not be clicked.
    list->scrollToItem(list->item(row));
    // Left of the row's toggles, on its name.
    const QRect r = list->visualItemRect(list->item(row));
    return QPoint(r.left() + r.width() / 3, r.center().y());
}

void TstObjList::clickRow(int row, Qt::KeyboardModifiers modifiers)
{
    // The click goes to the viewport, since that is the widget that receives a list's mouse events
    // and whose coordinates rowPoint() returns.
    QTest::mouseClick(m_list->listWidget()->viewport(), Qt::LeftButton, modifiers, rowPoint(row));
}

// The hook stands in for showing the menu: it gets the finished QMenu, and the action it returns
// is taken as the user's choice, null meaning none. The result is the entries' texts in menu order
// and stays empty when no menu comes up. The codes used in the tests are 0 to remove, 1 up, 2
// down, 3 top, 4 bottom, 5 rename, 6 lock and 7 unlock.
QStringList TstObjList::rightClickRow(int row, int choose)
{
    QStringList offered;
    ObjListDock::setMenuHookForTests([&offered, choose](QMenu& menu) -> QAction* {
        QAction* chosen = nullptr;
        for (QAction* a : menu.actions()) {
            offered << a->text();
            if (a->property("objListMenu").toInt() == choose)
                chosen = a;
        }
        return chosen;
    });
    // Press and release are both sent, so the menu comes up whether the list opens it on the one
    // or on the other.
    QTest::mousePress(m_list->listWidget()->viewport(), Qt::RightButton, Qt::NoModifier, rowPoint(row));
    QTest::mouseRelease(m_list->listWidget()->viewport(), Qt::RightButton, Qt::NoModifier, rowPoint(row));
    // Cleared at once because the lambda holds a reference to the local list of texts, which is
    // gone after the return.
    ObjListDock::setMenuHookForTests({});
    return offered;
}

// ---- Following the document ----------------------------------------------------------------------

void TstObjList::emptyBeforeAnyDocument()
{
    // The home tab is current: nothing to show, and the canvas calls change nothing.
    QCOMPARE(m_list->itemCount(), 0);
    m_list->syncItems(1);
    m_list->refresh();
    QCOMPARE(m_list->itemCount(), 0);
}

void TstObjList::randomEditSequences_data()
{
    QTest::addColumn<quint32>("seed");
    // Fixed seeds make a failure repeatable: the same seed gives the same edits, and the row's
    // name tells which seed to run again.
    for (quint32 seed : {1u, 7u, 42u, 2024u, 90210u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Any sequence of edits leaves the rows equal to the scene's objects, in order, once each.
void TstObjList::randomEditSequences()
{
    QFETCH(quint32, seed);
    newDocument();
    QRandomGenerator random(seed);
    // Starts with six objects, so the first steps already have something to select, delete and
    // move.
    addRectangles(6);
    // Grows with each paste in the document and is passed on, so repeated pastes carry the numbers
    // 1, 2, 3 and so on.
    int pasteCount = 0;
    // Picks neighbouring objects, starting anywhere and cut off at the end of the order. With 6
    // objects, a start of 5 and a length of 3 only object 5 is picked. An empty scene gives an
    // empty run, so the following edit meets an empty selection.
    const auto pickRun = [&](int maxLength) {
        const ObjectList objects = m_scene->objects();
        ObjectList run;
        if (objects.empty())
            return run;
        const int first = random.bounded(int(objects.size()));
        const int length = 1 + random.bounded(maxLength);
        for (int i = first; i < std::min(int(objects.size()), first + length); ++i)
            run.push_back(objects[size_t(i)]);
        return run;
    };
    // The steps made so far, in words. They go into the failure message, which thereby shows the
    // whole way to the broken state.
    QStringList done;
    for (int step = 0; step < 60; ++step) {
        // Nine numbers for eight kinds of step: 5 and 6 both undo, so undo comes twice as often as
        // redo and redo often finds something to bring back. 8 falls to the default, a plain
        // selection.
        const int op = random.bounded(9);
        switch (op) {
        case 0: {
            auto object = QSharedPointer<RectObject>::create(nullptr);
            // The second argument is drawn at random, so both ways of adding are mixed into the
            // sequence.
            m_scene->addObject(object, random.bounded(2) == 1);
            done << QStringLiteral("add");
            break;
        }
        case 1: {
            // A copy lands at the end of the order.
            m_scene->setSelection(pickRun(3), true);
            m_scene->copySelection();
            m_scene->paste(nullptr, ++pasteCount);
            done << QStringLiteral("paste");
            break;
        }
        case 2: {
            // Objects deleted from the middle and brought back by undo land in the middle again.
            m_scene->setSelection(pickRun(3), true);
            m_scene->removeSelectedObjects();
            // Checked between the two halves as well, because the undo could cover up rows that
            // were wrong after the deletion.
            QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
            m_scene->undo();
            done << QStringLiteral("delete+undo");
            break;
        }
        case 3:
            m_scene->setSelection(pickRun(2), true);
            m_scene->removeSelectedObjects();
            done << QStringLiteral("delete");
            break;
        case 4: {
            m_scene->setSelection(pickRun(3), true);
            // One number for each of the four moves; it also goes into the log, so "move2" is a
            // move to the start.
            const int move = random.bounded(4);
            if (move == 0)
                m_scene->moveSelectionEarlier();
            else if (move == 1)
                m_scene->moveSelectionLater();
            else if (move == 2)
                m_scene->moveSelectionToStart();
            else
                m_scene->moveSelectionToEnd();
            done << QStringLiteral("move%1").arg(move);
            break;
        }
        case 5:
        case 6:
            // Undo and redo may also come when there is nothing of the sequence left for them; the
            // rows must agree with the scene then too.
            m_scene->undo();
            done << QStringLiteral("undo");
            break;
        case 7:
            m_scene->redo();
            done << QStringLiteral("redo");
            break;
        default:
            m_scene->setSelection(pickRun(4), random.bounded(2) == 1);
            done << QStringLiteral("select");
            break;
        }
        // Checked after each step and not only at the end, so the last word of the log is the edit
        // that broke the rows.
        const QString differs = rowsDiffer(*m_list, *m_scene);
        QVERIFY2(differs.isEmpty(), qPrintable(differs + QStringLiteral(" after ") + done.join(QLatin1Char(' '))));
    }
    // The names follow the objects too.
    for (int i = 0; i < m_list->itemCount(); ++i)
        if (ShapeItemWidget* row = m_list->rowWidget(i))
            QCOMPARE(fullName(row), row->object()->name());
}

// Empty when the rows show exactly the document's shapes, in its order, with their selection.
QString rowsDifferFromDocument(const ObjListDock& list, const ZurDoc& doc)
{
    // The count is compared first, so that shapeAt() below stays within the document. The function
    // reads the document itself, which makes it a second witness beside rowsDiffer(), which reads
    // the scene. It reports the first difference it meets.
    if (size_t(list.itemCount()) != doc.shapeCount())
        return QStringLiteral("%1 rows for %2 shapes").arg(list.itemCount()).arg(doc.shapeCount());
    for (int i = 0; i < list.itemCount(); ++i) {
        const QSharedPointer<InteractiveObject> object = list.rowObject(i);
        const ShapePtr shape = doc.shapeAt(size_t(i));
        // Compares the shape pointers and not the names: a row that shows an equal copy of the
        // shape is a difference.
        if (!object || object->sdk_shape() != shape)
            return QStringLiteral("row %1 shows another shape").arg(i);
        // The list's own selection is held against the flag in the shape, so a selection that
        // reached only one of the two is found.
        if (list.listWidget()->item(i)->isSelected() != shape->isSelected())
            return QStringLiteral("row %1 selection differs").arg(i);
    }
    return QString();
}

void TstObjList::historyKeepsTheDocumentsRows_data()
{
    QTest::addColumn<QString>("edit");
    // The label is also the value the test branches on. "reorder" has no branch by name and falls
    // to the last else, so a new kind needs a branch of its own.
    for (const char* edit : {"add", "delete", "group", "fill together", "reorder"})
        QTest::newRow(edit) << QString::fromLatin1(edit);
}

// Undo and redo of each kind of structural edit leave exactly the document's rows, each step in
// both directions, several times over.
void TstObjList::historyKeepsTheDocumentsRows()
{
    QFETCH(QString, edit);
    newDocument();
    addRectangles(12);
    const ObjectList objects = m_scene->objects();
    // Rows 4 and 5 form a run and 9 lies apart, so a deletion or a grouping takes rows from two
    // places and undo has to fill both.
    m_scene->setSelection(ObjectList {objects[4], objects[5], objects[9]}, true);
    if (edit == QLatin1String("add")) {
        m_scene->addObject(QSharedPointer<RectObject>::create(nullptr), true);
    } else if (edit == QLatin1String("delete")) {
        m_scene->removeSelectedObjects();
    } else if (edit == QLatin1String("group")) {
        m_scene->groupSelected();
    } else if (edit == QLatin1String("fill together")) {
        FillParam fill;
        // The fill starts from what the selection has now and is then completed by the built-in
        // one.
        QVERIFY(m_scene->selectedFillParam(fill));
        DocCommandTable::applyBuiltInFill(fill);
        // With false the selected shapes are filled as one and become a group; for the list this
        // is three rows leaving and one coming.
        m_scene->fillSelected(fill, false);
    } else {
        m_scene->moveSelectionToStart();
    }
    const ZurDoc& doc = *m_scene->doc();
    QCOMPARE(rowsDifferFromDocument(*m_list, doc), QString());
    // A copy of the order after the edit. Redo must bring back these very shapes in this order,
    // not just as many.
    const ShapeList edited = doc.getShapeList();
    // The second round starts from a redone state instead of the first edit, so it finds anything
    // the first undo or redo left behind.
    for (int round = 0; round < 2; ++round) {
        m_scene->undo();
        QCOMPARE(rowsDifferFromDocument(*m_list, doc), QString());
        QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
        m_scene->redo();
        QVERIFY(doc.getShapeList() == edited);
        QCOMPARE(rowsDifferFromDocument(*m_list, doc), QString());
        QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
    }
}

// Undoing a move reaches the list as a refresh: the rows come back in the scene's order with the
// widgets they had, and none is made.
void TstObjList::undoneMoveReusesWidgets()
{
    newDocument();
    addRectangles(4);
    const ObjectList objects = m_scene->objects();
    // A set, because the move changes which row a widget stands in but must not change which
    // widgets there are.
    std::set<ShapeItemWidget*> widgets;
    for (int i = 0; i < m_list->itemCount(); ++i)
        widgets.insert(m_list->rowWidget(i));
    m_scene->setSelection(ObjectList {objects[3]}, true);
    m_scene->moveSelectionToStart();
    QCOMPARE(m_list->rowObject(0), objects[3]);
    m_scene->undo();
    QCOMPARE(m_scene->objects(), objects);
    QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
    std::set<ShapeItemWidget*> after;
    for (int i = 0; i < m_list->itemCount(); ++i)
        after.insert(m_list->rowWidget(i));
    // Equal sets mean that no widget was made and none dropped on the way through move and undo.
    QVERIFY(after == widgets);
    m_scene->redo();
    QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
    QCOMPARE(m_list->rowObject(0), objects[3]);
}

// A long list holds widgets only for the rows in and near view; scrolling brings the others theirs.
void TstObjList::longListHoldsFewWidgets()
{
    newDocument();
    addRectangles(2000);
    QCOMPARE(m_list->itemCount(), 2000);
    // The bound is loose on purpose of screen size: it does not fix how many rows fit the window,
    // only that the number of widgets does not grow with the 2000 rows.
    QVERIFY2(m_list->widgetCount() < 200, qPrintable(QString::number(m_list->widgetCount())));
    QListWidget* list = m_list->listWidget();
    list->scrollToBottom();
    QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
    QVERIFY(m_list->rowWidget(1999));
    QCOMPARE(fullName(m_list->rowWidget(1999)), QStringLiteral("r1999"));
    // The widgets of rows far out of view are given up; without that, scrolling through the list
    // would collect one for each row.
    QVERIFY(!m_list->rowWidget(0));
    QVERIFY2(m_list->widgetCount() < 200, qPrintable(QString::number(m_list->widgetCount())));
    // A row that gets its widget late shows the object's state of now.
    m_scene->setSelection(ObjectList {m_scene->objects()[0]}, true);
    m_scene->setSelectedVisible(false);
    list->scrollToTop();
    QVERIFY(m_list->rowWidget(0));
    QVERIFY(m_list->rowWidget(0)->hiddenState());
    QVERIFY(m_list->rowWidget(0)->selected());
}

void TstObjList::scrolledListFollowsEditsAroundIt_data()
{
    // The numbers are set against row 1000 at the top of the viewport: 995 with a count of 10
    // covers 995 to 1004, on both sides of that edge, while 1003 with 3 covers 1003 to 1005, just
    // below it. The last entry leaves no row at all after the removal.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::newRow("above the visible rows") << 200 << 5;
    QTest::newRow("across the top of the visible rows") << 995 << 10;
    QTest::newRow("among the visible rows") << 1003 << 3;
    QTest::newRow("below the visible rows") << 1800 << 40;
    QTest::newRow("every row") << 0 << 2000;
}

// Rows removed and brought back above, in and below the part of a long list in view: the rows in
// view keep showing their objects with widgets laid over them, at the rows' own height, and the
// widgets stay near the view as it scrolls away.
void TstObjList::scrolledListFollowsEditsAroundIt()
{
    QFETCH(int, first);
    QFETCH(int, count);
    newDocument();
    addRectangles(2000);
    QListWidget* list = m_list->listWidget();
    // The height is taken before any edit and serves as the measure for every row later.
    const int rowHeight = list->visualItemRect(list->item(0)).height();
    QVERIFY(rowHeight > 0);
    list->scrollToItem(list->item(1000), QAbstractItemView::PositionAtTop);
    // Goes over all rows but looks only at those with a widget. The argument names the moment, so
    // a message tells after which edit a row was out of place.
    const auto check = [&](const char* when) {
        QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
        for (int i = 0; i < m_list->itemCount(); ++i) {
            ShapeItemWidget* row = m_list->rowWidget(i);
            if (!row)
                continue;
            const QRect rect = list->visualItemRect(list->item(i));
            QVERIFY2(rect.height() == rowHeight, qPrintable(QStringLiteral("%1: row %2").arg(when).arg(i)));
            // The widget lies in the viewport at its row's place, so both tops must be equal; a
            // widget that was not moved along after rows above it went would show here.
            QVERIFY2(row->geometry().top() == rect.top(), qPrintable(QStringLiteral("%1: row %2").arg(when).arg(i)));
        }
        QVERIFY2(m_list->widgetCount() < 200, qPrintable(QString::number(m_list->widgetCount())));
    };
    // These handles keep the objects alive through the whole test, so the bare pointers used as
    // keys below cannot come to mean another object.
    const ObjectList objects = m_scene->objects();
    m_scene->setSelection(ObjectList(objects.begin() + first, objects.begin() + first + count), true);
    // Lets work the list has put off to the event loop happen before its widgets are recorded or
    // checked; the same holds for the calls after the edits below.
    QCoreApplication::processEvents();
    // The widgets of the rows in view whose objects stay: the removal moves their rows, it does not
    // make them anew.
    std::map<const InteractiveObject*, ShapeItemWidget*> shown;
    for (int i = 0; i < m_list->itemCount(); ++i) {
        const QSharedPointer<InteractiveObject> object = m_list->rowObject(i);
        // Three conditions: the object will stay, its row has a widget now, and the row is in
        // view. Rows that merely lie near the view may lose or gain a widget and are not recorded.
        if (!object->sdk_shape()->isSelected() && m_list->rowWidget(i)
            && list->viewport()->rect().intersects(list->visualItemRect(list->item(i))))
            shown.emplace(object.data(), m_list->rowWidget(i));
    }
    m_scene->removeSelectedObjects();
    QCoreApplication::processEvents();
    check("removed");
    for (int i = 0; i < m_list->itemCount(); ++i) {
        // Rows that were not recorded are passed over. When all rows are removed, nothing was
        // recorded and the loop has no rows either.
        const auto kept = shown.find(m_list->rowObject(i).data());
        if (kept != shown.end())
            QVERIFY2(m_list->rowWidget(i) == kept->second,
                     qPrintable(QStringLiteral("row %1 has a new widget").arg(i)));
    }
    m_scene->undo();
    QCoreApplication::processEvents();
    check("undone");
    // Redo and undo follow each other with no event handling between them, so the list meets the
    // second change before it could finish putting its widgets in place for the first.
    m_scene->redo();
    m_scene->undo();
    QCoreApplication::processEvents();
    check("redone and undone");
    // Scrolled far away: every widget of the rows left behind goes.
    const auto widgetRows = [&] {
        std::vector<int> rows;
        // Rows are visited in rising order, so front() is the lowest row with a widget and back()
        // the highest; the checks below rely on it.
        for (int i = 0; i < m_list->itemCount(); ++i)
            if (m_list->rowWidget(i))
                rows.push_back(i);
        return rows;
    };
    list->scrollToTop();
    QCoreApplication::processEvents();
    check("at the top");
    // At the top, no widget may belong to a row of 300 or more; at the bottom, none to a row
    // before the last 300.
    QVERIFY(widgetRows().back() < 300);
    list->scrollToBottom();
    QCoreApplication::processEvents();
    check("at the bottom");
    QVERIFY(widgetRows().front() > m_list->itemCount() - 300);
}

// Two selected rows at the top told to move up one stay in the scene's order (they do not swap).
void TstObjList::moveUpOfTopRowsKeepsSceneOrder()
{
    newDocument();
    addRectangles(4);
    const ObjectList objects = m_scene->objects();
    m_scene->setSelection(ObjectList {objects[0], objects[1]}, true);
    // 12 moves up and 13 moves down. Moving up row by row, the first would stay at the top and the
    // second would climb over it; the two have to move as a block.
    m_list->reorderItems(12);
    QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
    m_list->reorderItems(13);
    QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
}

// Objects that come back in the middle of a long list get their rows in one insertion; the rows
// around them keep their widgets.
void TstObjList::deletedMiddleComesBackInOneInsert()
{
    newDocument();
    addRectangles(40);
    const ObjectList objects = m_scene->objects();
    // Rows 19 and 25 are the neighbours of the run 20 to 24 that goes and comes back.
    ShapeItemWidget* before = m_list->rowWidget(19);
    ShapeItemWidget* after = m_list->rowWidget(25);
    m_scene->setSelection(ObjectList(objects.begin() + 20, objects.begin() + 25), true);
    m_scene->removeSelectedObjects();
    QCOMPARE(m_list->itemCount(), 35);
    // With five rows gone from before it, the old row 25 is now row 20 and must still have its own
    // widget.
    QCOMPARE(m_list->rowWidget(20), after);
    // Attached after the removal, so it counts only the insertions made by the undo.
    QSignalSpy inserted(m_list->listWidget()->model(), &QAbstractItemModel::rowsInserted);
    m_scene->undo();
    QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
    QCOMPARE(inserted.count(), 1);
    // The signal's arguments are the parent, the first and the last row. One signal with 20 and 24
    // is the whole run at once; row by row there would be five.
    QCOMPARE(inserted.first().at(1).toInt(), 20);
    QCOMPARE(inserted.first().at(2).toInt(), 24);
    QCOMPARE(m_list->rowWidget(19), before);
    QCOMPARE(m_list->rowWidget(25), after);
}

namespace {

// What a document tab shows of its document, for the comparison with a fresh load of it: the
// canvas's visible objects from the bottom up (name and place), the names hit at a point (Qt's
// hit test and the scene's own), the rows of the object list, and after a select-all the names
// selected and the box.
struct Shown {
    // Names or texts in the order met: the visible objects from the bottom up, the hits in Qt's
    // order, the rows from the top, the selected shapes in the document's order.
    QStringList visible, hitByQt, rows, selected;
    // Stays empty when the scene finds no object at the point, which is what a deleted or hidden
    // middle object must give.
    QString hit;
    // Stays a null rectangle when the select-all gives no box.
    QRectF box;
};

// Puts the place into text with three decimals, so two lists can be compared whole and a failure
// shows name and numbers. Differences below the third decimal do not show.
QString placed(const InteractiveObject* object)
{
    const QRectF r = object->sceneBoundingRect();
    return QStringLiteral("%1 at %2,%3 %4x%5")
        .arg(object->name())
        .arg(r.x(), 0, 'f', 3)
        .arg(r.y(), 0, 'f', 3)
        .arg(r.width(), 0, 'f', 3)
        .arg(r.height(), 0, 'f', 3);
}

} // namespace

void TstObjList::deleteUndoRedoShowsAFreshLoad_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("count");
    QTest::newRow("delete") << QStringList {"delete"} << 41;
    QTest::newRow("delete, undo") << QStringList {"delete", "undo"} << 41;
    QTest::newRow("delete, undo, redo") << QStringList {"delete", "undo", "redo"} << 41;
    QTest::newRow("twice deleted and undone") << QStringList {"delete", "undo", "delete", "undo"} << 41;
    QTest::newRow("two deleted, both undone") << QStringList {"delete", "delete", "undo", "undo"} << 41;
    QTest::newRow("hidden one deleted, undone") << QStringList {"hide", "delete", "undo"} << 41;
    // Past 20,000 objects the view draws small repaints itself.
    QTest::newRow("large: delete, undo, redo") << QStringList {"delete", "undo", "redo"} << 20401;
}

// Delete, undo and redo of an object in the middle on the real window: the canvas, Qt's and the
// scene's hit tests, the object list and select-all show what a fresh load of the saved file
// shows, and the undo brings back the removed object itself (its item was kept hidden, not
// taken out of the scene and made anew).
void TstObjList::deleteUndoRedoShowsAFreshLoad()
{
    QFETCH(QStringList, steps);
    QFETCH(int, count);
    newDocument();
    ShapeList shapes;
    // The grid has a step of 6 by 5 for rectangles of 4 by 3, so there is a gap all around each
    // one and the centre of the middle one can hit no neighbour.
    const int columns = 101;
    for (int i = 0; i < count; ++i) {
        auto r = rectangle("r" + std::to_string(i), (i % columns) * 6.0);
        r->translate(0, (i / columns) * 5.0);
        shapes.push_back(r);
    }
    addShapes(shapes);
    DocViewDock* dock = m_window->docViewDock();
    // Goes through the dock's main action, the way of the real commands, and then handles the
    // events, so that work put off by the canvas or the list is done before anything is compared.
    const auto act = [dock](MainActionId id) {
        dock->onMainAct(static_cast<int>(id));
        QCoreApplication::processEvents();
    };
    const ShapePtr middle = shapes[size_t(count / 2)];
    // Taken before any step; later the hit tests ask at this point even when the shape is no
    // longer there.
    const QPointF place = quorix::test::rangeOf(middle).center();
    // The handle keeps the object alive after its deletion. That makes the comparison after the
    // undo sound: an equal pointer is the same object and not a new one at a reused address.
    const QSharedPointer<InteractiveObject> removed = m_scene->objectOf(middle.get());
    QVERIFY(removed);
    // How many shapes are gone at the moment. It picks the next target, middle first and then its
    // neighbour, and gives the expected numbers at the end, for instance 41 - 1 = 40 after
    // "delete, undo, redo".
    int deleted = 0;
    for (const QString& step : steps) {
        if (step == QLatin1String("hide")) {
            m_scene->setSelection(ObjectList {removed}, true);
            m_scene->setSelectedVisible(false);
            QVERIFY(!removed->isVisible());
        } else if (step == QLatin1String("delete")) {
            // The middle one first, then its neighbour above.
            const ShapePtr target = deleted == 0 ? middle : shapes[size_t(count / 2 + 1)];
            // The object is looked up again from its shape, because after an undo the shape need
            // not be assumed to have the object it had at the start.
            m_scene->setSelection(ObjectList {m_scene->objectOf(target.get())}, true);
            act(MainActionId::RemoveSelection);
            QVERIFY(!m_scene->objectOf(target.get()));
            ++deleted;
        } else if (step == QLatin1String("undo")) {
            // Lowers the count, because in every data row an undo takes back a deletion; "hide" is
            // followed by a deletion before the undo comes.
            act(MainActionId::Undo);
            --deleted;
        } else {
            act(MainActionId::Redo);
            ++deleted;
        }
    }
    if (deleted == 0)
        QCOMPARE(m_scene->objectOf(middle.get()), removed);
    // One item for each shape, no other (a kept one included).
    int itemsOfMiddle = 0;
    for (QGraphicsItem* item : m_scene->items())
        if (auto* object = dynamic_cast<InteractiveObject*>(item))
            itemsOfMiddle += object->sdk_shape() == middle ? 1 : 0;
    // After a deletion the hidden item may still be in the scene, so none or one is right. Two
    // would mean that the undo made a second item beside the one that was kept.
    QVERIFY(itemsOfMiddle <= 1);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("edited.orzr"));
    QVERIFY(dock->saveAsPath(m_scene, path));
    const DocSceneHandle edited = m_scene;
    // A copy: the edited tab holds the saved file's name.
    const QString copy = folder.filePath(QStringLiteral("copy.orzr"));
    QVERIFY(QFile::copy(path, copy));
    QVERIFY(dock->openDoc(copy, false));
    const DocSceneHandle fresh = dock->currentDoc();
    QVERIFY(fresh && fresh != edited);
    // The file must hold just the shapes that are left: items kept hidden for the undo do not
    // count.
    QCOMPARE(fresh->doc()->shapeCount(), size_t(count - deleted));

    // Fills a parameter instead of returning a value, because QVERIFY and QCOMPARE leave with a
    // plain return. They leave only this lambda, so the caller asks currentTestFailed() after each
    // call.
    const auto shown = [&](const DocSceneHandle& scene, Shown& out) {
        QVERIFY(dock->selectDoc(QString::fromStdString(scene->uuid())));
        // Both tabs are looked at while they are current, because the list and the main actions
        // work on the document in front.
        m_scene = scene;
        QCoreApplication::processEvents();
        // In stacking order as the view draws them (Qt's plain index leaves its list unsorted).
        QList<QGraphicsItem*> items = scene->items();
        std::stable_sort(items.begin(), items.end(),
                         [](const QGraphicsItem* x, const QGraphicsItem* y) { return x->zValue() < y->zValue(); });
        for (QGraphicsItem* item : items) {
            auto* object = dynamic_cast<InteractiveObject*>(item);
            // Passes over items that stand for no shape, such as the selection box, and over
            // hidden ones, which include removed objects kept for the undo.
            if (object && object->sdk_shape() && item->isVisible())
                out.visible << placed(object);
        }
        for (QGraphicsItem* item : scene->items(place))
            if (auto* object = dynamic_cast<InteractiveObject*>(item))
                if (object->sdk_shape())
                    out.hitByQt << object->name();
        // A null result leaves the text empty, which the comparison below reads as "nothing hit".
        if (const QSharedPointer<InteractiveObject> hit = scene->objectAt(place))
            out.hit = hit->name();
        QCOMPARE(rowsDiffer(*m_list, *scene), QString());
        for (int i = 0; i < m_list->itemCount(); ++i)
            out.rows << m_list->rowObject(i)->name();
        // Cleared first so that the select-all starts from the same state in both tabs, whatever
        // the steps left selected.
        scene->setSelection(ObjectList(), true);
        act(MainActionId::SelectAll);
        for (const ShapePtr& shape : scene->doc()->getSelectedShapes())
            out.selected << QString::fromStdString(shape->getName());
        if (const QSharedPointer<SelectionBoxObjcet> box = scene->selectionBox())
            out.box = box->rect();
    };
    Shown a, b;
    shown(edited, a);
    QVERIFY(!QTest::currentTestFailed());
    shown(fresh, b);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(a.visible, b.visible);
    QCOMPARE(a.hitByQt, b.hitByQt);
    QCOMPARE(a.hit, b.hit);
    // Nothing is hit if the middle shape is deleted, or if it was hidden, which holds even after
    // the undo since that brings back a hidden object. In every other case the hit must have a
    // name.
    QCOMPARE(a.hit.isEmpty(), deleted > 0 || steps.contains(QLatin1String("hide")));
    QCOMPARE(a.rows, b.rows);
    QCOMPARE(a.selected, b.selected);
    QCOMPARE(a.box, b.box);
    QCOMPARE(a.rows.size(), count - deleted);

    // The file saved from the edited tab is the file saved from the fresh one.
    const QString again = folder.filePath(QStringLiteral("fresh.orzr"));
    QVERIFY(dock->saveAsPath(fresh, again));
    QFile first(path), second(again);
    QVERIFY(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    // Equal bytes go further than equal names: order, data and flags that the edits changed would
    // show here although the window looks the same.
    QVERIFY(first.readAll() == second.readAll());
}

void TstObjList::fillTogetherShowsAFreshLoad_data()
{
    // How the fill is reached: "call" goes straight to the scene, "command" through the Fill
    // dialog and "strip" through the fill box of the edit strip. All three have to end in the same
    // group.
    QTest::addColumn<QString>("road");
    QTest::addColumn<QStringList>("steps");
    const QStringList together {"together"};
    QTest::newRow("together") << "call" << together;
    QTest::newRow("together, undo") << "call" << together + QStringList {"undo"};
    QTest::newRow("together, undo, redo") << "call" << together + QStringList {"undo", "redo"};
    QTest::newRow("together, delete") << "call" << together + QStringList {"delete"};
    QTest::newRow("together, delete, undo") << "call" << together + QStringList {"delete", "undo"};
    QTest::newRow("together, ungroup") << "call" << together + QStringList {"ungroup"};
    QTest::newRow("together, ungroup, undo") << "call" << together + QStringList {"ungroup", "undo"};
    // "again" fills the group once more together with a rectangle, so the undo has to give back a
    // group that was itself made by a fill.
    QTest::newRow("together twice, undo, redo") << "call" << together + QStringList {"again", "undo", "redo"};
    // The Fill command with "Keep objects independent" cleared in its dialog, and the edit
    // strip's fill box after that choice.
    QTest::newRow("command: together") << "command" << together;
    QTest::newRow("command: together, undo, redo") << "command" << together + QStringList {"undo", "redo"};
    QTest::newRow("strip: together") << "strip" << together;
    QTest::newRow("strip: together, undo, redo") << "strip" << together + QStringList {"undo", "redo"};
}

// Shapes filled together become one new group that carries the fill. After it, and after its
// undo, redo, deletion and release, the rows show the scene's objects and the document's shapes,
// the canvas state is consistent, and rows and saved bytes equal those of a fresh load.
void TstObjList::fillTogetherShowsAFreshLoad()
{
    QFETCH(QString, road);
    QFETCH(QStringList, steps);
    newDocument();
    addRectangles(8);
    DocViewDock* dock = m_window->docViewDock();
    const auto act = [dock](MainActionId id) {
        dock->onMainAct(static_cast<int>(id));
        QCoreApplication::processEvents();
    };
    // The first object in the order whose shape is a group, or null. There is at most one, because
    // filling again takes the group into the new one and ungrouping removes it.
    const auto groupObject = [this] {
        for (const QSharedPointer<InteractiveObject>& object : m_scene->objects())
            if (object->sdk_shape()->type() == kShapeGroup)
                return object;
        return QSharedPointer<InteractiveObject>();
    };
    // Fills the selection as one, by the road of the row.
    const auto fillTogether = [&] {
        if (road == QLatin1String("call")) {
            FillParam fill;
            QVERIFY(m_scene->selectedFillParam(fill));
            DocCommandTable::applyBuiltInFill(fill);
            // Taken before the fill, since afterwards the members are inside the group and no
            // longer objects of the selection.
            const ObjectList members = m_scene->selectedObjects(false);
            // Made after the selection, so the link sees only what the fill tells. It goes at the
            // end of this branch, and the undo and redo steps reach the real list directly.
            RecordingLink link(m_list);
            m_scene->fillSelected(fill, false);
            QCoreApplication::processEvents();
            // The list is told by name which objects left and which came, not to read every row.
            QCOMPARE(link.walks, 0);
            QCOMPARE(link.followed.size(), size_t(1));
            const ObjectListLink::Changes& changes = link.followed.front();
            // A change marked as whole names no objects, so the lists compared below would say
            // nothing.
            QVERIFY(!changes.whole);
            QCOMPARE(changes.left.size(), members.size());
            for (const QSharedPointer<InteractiveObject>& member : members)
                QVERIFY(std::find(changes.left.begin(), changes.left.end(), member) != changes.left.end());
            // However many shapes go in, one object comes out: three leave at "together", two at
            // "again", and one group comes each time.
            QCOMPARE(changes.came.size(), size_t(1));
            QCOMPARE(int(changes.came.front()->sdk_shape()->type()), int(kShapeGroup));
        } else if (road == QLatin1String("command")) {
            DialogAnswerHook::setForTests([](const BoxRequest& r) {
                if (r.kind != BoxRequest::Dialog)
                    return int((r.buttons & CMessageBox::No) ? CMessageBox::No : CMessageBox::Ok);
                auto* keep = r.box->findChild<QCheckBox*>(QStringLiteral("check_keepObj"));
                // The box is cleared by a click at its left edge, where its mark is, and only when
                // it is checked; a second click would set it again.
                if (keep && keep->isChecked())
                    QTest::mouseClick(keep, Qt::LeftButton, Qt::NoModifier, QPoint(2, keep->height() / 2));
                // 1 is the accepted result of a dialog, so the fill is carried out.
                return 1;
            });
            act(MainActionId::Fill);
            // Puts the standard answer back before anything else can open a box; the hook above
            // would also work on later dialogs.
            init();
            // The choice made in the dialog has to be remembered, because the strip's fill box
            // acts by it.
            QVERIFY(!FillDialog::keepObjectsIndependent());
        } else {
            // Sets the choice directly instead of going through the dialog; cleanup() sets it
            // back.
            FillDialog::keepObjectsIndependent() = false;
            // The box the strip shows: the split button's, or the plain one when that is folded.
            TopEditTool* strip = m_window->topEditTool();
            auto* split = strip->findChild<CMenuToolButton*>(QStringLiteral("tbtnCheckFill"));
            QVERIFY(split);
            QCheckBox* box
                = split->isVisible() ? split->checkBox() : strip->findChild<QCheckBox*>(QStringLiteral("chkbFill"));
            QVERIFY(box->isVisible());
            // The box must start cleared, because the click turns it over: on a checked box it
            // would take the fill away.
            QVERIFY(box->isEnabled() && !box->isChecked());
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(2, box->height() / 2));
            QCoreApplication::processEvents();
        }
    };
    const ZurDoc& doc = *m_scene->doc();
    int groups = 0;
    for (int i = 0; i < steps.size(); ++i) {
        const QString& step = steps[i];
        if (step == QLatin1String("together")) {
            const ObjectList objects = m_scene->objects();
            // Two neighbours and one apart, so rows leave from two places while one comes.
            m_scene->setSelection(ObjectList {objects[2], objects[3], objects[5]}, true);
            fillTogether();
            // A failed check in fillTogether() leaves only that lambda; without this question the
            // test would go on with a group that may not be there.
            if (QTest::currentTestFailed())
                return;
            ++groups;
            const QSharedPointer<InteractiveObject> group = groupObject();
            QVERIFY(group);
            QVERIFY(group->sdk_shape()->getFillParam().isFillEnabled());
            QCOMPARE(group->sdk_shape()->getSubShapeList().size(), size_t(3));
        } else if (step == QLatin1String("again")) {
            // The group and the first rectangle filled together again: a group in a group.
            m_scene->setSelection(ObjectList {m_scene->objects().front(), groupObject()}, true);
            fillTogether();
            if (QTest::currentTestFailed())
                return;
        } else if (step == QLatin1String("delete")) {
            m_scene->setSelection(ObjectList {groupObject()}, true);
            act(MainActionId::RemoveSelection);
        } else if (step == QLatin1String("ungroup")) {
            m_scene->setSelection(ObjectList {groupObject()}, true);
            act(MainActionId::UnGroup);
        } else if (step == QLatin1String("undo")) {
            act(MainActionId::Undo);
        } else {
            act(MainActionId::Redo);
        }
        // The steps up to and including this one, put behind each message so that it names the way
        // to the failure.
        const QString context = QStringLiteral(" after ") + steps.mid(0, i + 1).join(QStringLiteral(", "));
        const QString state = m_scene->checkConsistency();
        QVERIFY2(state.isEmpty(), qPrintable(state + context));
        const QString rows = rowsDiffer(*m_list, *m_scene);
        QVERIFY2(rows.isEmpty(), qPrintable(rows + context));
        // The third view of the same state: the scene with itself, the rows with the scene, and
        // now the rows with the document.
        const QString shapes = rowsDifferFromDocument(*m_list, doc);
        QVERIFY2(shapes.isEmpty(), qPrintable(shapes + context));
    }
    // Each data row has the step "together" just once; a misspelt step would fall to the redo
    // branch and show here as no group.
    QVERIFY(groups == 1);
    // Read now, because opening the copy below makes the list show another document.
    QStringList edited;
    for (int i = 0; i < m_list->itemCount(); ++i)
        edited << m_list->rowObject(i)->name();

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("edited.orzr"));
    QVERIFY(dock->saveAsPath(m_scene, path));
    const QString copy = folder.filePath(QStringLiteral("copy.orzr"));
    QVERIFY(QFile::copy(path, copy));
    QVERIFY(dock->openDoc(copy, false));
    const DocSceneHandle fresh = dock->currentDoc();
    QVERIFY(fresh && fresh != m_scene);
    QCoreApplication::processEvents();
    QCOMPARE(rowsDiffer(*m_list, *fresh), QString());
    QStringList loaded;
    for (int i = 0; i < m_list->itemCount(); ++i)
        loaded << m_list->rowObject(i)->name();
    // Names only, as the loaded document has shapes and objects of its own and pointers cannot be
    // compared.
    QCOMPARE(edited, loaded);
    const QString again = folder.filePath(QStringLiteral("fresh.orzr"));
    QVERIFY(dock->saveAsPath(fresh, again));
    QFile first(path), second(again);
    QVERIFY(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    QVERIFY(first.readAll() == second.readAll());
}

void TstObjList::deletionsReachTheListByTheirRows_data()
{
    // Rows out of 40. First and last are the ends of the list, two apart gives two separate
    // places, and 18 to 20 is one run. The cut goes a different way into the scene but must tell
    // the list the same.
    QTest::addColumn<QVector<int>>("removed");
    QTest::addColumn<bool>("cut");
    QTest::newRow("middle one") << QVector<int> {20} << false;
    QTest::newRow("first") << QVector<int> {0} << false;
    QTest::newRow("last") << QVector<int> {39} << false;
    QTest::newRow("two apart") << QVector<int> {10, 30} << false;
    QTest::newRow("a run") << QVector<int> {18, 19, 20} << false;
    QTest::newRow("cut middle one") << QVector<int> {20} << true;
}

// A deletion, its undo and its redo tell the list which objects left or came, and the list then
// shows exactly the document's rows and selection, touching only the named rows.
void TstObjList::deletionsReachTheListByTheirRows()
{
    QFETCH(QVector<int>, removed);
    QFETCH(bool, cut);
    newDocument();
    addRectangles(40);
    const ObjectList objects = m_scene->objects();
    ObjectList gone;
    for (int i : removed)
        gone.push_back(objects[size_t(i)]);
    // Selected before the link is made, so the selection is not part of what the link records.
    m_scene->setSelection(gone, true);
    const ZurDoc& doc = *m_scene->doc();
    RecordingLink link(m_list);
    // Gives an empty text if the edit was told in one change that names just these objects, else
    // the first thing that is wrong. It clears the record when all is well, so it has to be called
    // once after every edit.
    const auto namedOnly = [&](const ObjectList& left, const ObjectList& came) {
        if (link.walks != 0)
            return QStringLiteral("%1 passes over every row").arg(link.walks);
        if (link.followed.size() != 1)
            return QStringLiteral("%1 changes followed").arg(link.followed.size());
        const ObjectListLink::Changes& changes = link.followed.front();
        if (changes.whole)
            return QStringLiteral("the change is not named");
        // The same shapes: an undone deletion brings new objects for them.
        const auto same = [](const ObjectList& a, const ObjectList& b) {
            std::vector<const ShapeEntity*> x, y;
            for (const QSharedPointer<InteractiveObject>& o : a)
                x.push_back(o->sdk_shape().get());
            for (const QSharedPointer<InteractiveObject>& o : b)
                y.push_back(o->sdk_shape().get());
            std::sort(x.begin(), x.end());
            std::sort(y.begin(), y.end());
            // Sorted first, because the order in which a change names its objects does not matter;
            // what counts is that the same shapes are named, each as often.
            return x == y;
        };
        if (!same(changes.left, left) || !same(changes.came, came))
            return QStringLiteral("%1 left and %2 came").arg(changes.left.size()).arg(changes.came.size());
        link.followed.clear();
        return QString();
    };
    if (cut)
        m_scene->cutSelection();
    else
        m_scene->removeSelectedObjects();
    QCOMPARE(m_list->itemCount(), 40 - removed.size());
    // A deletion names what left and nothing that came; the undo below is the reverse, with the
    // same shapes in the other place.
    QCOMPARE(namedOnly(gone, ObjectList()), QString());
    QCOMPARE(rowsDifferFromDocument(*m_list, doc), QString());
    QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
    // The second round deletes objects that an undo brought back, not the ones the test made at
    // first.
    for (int round = 0; round < 2; ++round) {
        m_scene->undo();
        QCOMPARE(m_list->itemCount(), 40);
        QCOMPARE(namedOnly(ObjectList(), gone), QString());
        QCOMPARE(rowsDifferFromDocument(*m_list, doc), QString());
        QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
        m_scene->redo();
        QCOMPARE(namedOnly(gone, ObjectList()), QString());
        QCOMPARE(rowsDifferFromDocument(*m_list, doc), QString());
        QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
    }
}

void TstObjList::switchingDocumentsReplacesRows()
{
    const DocSceneHandle first = newDocument();
    // 200 rows against 5 in the other document, so the switch has to both drop many rows and make
    // many.
    addRectangles(200);
    const DocSceneHandle second = newDocument();
    addShapes(ShapeList {rectangle("a"), rectangle("b"), rectangle("c"), rectangle("d"), rectangle("e")});
    QCOMPARE(m_list->itemCount(), 5);
    QCOMPARE(m_list->currentScene(), second);
    m_window->docViewDock()->selectDoc(QString::fromStdString(first->uuid()));
    QCOMPARE(m_list->currentScene(), first);
    QCOMPARE(rowsDiffer(*m_list, *first), QString());
    QCOMPARE(fullName(m_list->rowWidget(2)), QStringLiteral("r2"));
    // A rebuild centres the first selected object.
    first->setSelection(ObjectList {first->objects()[150], first->objects()[170]}, true);
    // Scrolled away first, so that the centring found below can only come from the rebuild.
    m_list->listWidget()->scrollToTop();
    m_list->rebuild();
    QCOMPARE(rowsDiffer(*m_list, *first), QString());
    // Row 150 is the first of the two selected; 170 does not pull the view towards itself.
    QVERIFY(rowsFromCentre(m_list->listWidget(), 150) < 1.0);
    QCOMPARE(fullName(m_list->rowWidget(150)), QStringLiteral("r150"));
    // The home tab: no document, no rows.
    m_window->docViewDock()->selectDoc(QString::fromStdString(m_window->docViewDock()->tabs()[0].scene->uuid()));
    QCOMPARE(m_list->itemCount(), 0);
}

// ---- Row texts -------------------------------------------------------------------------------------

void TstObjList::rowTexts_data()
{
    QTest::addColumn<ShapePtr>("shape");
    QTest::addColumn<QString>("expected");

    // Members alternate, a rectangle at even places and an ellipse at odd ones. Five members give
    // rectangle, ellipse, rectangle, ellipse, rectangle; the row names the first four and puts
    // ",..." for the rest, while three are all named.
    const auto group = [](const std::string& name, int members) {
        auto g = std::make_shared<GroupEntity>(name);
        ShapeList list;
        for (int i = 0; i < members; ++i) {
            if (i % 2)
                list.push_back(std::make_shared<EllipseEntity>("e"));
            else
                list.push_back(rectangle("m"));
        }
        g->changeSubShapeList(list);
        return ShapePtr(g);
    };
    const QString rect = typeText("矩形");
    const QString oval = typeText("椭圆");
    QTest::newRow("unnamed group of five")
        << group("", 5)
        << typeText("编组") + QStringLiteral("(5): ") + rect + ',' + oval + ',' + rect + ',' + oval + ",...";
    QTest::newRow("unnamed group of three")
        << group("", 3) << typeText("编组") + QStringLiteral("(3): ") + rect + ',' + oval + ',' + rect;
    // A name replaces the whole list of members.
    QTest::newRow("named group") << group("parts", 5) << QStringLiteral("parts");

    // For a picture the file's name goes before the shape's own name, unlike for the other shapes
    // here.
    auto picture = std::make_shared<ImageEntity>("my picture");
    picture->changeFilePath("/data/pictures/logo.png");
    QTest::newRow("named picture shows its file") << ShapePtr(picture) << QStringLiteral("logo.png");
    auto windowsPicture = std::make_shared<ImageEntity>("");
    // The directory has to be cut off at backslashes too, whatever separator the running platform
    // uses.
    windowsPicture->changeFilePath("C:\\pictures\\seal.bmp");
    QTest::newRow("picture from a backslash path") << ShapePtr(windowsPicture) << QStringLiteral("seal.bmp");
    QTest::newRow("picture without file") << ShapePtr(std::make_shared<ImageEntity>("")) << typeText("位图");

    // The content of a text fed from a data source changes with the data, so the row shows the
    // type and not the "ABC" it holds at the moment. The bar code below follows the same rule.
    auto variableText = std::make_shared<TextEntity>("", L"ABC");
    variableText->changeEnableDataSource(true);
    variableText->changeDataSources({"source-1"});
    QTest::newRow("variable text without name") << ShapePtr(variableText) << typeText("文本");
    QTest::newRow("text without name") << ShapePtr(std::make_shared<TextEntity>("", L"Hello"))
                                       << QStringLiteral("Hello");
    QTest::newRow("named text") << ShapePtr(std::make_shared<TextEntity>("label", L"Hello")) << QStringLiteral("label");

    // An unnamed code shows its type and then its content, while an unnamed text shows the content
    // alone.
    QTest::newRow("2-D code without name") << ShapePtr(std::make_shared<QRcodeEntity>("", L"https://x"))
                                           << typeText("二维码") + QStringLiteral(": https://x");
    auto variableCode = std::make_shared<BarCodeEntity>("", L"123456");
    variableCode->changeEnableDataSource(true);
    variableCode->changeDataSources({"source-1"});
    QTest::newRow("variable bar code without name") << ShapePtr(variableCode) << typeText("条形码");
    QTest::newRow("bar code without name")
        << ShapePtr(std::make_shared<BarCodeEntity>("", L"123456")) << typeText("条形码") + QStringLiteral(": 123456");
    QTest::newRow("unnamed rectangle") << ShapePtr(rectangle("")) << rect;
    QTest::newRow("named rectangle") << ShapePtr(rectangle("frame")) << QStringLiteral("frame");
}

void TstObjList::rowTexts()
{
    QFETCH(ShapePtr, shape);
    QFETCH(QString, expected);
    newDocument();
    addShapes(ShapeList {shape});
    QCOMPARE(m_list->itemCount(), 1);
    // Read before the rename: the same row is used for the text the shape came with and for the
    // text after it.
    QCOMPARE(fullName(m_list->rowWidget(0)), expected);
    // A rename through the canvas reaches the row (the picture keeps its file's name).
    m_scene->setSelection(m_scene->objects(), true);
    m_scene->renameSelectedObject(QStringLiteral("renamed"));
    // The list is told by hand, with the object that changed, and has to update that row.
    m_list->onObjectChanged(m_scene->objects().front().data(), nullptr);
    // Told from the ending of the expected text. The picture without a file is not among these: it
    // showed its type's name, and after the rename it shows "renamed".
    const bool fileName = expected.endsWith(QLatin1String(".png")) || expected.endsWith(QLatin1String(".bmp"));
    QCOMPARE(fullName(m_list->rowWidget(0)), fileName ? expected : QStringLiteral("renamed"));
}

void TstObjList::textInItsOwnFont()
{
    newDocument();
    auto text = std::make_shared<TextEntity>("", L"Hello");
    TextParam param = text->getTextParam();
    // The font is asked for with its style in brackets; the row's style sheet below must carry the
    // family alone.
    param.changeFont(FontMgr::instance()->findFont("DejaVu Sans[Book]", kFontTrueType));
    text->changeTextParam(param);
    // The same text and font, but fed from a data source. Its row shows the type's name and not
    // its content, so the font of the content must not be used for it.
    auto variable = std::make_shared<TextEntity>("", L"Hello");
    variable->changeTextParam(param);
    variable->changeEnableDataSource(true);
    variable->changeDataSources({"source-1"});
    addShapes(ShapeList {text, variable});
    // Reads the style sheet of the name label, where the font of the row's text is set.
    const auto sheet = [this](int row) {
        return m_list->rowWidget(row)->findChild<QLabel*>(QStringLiteral("label_name"))->styleSheet();
    };
    QVERIFY2(sheet(0).contains(QLatin1String("font-family:DejaVu Sans")), qPrintable(sheet(0)));
    QVERIFY2(!sheet(1).contains(QLatin1String("font-family")), qPrintable(sheet(1)));
}

void TstObjList::lightSource()
{
    newDocument();
    // Three cases: no entry at all, 2 and 1. The first and the last both show red, so a shape
    // without the entry is treated as having red light.
    auto plain = rectangle("plain");
    auto blue = rectangle("blue");
    Variant data;
    data.set("LightId", 2);
    blue->changeUserData(data);
    auto red = rectangle("red");
    Variant redData;
    redData.set("LightId", 1);
    red->changeUserData(redData);
    addShapes(ShapeList {plain, blue, red});
    // Empty or equal texts would let the comparisons below pass without telling the two lights
    // apart.
    QVERIFY(!ObjListDock::redLightText().isEmpty());
    QVERIFY(ObjListDock::redLightText() != ObjListDock::blueLightText());
    QCOMPARE(lightOf(m_list->rowWidget(0)), ObjListDock::redLightText());
    QCOMPARE(lightOf(m_list->rowWidget(1)), ObjListDock::blueLightText());
    QCOMPARE(lightOf(m_list->rowWidget(2)), ObjListDock::redLightText());
    // The marking panel changed the light of the selected object.
    m_scene->setSelection(ObjectList {m_scene->objects()[2]}, true);
    // The value 2 is the one that made "blue" blue above; the object that started with 1 has to
    // change its label after the list is told to update.
    m_scene->setSelectedMarkParam(4, 2);
    m_list->slot_updateParam();
    QCOMPARE(lightOf(m_list->rowWidget(2)), ObjListDock::blueLightText());
}

// ---- Selection -------------------------------------------------------------------------------------

void TstObjList::selectionFromList()
{
    newDocument();
    addRectangles(5);
    const ObjectList objects = m_scene->objects();
    QListWidget* list = m_list->listWidget();
    // Counts every change of selection the list reports, so an answer from the scene that sets the
    // rows once more would raise the number.
    QSignalSpy userChanges(list, &QListWidget::itemSelectionChanged);
    clickRow(1);
    clickRow(3, Qt::ControlModifier);
    // The scene gives the selection in its own order, which here is also the order of the clicks.
    QCOMPARE(m_scene->selectedObjects(true), (ObjectList {objects[1], objects[3]}));
    QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
    // One change each way per click: the scene's answer does not come back as a change of the rows.
    QCOMPARE(userChanges.count(), 2);
    // The canvas has the keyboard.
    QCOMPARE(m_window->focusWidget(), static_cast<QWidget*>(m_scene->view()));
    // A plain click replaces the selection.
    clickRow(4);
    QCOMPARE(m_scene->selectedObjects(true), ObjectList {objects[4]});
    QCOMPARE(userChanges.count(), 3);
}

void TstObjList::selectionFromCanvasCentresRow()
{
    newDocument();
    addRectangles(200);
    QListWidget* list = m_list->listWidget();
    // Starts at the top, far from row 150, so the row can only be centred by the selection below.
    list->scrollToTop();
    QSignalSpy userChanges(list, &QListWidget::itemSelectionChanged);
    const ObjectList objects = m_scene->objects();
    m_scene->setSelection(ObjectList {objects[150], objects[160]}, true);
    QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
    QVERIFY(rowsFromCentre(list, 150) < 1.0);
    // A selection that comes from the canvas is shown in the rows without being reported as the
    // user's; if it were reported, it would go back to the scene.
    QCOMPARE(userChanges.count(), 0);
    // Deselecting scrolls nowhere.
    const int at = list->verticalScrollBar()->value();
    m_scene->setSelection(ObjectList(), true);
    QCOMPARE(list->selectedItems().size(), 0);
    QCOMPARE(list->verticalScrollBar()->value(), at);
    QCOMPARE(userChanges.count(), 0);
    // Selecting from the list never scrolls it under the pointer: a row's lock toggle selects its
    // object through the scene, and the row stays where it was.
    list->scrollToItem(list->item(100), QAbstractItemView::PositionAtBottom);
    const int before = list->verticalScrollBar()->value();
    QVERIFY(m_list->rowWidget(100));
    QTest::mouseClick(m_list->rowWidget(100)->findChild<QPushButton*>(QStringLiteral("btn_lock")), Qt::LeftButton);
    QCOMPARE(m_scene->selectedObjects(true), ObjectList {objects[100]});
    QVERIFY(objects[100]->isLocked());
    // Row 100 stood at the bottom edge, so centring it would have changed the scroll value.
    QCOMPARE(list->verticalScrollBar()->value(), before);
}

void TstObjList::selectAllAfterEdits_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<int>("count");
    // A few objects, and more than a select-all names flag by flag.
    const auto row = [](const char* name, const QStringList& edits) {
        // Every sequence runs with both numbers. The longest takes two objects away, so 9 leaves
        // 7, the least the test below accepts.
        for (const int count : {9, 1500})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 objects").arg(QLatin1String(name)).arg(count)))
                << edits << count;
    };
    row("nothing", {});
    row("move all, undo", {"all", "move", "undo"});
    row("move all, undo, redo", {"all", "move", "undo", "redo"});
    row("move all twice, undo once", {"all", "move", "move", "undo"});
    row("delete one, undo", {"one", "delete", "undo"});
    row("delete one, undo, redo", {"one", "delete", "undo", "redo"});
    row("delete the first", {"first", "delete"});
    row("delete the first, undo", {"first", "delete", "undo"});
    row("nudge one, undo", {"one", "move", "undo"});
    row("nudge the last, undo, redo", {"last", "move", "undo", "redo"});
    row("nudge the last, undo", {"last", "move", "undo"});
    row("lock the first, move all, undo", {"first", "lock", "all", "move", "undo"});
    row("lock the first, unlock it", {"first", "lock", "all", "unlock"});
    row("lock the first, delete one", {"first", "lock", "one", "delete"});
    row("select all, delete the first", {"all", "first", "delete"});
    row("select all, delete the first, undo", {"all", "first", "delete", "undo"});
    row("select all, delete one, undo, redo", {"all", "one", "delete", "undo", "redo"});
    row("select all, delete the last, undo, redo, undo", {"all", "last", "delete", "undo", "redo", "undo"});
    row("select all, delete the last, select all, delete the first",
        {"all", "last", "delete", "all", "first", "delete"});
}

// Select-all from the main window after edits of the objects, their undo and redo: the box
// frames exactly the objects, the edit strip shows its size, the object list selects every row
// and the property panel shows no object's page.
void TstObjList::selectAllAfterEdits()
{
    QFETCH(QStringList, edits);
    QFETCH(int, count);
    newDocument();
    ShapeList shapes;
    for (int i = 0; i < count; ++i) {
        // 50 to a line with a step of 7; in y, three levels of 4 within a band of 12. Number 149
        // stands in column 49 at level 2 of band 2, so it is moved by 343 and by 8 + 24 = 32.
        // Nothing overlaps.
        auto r = rectangle("r" + std::to_string(i), (i % 50) * 7.0);
        r->translate(0, (i % 3) * 4.0 + (i / 50) * 12.0);
        shapes.push_back(r);
    }
    addShapes(shapes);
    DocViewDock* dock = m_window->docViewDock();
    const auto act = [dock](MainActionId id) { dock->onMainAct(static_cast<int>(id)); };
    // Replaces the selection by one object. The index is looked up in the scene's present order,
    // so "last" after a deletion is the last one left.
    const auto selectAt = [this](size_t at) { m_scene->setSelection(ObjectList {m_scene->objects()[at]}, true); };
    for (const QString& edit : edits) {
        // Each word is one step. "one" is the object in the middle, index 4 of 9; "move", "delete"
        // and "lock" work on what the words before them selected.
        if (edit == QLatin1String("all"))
            act(MainActionId::SelectAll);
        else if (edit == QLatin1String("one"))
            selectAt(m_scene->objects().size() / 2);
        else if (edit == QLatin1String("first"))
            selectAt(0);
        else if (edit == QLatin1String("last"))
            selectAt(m_scene->objects().size() - 1);
        else if (edit == QLatin1String("unlock"))
            m_scene->objects().front()->setLocked(false);
        else if (edit == QLatin1String("move"))
            act(MainActionId::KeyMoveRight);
        else if (edit == QLatin1String("delete"))
            act(MainActionId::RemoveSelection);
        else if (edit == QLatin1String("lock"))
            m_scene->selectedObjects(false).front()->setLocked(true);
        else if (edit == QLatin1String("undo"))
            act(MainActionId::Undo);
        else if (edit == QLatin1String("redo"))
            act(MainActionId::Redo);
        QCoreApplication::processEvents();
    }
    // One object selected first: the property panel shows its page until the select-all.
    selectAt(1);
    ObjPropertyWidget* panel = dock->propertyWidget();
    QVERIFY(panel);
    // Waited for, as the panel may set its page only after the event loop has run. Without a page
    // here, its absence after the select-all would prove nothing.
    QTRY_VERIFY(panel->currentPage());

    act(MainActionId::SelectAll);
    QCoreApplication::processEvents();
    const ObjectList objects = m_scene->objects();
    QVERIFY(objects.size() >= 7);
    // The union of the objects that are not locked. Locked ones are selected as well but do not
    // count for the box, so locking the first must make the frame smaller.
    QRectF expected;
    for (const QSharedPointer<InteractiveObject>& object : objects) {
        QVERIFY(object->sdk_shape()->isSelected());
        if (!object->isLocked())
            expected |= quorix::test::rangeOf(object->sdk_shape());
    }
    const QSharedPointer<SelectionBoxObjcet> box = m_scene->selectionBox();
    QVERIFY(box);
    const QRectF shown = box->rect();
    QVERIFY2(quorix::test::sameRect(shown, expected, 1e-9),
             qPrintable(QStringLiteral("box at %1, %2 of %3 x %4; the objects' union at %5, %6 of %7 x %8")
                            .arg(shown.x())
                            .arg(shown.y())
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(expected.x())
                            .arg(expected.y())
                            .arg(expected.width())
                            .arg(expected.height())));
    // The edit strip's size fields show the box, to their two decimals.
    auto* strip = m_window->findChild<TopEditTool*>();
    QVERIFY(strip);
    // Gives -1 for a field that is not found, so the comparison with the box fails instead of
    // reading through a null pointer.
    const auto field = [strip](const char* name) {
        auto* edit = strip->findChild<QLineEdit*>(QLatin1String(name));
        return edit ? edit->text().toDouble() : -1.0;
    };
    // Two decimals are off by at most 0.005; 0.006 leaves a little room for the arithmetic.
    QVERIFY(quorix::test::near(field("ledtWidth"), expected.width(), 0.006));
    QVERIFY(quorix::test::near(field("ledtHeight"), expected.height(), 0.006));
    // The field shows the centre of the box and not its left edge.
    QVERIFY(quorix::test::near(field("ledtX"), expected.center().x(), 0.006));
    // Every row selected, each row's widget too.
    QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
    QCOMPARE(m_list->listWidget()->selectedItems().size(), int(objects.size()));
    // Many objects: no object's page, and no array of one object.
    QTRY_VERIFY(!panel->currentPage());
    auto* array = panel->findChild<QPushButton*>(QStringLiteral("btn_array"));
    QVERIFY(array && !array->isEnabled());

    // A click on the empty canvas deselects: the box and every row's selection go.
    m_scene->setSelection(ObjectList(), true);
    QCoreApplication::processEvents();
    QVERIFY(!m_scene->selectionBox());
    QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
    QCOMPARE(m_list->listWidget()->selectedItems().size(), 0);
}

// ---- Context menu, keys and toggles ------------------------------------------------------------------

void TstObjList::contextMenuEntries_data()
{
    QTest::addColumn<QList<int>>("selectRows");
    QTest::addColumn<QList<int>>("lockRows");
    QTest::addColumn<QStringList>("expected");
    // The entries common to all cases, in menu order. Before them stands Lock if a selected object
    // is unlocked and Unlock if one is locked, so a mixed selection has both. Rename follows only
    // for a single object.
    const QStringList moves = {QStringLiteral("Remove"), QStringLiteral("Move up"), QStringLiteral("Move top"),
                               QStringLiteral("Move down"), QStringLiteral("Move bottom")};
    QTest::newRow("one unlocked") << QList<int> {
        1} << QList<int> {} << QStringList {QStringLiteral("Lock")} + moves + QStringList {QStringLiteral("Rename")};
    QTest::newRow("one locked") << QList<int> {
        1} << QList<int> {1} << QStringList {QStringLiteral("Unlock")} + moves + QStringList {QStringLiteral("Rename")};
    QTest::newRow("two, one locked") << QList<int> {1, 2} << QList<int> {2}
                                     << QStringList {QStringLiteral("Lock"), QStringLiteral("Unlock")} + moves;
    QTest::newRow("two locked") << QList<int> {1, 2} << QList<int> {1, 2}
                                << QStringList {QStringLiteral("Unlock")} + moves;
}

void TstObjList::contextMenuEntries()
{
    QFETCH(QList<int>, selectRows);
    QFETCH(QList<int>, lockRows);
    QFETCH(QStringList, expected);
    newDocument();
    addRectangles(4);
    const ObjectList objects = m_scene->objects();
    ObjectList locked, selected;
    for (int r : lockRows)
        locked.push_back(objects[size_t(r)]);
    for (int r : selectRows)
        selected.push_back(objects[size_t(r)]);
    m_scene->lockObjects(locked);
    m_scene->setSelection(selected, true);
    // Locked objects have to be selectable; otherwise the menu below would be built for fewer
    // objects than the data row names.
    QCOMPARE(m_scene->selectedObjects(true).size(), selected.size());
    // The texts compared are the menu's source texts: no translation is loaded here.
    QCOMPARE(rightClickRow(selectRows.first()), expected);
    // The right click on a selected row kept the selection.
    QCOMPARE(m_scene->selectedObjects(true), selected);
}

void TstObjList::rightClickSelection()
{
    newDocument();
    addRectangles(4);
    const ObjectList objects = m_scene->objects();
    m_scene->setSelection(ObjectList {objects[0], objects[1]}, true);
    // On an unselected row: that row alone.
    QVERIFY(!rightClickRow(3).isEmpty());
    QCOMPARE(m_scene->selectedObjects(true), ObjectList {objects[3]});
    QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
    // Nothing selected at all (a click below the rows): no menu.
    m_scene->setSelection(ObjectList(), true);
    QStringList offered;
    ObjListDock::setMenuHookForTests([&offered](QMenu& menu) -> QAction* {
        offered << QStringLiteral("shown");
        Q_UNUSED(menu);
        return nullptr;
    });
    QListWidget* list = m_list->listWidget();
    // Two pixels above the lower edge of the viewport. The next check makes sure that the four
    // rows end above this point, since on a row the click would select it and bring up a menu.
    const QPoint below(10, list->viewport()->height() - 2);
    QVERIFY(!list->itemAt(below));
    QTest::mousePress(list->viewport(), Qt::RightButton, Qt::NoModifier, below);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, Qt::NoModifier, below);
    // The hook would have added a text, so an empty list means that no menu was built.
    QVERIFY(offered.isEmpty());
}

void TstObjList::menuMoves_data()
{
    // "order" holds for each row the number of the object expected there. "shownRow" is the row
    // that must be in view at the end: 0 after a move to the top, 198 after one to the bottom.
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<int>("shownRow");
    // Rows 150 and 151 of 200 selected.
    QList<int> up, top, down, bottom;
    for (int i = 0; i < 200; ++i)
        up << i;
    top = down = bottom = up;
    // The two swaps carry 149 past both selected rows: rows 149 to 151 then hold 150, 151, 149.
    // The swaps for "down" do the same with 152, giving 152, 150, 151 in rows 150 to 152.
    std::swap(up[149], up[150]);
    std::swap(up[150], up[151]);
    // The higher index goes first, so removing it does not shift the lower one; prepending in the
    // same order leaves 150 before 151.
    top.removeAt(151);
    top.removeAt(150);
    top.prepend(151);
    top.prepend(150);
    std::swap(down[151], down[152]);
    std::swap(down[150], down[151]);
    bottom.removeAt(151);
    bottom.removeAt(150);
    bottom << 150 << 151;
    QTest::newRow("move up") << 1 << up << 150;
    QTest::newRow("move top") << 3 << top << 0;
    QTest::newRow("move down") << 2 << down << 151;
    QTest::newRow("move bottom") << 4 << bottom << 198;
}

void TstObjList::menuMoves()
{
    QFETCH(int, code);
    QFETCH(QList<int>, order);
    QFETCH(int, shownRow);
    newDocument();
    addRectangles(200);
    const ObjectList objects = m_scene->objects();
    m_scene->setSelection(ObjectList {objects[150], objects[151]}, true);
    QListWidget* list = m_list->listWidget();
    rightClickRow(150, code);
    for (int i = 0; i < 200; ++i)
        QCOMPARE(m_list->rowObject(i), objects[size_t(order[i])]);
    QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
    // The moved rows are shown: with the list scrolled away first, the target row comes into view.
    list->scrollToItem(list->item(code == 3 ? 199 : 0));
    // The menu's codes 1, 2, 3 and 4 stand for the list's own 12, 13, 14 and 15. The move is made
    // a second time here, directly, now that the list is scrolled away.
    m_list->reorderItems(code == 1 ? 12 : code == 2 ? 13 : code == 3 ? 14 : 15);
    QVERIFY2(rowVisible(list, shownRow), qPrintable(QString::number(shownRow)));
}

void TstObjList::menuLockAndRemove()
{
    newDocument();
    addRectangles(3);
    const ObjectList objects = m_scene->objects();
    m_scene->setSelection(ObjectList {objects[1]}, true);
    // 6 is the menu's Lock and 7 its Unlock; both have to reach the object and the row's widget.
    rightClickRow(1, 6);
    QVERIFY(objects[1]->isLocked());
    QVERIFY(m_list->rowWidget(1)->lockState());
    rightClickRow(1, 7);
    QVERIFY(!objects[1]->isLocked());
    QVERIFY(!m_list->rowWidget(1)->lockState());
    // Read after the locking, so the difference at the end counts the removal alone.
    const int steps = int(m_scene->doc()->getUndoList().size());
    rightClickRow(1, 0);
    QCOMPARE(m_scene->objects(), (ObjectList {objects[0], objects[2]}));
    QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
    QCOMPARE(int(m_scene->doc()->getUndoList().size()), steps + 1);
}

void TstObjList::rename_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("expected");
    // 2 is the answer that confirms the input box and 1 the one that cancels it.
    QTest::newRow("confirmed") << 2 << QStringLiteral("outline");
    QTest::newRow("cancelled") << 1 << QStringLiteral("r1");
}

void TstObjList::rename()
{
    QFETCH(int, answer);
    QFETCH(QString, expected);
    newDocument();
    addRectangles(3);
    m_scene->setSelection(ObjectList {m_scene->objects()[1]}, true);
    QString shownName, title;
    // Answers the input box and notes what it offered. Any other box gets 0.
    DialogAnswerHook::setForTests([&](const BoxRequest& r) {
        if (r.kind != BoxRequest::Input)
            return 0;
        shownName = r.input;
        title = r.title;
        // The new name is typed in both cases, so a cancelled box must throw it away.
        r.box->findChild<QLineEdit*>(QStringLiteral("edit_text"))->setText(QStringLiteral("outline"));
        return answer;
    });
    rightClickRow(1, 5);
    // The box has to start with the present name, so the user changes it instead of typing it
    // anew.
    QCOMPARE(shownName, QStringLiteral("r1"));
    QCOMPARE(title, QStringLiteral("Rename"));
    QCOMPARE(m_scene->objects()[1]->name(), expected);
    QCOMPARE(fullName(m_list->rowWidget(1)), expected);
}

void TstObjList::deleteKeyRemovesOneStep()
{
    newDocument();
    addRectangles(4);
    const ObjectList objects = m_scene->objects();
    // Two rows with one between them, so the deletion takes two separate places yet must be a
    // single undo step.
    clickRow(0);
    clickRow(2, Qt::ControlModifier);
    const int steps = int(m_scene->doc()->getUndoList().size());
    // Sent to the list itself: after a click in it the canvas has the keyboard focus, and
    // keyClick() does not depend on focus.
    QTest::keyClick(m_list->listWidget(), Qt::Key_Delete);
    QCOMPARE(m_scene->objects(), (ObjectList {objects[1], objects[3]}));
    QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
    QCOMPARE(int(m_scene->doc()->getUndoList().size()), steps + 1);
    m_scene->undo();
    QCOMPARE(m_list->itemCount(), 4);
    QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
}

void TstObjList::rowToggles()
{
    newDocument();
    addRectangles(3);
    const ObjectList objects = m_scene->objects();
    m_scene->setSelection(ObjectList {objects[0]}, true);
    // The pointer is used again for the second click, so the row has to keep its widget when its
    // object is selected and locked.
    auto* lock = m_list->rowWidget(2)->findChild<QPushButton*>(QStringLiteral("btn_lock"));
    QTest::mouseClick(lock, Qt::LeftButton);
    // The row's object became the selection and was locked; the others are untouched.
    QVERIFY(objects[2]->isLocked());
    QVERIFY(!objects[0]->isLocked());
    QVERIFY(m_list->rowWidget(2)->lockState());
    // The toggle of a row that was not selected first makes its object the selection; the object
    // selected before is let go and stays unlocked.
    QCOMPARE(m_scene->selectedObjects(true), ObjectList {objects[2]});
    QTest::mouseClick(lock, Qt::LeftButton);
    QVERIFY(!objects[2]->isLocked());
    QVERIFY(!m_list->rowWidget(2)->lockState());
    // The eye of a selected row hides the whole selection.
    m_scene->setSelection(ObjectList {objects[0], objects[1]}, true);
    // Here the row is part of the selection, so the selection stays and the toggle works on both
    // objects.
    QTest::mouseClick(m_list->rowWidget(1)->findChild<QPushButton*>(QStringLiteral("btn_hidden")), Qt::LeftButton);
    QVERIFY(!objects[0]->isVisibleFlag());
    QVERIFY(!objects[1]->isVisibleFlag());
    QVERIFY(objects[2]->isVisibleFlag());
    QVERIFY(m_list->rowWidget(0)->hiddenState());
    QVERIFY(m_list->rowWidget(1)->hiddenState());
}

// On the real window: three rectangles drawn by mouse; the eye of the second row hides it on the
// canvas, the document counts as changed, and the saved file has it hidden.
void TstObjList::hideSecondOfThreeDrawnShapes()
{
    newDocument();
    DocView* view = m_scene->docView();
    QWidget* viewport = view->viewport();
    // "button" is the one that caused the event and "buttons" those held down at the time: a
    // drag's move has none and the left one, a release has the left one and none. The tool reads a
    // drag from these, so both must be right.
    const auto send = [&](QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
        QCoreApplication::processEvents();
    };
    const QPoint c = viewport->rect().center();
    for (int i = 0; i < 3; ++i) {
        DrawToolInteractive::instance()->setTool(ToolType::Rect);
        // Each drag is 60 wide and starts 100 further right: from -150 to -90, -50 to 10 and 50 to
        // 110 about the centre, with 40 pixels between them. No press lands on a shape drawn
        // before.
        const QPoint from = c + QPoint(-150 + i * 100, -30), to = from + QPoint(60, 50);
        send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // A move halfway, with the button held, makes it a drag as from a real mouse and not a
        // jump.
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    const ObjectList objects = m_scene->objects();
    QCOMPARE(int(objects.size()), 3);
    QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("three.orzr"));
    QVERIFY(m_window->docViewDock()->saveAsPath(m_scene, path));
    // Saved, and so unchanged: the change found after the click can only come from hiding the
    // shape.
    QVERIFY(!m_scene->doc()->isContentChanged());

    QTest::mouseClick(m_list->rowWidget(1)->findChild<QPushButton*>(QStringLiteral("btn_hidden")), Qt::LeftButton);
    QVERIFY(!objects[1]->isVisible());
    QVERIFY(objects[0]->isVisible());
    QVERIFY(objects[2]->isVisible());
    QVERIFY(m_list->rowWidget(1)->hiddenState());
    QVERIFY(!m_list->rowWidget(0)->hiddenState());
    QVERIFY(m_scene->doc()->isContentChanged());

    QVERIFY(m_window->docViewDock()->saveDocument(m_scene));
    SdkError err = 0;
    // Opened through the document manager without a tab, so the flags come from the file and not
    // from the open scene.
    const ZurDocPtr saved = ZurDocMgr::instance()->openDoc(path.toStdWString(), err);
    QVERIFY(saved);
    const ShapeList shapes = saved->getShapeList();
    QCOMPARE(int(shapes.size()), 3);
    const auto visible = [](const ShapePtr& s) {
        bool v = true;
        s->getUserData().get("Visible", v);
        return v;
    };
    QVERIFY(visible(shapes[0]));
    QVERIFY(!visible(shapes[1]));
    QVERIFY(visible(shapes[2]));
    // Opened by hand and in no tab, so cleanup() would not close it.
    ZurDocMgr::instance()->closeDoc(saved);
}

int main(int argc, char** argv)
{
    CApp app(argc, argv);
    // Made after the application object and so destroyed before it, as Qt needs for anything that
    // touches widgets.
    TstObjList test;
    QTEST_SET_MAIN_SOURCE_PATH
    return quorix::test::exec(&test, argc, argv);
}

// The transform window's Apply copy on the real window: the copies have rows at once (no change of
// tab), each row with a name of its own, and the copies are the rows selected.
void TstObjList::transformCopiesShowAtOnce_data()
{
    // The object name of the button that opens the page. Apply copy has to work the same from all
    // three pages.
    QTest::addColumn<QString>("page");
    QTest::newRow("move") << "btn_move";
    QTest::newRow("rotate") << "btn_rotate";
    QTest::newRow("mirror") << "btn_mirror";
}

void TstObjList::transformCopiesShowAtOnce()
{
    QFETCH(QString, page);
    newDocument();
    addRectangles(2);
    // Both rectangles are copied, so two rows become four.
    m_scene->selectAll();
    QCOMPARE(m_list->itemCount(), 2);
    // Sent as the window's own action signal, the way a menu entry reaches its command; the dialog
    // is then found among the window's children.
    emit m_window->signal_mainAct(int(MainActionId::Transform));
    MatrixDialog* dialog = m_window->findChild<MatrixDialog*>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    auto* pageButton = dialog->findChild<QWidget*>(page);
    QVERIFY(pageButton);
    QTest::mouseClick(pageButton, Qt::LeftButton);
    dialog->findChild<QPushButton*>(QStringLiteral("btn_applyToCopy"))->click();
    QCOMPARE(int(m_scene->objects().size()), 4);
    QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());
    QSet<QString> names;
    for (int i = 0; i < m_list->itemCount(); ++i) {
        // Scrolled to first, because a row out of view may have no widget to read the name from.
        m_list->listWidget()->scrollToItem(m_list->listWidget()->item(i));
        QVERIFY(m_list->rowWidget(i));
        names.insert(fullName(m_list->rowWidget(i)));
    }
    // A set drops equal names, so four means that no copy shares a name with an original or with
    // the other copy.
    QCOMPARE(names.size(), 4);
    // The two rows selected are the copies'.
    for (int i = 0; i < m_list->itemCount(); ++i)
        QCOMPARE(m_list->listWidget()->item(i)->isSelected(), i >= 2);
    // The dialog belongs to the shared window and would otherwise stay open into the next test.
    dialog->hide();
}

// Every way a copy (or a new shape) comes into a document that already holds the names this
// session's running numbers give next, as a document saved in another session does: each new row
// of the list shows a name of its own, the type's name and a number, that no shape of the
// document held, a group's members included; the originals keep their names.
enum class CopyWay {
    ApplyCopy,
    Array,
    RectangularArray,
    CircularArray,
    Paste,
    PasteTwice,
    VisionFill,
    NewShape,
    ContourOutside,
    ContourBothSides
};
// Lets the enumeration be a column of the test table, whose values are stored as QVariant.
Q_DECLARE_METATYPE(CopyWay)

void TstObjList::copiesTakeNamesNoShapeHolds_data()
{
    QTest::addColumn<CopyWay>("way");
    // The originals do not count: a 2 by 2 array has four places and adds 3, a circle of 3 adds 2,
    // a contour on both sides adds 2.
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("kind"); // the shape type of what is added
    QTest::newRow("transform Apply copy") << CopyWay::ApplyCopy << 1 << int(kShapeEllipse);
    QTest::newRow("array 2 x 2") << CopyWay::Array << 3 << int(kShapeEllipse);
    QTest::newRow("rectangular array 2 x 2") << CopyWay::RectangularArray << 3 << int(kShapeEllipse);
    QTest::newRow("circular array of 3") << CopyWay::CircularArray << 2 << int(kShapeEllipse);
    QTest::newRow("copy and paste") << CopyWay::Paste << 1 << int(kShapeEllipse);
    QTest::newRow("paste twice") << CopyWay::PasteTwice << 2 << int(kShapeEllipse);
    QTest::newRow("vision fill copy") << CopyWay::VisionFill << 1 << int(kShapeEllipse);
    QTest::newRow("new shape") << CopyWay::NewShape << 1 << int(kShapeEllipse);
    // The contour of an ellipse is a polyline, so its row takes the name and number of that type
    // and not of the source.
    QTest::newRow("contour outside") << CopyWay::ContourOutside << 1 << int(kShapePolyline);
    QTest::newRow("contour on both sides") << CopyWay::ContourBothSides << 2 << int(kShapePolyline);
}

void TstObjList::copiesTakeNamesNoShapeHolds()
{
    QFETCH(CopyWay, way);
    QFETCH(int, added);
    QFETCH(int, kind);
    newDocument();
    const QString prefix = Translate::shapeTypeName(kShapeEllipse);
    // One past the number just handed out, so the shapes below hold the names that plain counting
    // would give next. If the call gives 7, then 8, 9 and 10 are taken before the first copy is
    // made.
    const int next = nextObjectNumber(kShapeEllipse) + 1;
    const auto ellipse = [&](int number, double x) {
        auto e = std::make_shared<EllipseEntity>((prefix + QString::number(number)).toStdString());
        e->changeWidth(4);
        e->changeHeight(3);
        e->translate(x, 0);
        return e;
    };
    const auto source = ellipse(next, 0);
    const auto second = ellipse(next + 1, 10);
    // This name is held only inside the group. A search for a free name that looks at the top
    // level alone would miss it.
    const auto member = ellipse(next + 2, 20);
    auto group = std::make_shared<GroupEntity>("the group");
    group->changeSubShapeList(ShapeList {member, rectangle("r", 30)});
    addShapes(ShapeList {source, second, group});
    // Four names for three rows: the member is held but has no row of its own.
    QStringList held;
    for (const ShapePtr& s : {ShapePtr(source), ShapePtr(second), ShapePtr(member), ShapePtr(group)})
        held << QString::fromStdString(s->getName());
    m_scene->setSelection({m_scene->objectOf(source.get())}, true);
    QCOMPARE(m_list->itemCount(), 3);

    // The dialogs as a user fills them: a few real copies; "Save changes?" is answered No.
    DialogAnswerHook::setForTests([way](const BoxRequest& r) {
        if (r.kind != BoxRequest::Dialog)
            return int((r.buttons & CMessageBox::No) ? CMessageBox::No : CMessageBox::Ok);
        // The dialogs are told apart by their children or class, and the outside box marks the
        // contour dialog. Outside is set for both contour ways, inside only for the one with both
        // sides.
        if (auto* outside = r.box->findChild<QCheckBox*>(QStringLiteral("checkBox_Outside"))) {
            outside->setChecked(true);
            r.box->findChild<QCheckBox*>(QStringLiteral("checkBox_Inside"))
                ->setChecked(way == CopyWay::ContourBothSides);
        } else if (auto* dialog = qobject_cast<ArrayDialog*>(r.box)) {
            // Rectangular, two by two. The class is asked for before the spin boxes are looked up,
            // and its fields are of another type than those of the dialogs below.
            dialog->findChild<QRadioButton*>(QStringLiteral("radio_rect"))->click();
            for (const char* count : {"edit_rect_horCount", "edit_rect_verCount"})
                dialog->findChild<CNumberDoubleEdit*>(QLatin1String(count))->setValue(2);
            dialog->findChild<QCheckBox*>(QStringLiteral("check_InnerArray"))->setChecked(false);
        } else if (auto* columns = r.box->findChild<QSpinBox*>(QStringLiteral("edit_rect_horCount"))) {
            columns->setValue(2);
            r.box->findChild<QSpinBox*>(QStringLiteral("edit_rect_verCount"))->setValue(2);
        } else if (auto* count = r.box->findChild<QSpinBox*>(QStringLiteral("edit_circle_count"))) {
            // Three places, one of them the source's own, which leaves two new shapes.
            count->setValue(3);
        }
        return 1;
    });
    const auto act = [this](MainActionId id) { emit m_window->signal_mainAct(int(id)); };
    switch (way) {
    case CopyWay::ApplyCopy: {
        act(MainActionId::Transform);
        MatrixDialog* dialog = m_window->findChild<MatrixDialog*>();
        QVERIFY(dialog && dialog->isVisible());
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("btn_move")), Qt::LeftButton);
        dialog->findChild<QPushButton*>(QStringLiteral("btn_applyToCopy"))->click();
        dialog->hide();
        break;
    }
    case CopyWay::Array:
        act(MainActionId::Array);
        break;
    case CopyWay::RectangularArray:
        m_window->docViewDock()->on_slot_othersAct(idOf(MainActionId::RectangularArray));
        break;
    case CopyWay::CircularArray:
        m_window->docViewDock()->on_slot_othersAct(idOf(MainActionId::CircularArray));
        break;
    case CopyWay::Paste:
    case CopyWay::PasteTwice:
        act(MainActionId::Copy);
        act(MainActionId::Paste);
        if (way == CopyWay::PasteTwice)
            act(MainActionId::Paste);
        break;
    case CopyWay::VisionFill:
        // Works on the document and not through the scene, so the list is refreshed by hand right
        // after it.
        visionclone::addTaggedCopies(m_scene->doc(), ShapeList {source}, QPointF(50, 50), 0);
        m_list->refresh();
        break;
    case CopyWay::NewShape:
        m_scene->addObject(QSharedPointer<CircleObject>::create(nullptr), true);
        break;
    case CopyWay::ContourOutside:
    case CopyWay::ContourBothSides:
        m_window->docViewDock()->on_slot_othersAct(idOf(MainActionId::Offset));
        break;
    }
    QCOMPARE(m_list->itemCount(), 3 + added);
    QCOMPARE(rowsDiffer(*m_list, *m_scene), QString());

    QStringList shown;
    for (int i = 0; i < m_list->itemCount(); ++i) {
        m_list->listWidget()->scrollToItem(m_list->listWidget()->item(i));
        QVERIFY(m_list->rowWidget(i));
        shown << fullName(m_list->rowWidget(i));
    }
    // Rows 0 to 2 are the two ellipses and the group, in the order they were added; held[2] is
    // left out because it is the name of the group's member.
    QCOMPARE(shown.mid(0, 3), (QStringList {held[0], held[1], held[3]}));
    // The type's name is escaped so that it is matched literally, followed by a number without a
    // leading zero. Built from "kind", as a contour is named after the polyline.
    const QRegularExpression defaultName(QRegularExpression::escape(Translate::shapeTypeName(quint8(kind)))
                                         + QStringLiteral("[1-9][0-9]*"));
    // Grows with each new row, so a new name must differ from the old names and from those of the
    // copies before it.
    QStringList taken = held;
    for (const QString& name : shown.mid(3)) {
        // The match has to cover the whole name; one with something before or after the type and
        // number fails.
        QVERIFY2(defaultName.match(name).capturedLength() == name.size(), qPrintable(name));
        QVERIFY2(!taken.contains(name),
                 qPrintable(name + QStringLiteral(" beside ") + taken.join(QStringLiteral(", "))));
        taken << name;
    }
}

#include "tst_obj_list.moc"
