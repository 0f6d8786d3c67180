#pragma once

// The default tool of the canvas, the one every other tool returns to: selects by click or rubber
// band, moves, scales, rotates and skews the selection through the handles of its frame, drags node
// handles and opens the canvas context menu. The handles, their hit tests and the preview and
// commit of a transform belong to the objects; the tool decides which object it talks to, which
// handle a press starts and when the transform is committed.

#include "DrawTool.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSharedPointer>

#include <functional>

class InteractiveObject;
class QAction;
class DocScene;
class QMenu;
class QPoint;
class RubberCollisionItem;
class VertexCollisionItem;

class PickTool : public DrawTool {
    Q_DECLARE_TR_FUNCTIONS(PickTool)

public:
    // What a left drag does.
    enum State { Idle = 0, RubberBand = 1, Move = 2, Scale = 3, Skew = 4, Rotate = 5, Node = 6 };
    // The codes of the context menu's actions (the actions' "type" property).
    enum MenuCode {
        CancelSelect = 0,
        SnapGrid = 1,
        Cut = 3,
        Copy = 4,
        Remove = 5,
        Paste = 6,
        InvertSelection = 7,
        CenterSelection = 8,
        ReturnToCenter = 9,
        ConvertToVectors = 10,
        PictureEditing = 11,
        MoveUp = 12,
        MoveDown = 13,
        MoveTop = 14,
        MoveBottom = 15,
        Transform = 16, // the transform window (command 31)
        DashedLine = 17, // the dashed-line dialog (command 26)
    };
    // The user right that every editing gesture needs ("File edit").
    static constexpr int kEditPermission = 12;

    PickTool();
    ~PickTool() override;

    void quit() override;
    bool mousePressEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool mouseMoveEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
    bool sceneClosing(Scene* scene) override;

    // Builds the context menu for the scene's selection and runs it at the global position; only
    // document scenes have one.
    void showContextMenu(const QPoint& globalPos, Scene* scene);

    // The selection box while it is shown, else the one selected visible unlocked object; null
    // when none. Found again on every hover.
    QSharedPointer<InteractiveObject> target() const { return m_target; }
    // The selection rectangle and the grid marker of a snapped move; null after a scene that held
    // them was deleted, until the tool needs them again.
    RubberCollisionItem* rubberBand() const;
    VertexCollisionItem* snapMarker() const;

    // The id of the handle under the pointer (-1 none, 100 inside the target's frame); the
    // node-edit tool shares it.
    static int hoveredHandle();
    static void setHoveredHandle(int id);
    static int state();
    static void setState(int state);

    // True when the current user may edit the document; otherwise tells the user so.
    static bool checkEditPermission();

    // Test seam: while set, the built menu is handed to the hook instead of being run, and the
    // action the hook returns counts as chosen (null: none).
    using MenuHook = std::function<QAction*(QMenu& menu)>;
    static void setMenuHookForTests(MenuHook hook);

    // "Picture Editing" opens the picture editor on the scene's selected picture through this
    // opener, which the main window installs (the editor lives beside the canvas, not in it).
    using PictureEditor = std::function<bool(DocScene* scene)>;
    static void setPictureEditor(PictureEditor editor);

private:
    // Finds the object whose handles count and the handle (or the body) under the current point.
    void updateHover(Scene* scene);

    void runMenuAction(int code, Scene* scene);
    // The items live as long as the tool, except when a scene that held them deleted them.
    RubberCollisionItem* ensureRubberBand();
    VertexCollisionItem* ensureSnapMarker();

    QSharedPointer<InteractiveObject> m_target;
    QPointer<RubberCollisionItem> m_rubberBand;
    QPointer<VertexCollisionItem> m_snapMarker;
    QPointF m_anchor;
};
