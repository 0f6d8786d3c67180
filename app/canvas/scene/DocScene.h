#pragma once

// The canvas scene bound to one open document. The document is the only source of truth: the
// scene shows each of its shapes as a canvas object, turns selection and edits into calls on the
// document, and re-reads the document whenever the document announces a change. It never puts
// an object into its list or takes one out by itself; a re-read rebuilds the list from the
// document's shape list and keeps every existing object bound to its entity (by address), with
// its handles, preview and edit state, for as long as the entity stays in the document.

#include "PdfToSvg.h"
#include "Scene.h"
#include "canvas/items/ObjectListLink.h"
#include "zurDI/ZurDoc.h"

#include <QMetaType>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSharedPointer>
#include <QSize>
#include <QSizeF>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class DocView;
struct MaterialTestParam;

class DocScene : public Scene {
    Q_OBJECT

public:
    DocScene(ZurDocPtr doc, DocView* view, QObject* parent = nullptr);
    ~DocScene() override;

    std::shared_ptr<ZurDoc> doc() const override { return m_doc; }
    bool editsDocument() const override { return true; }
    // A DocSceneActionGroup over the edited objects.
    std::unique_ptr<ItemEditGroup> openEditGroup(ObjectList edited) override;
    // 1 for the scene of a document tab, 0 for the home tab's (and scenes outside the tabs).
    int isDocument() const { return m_isDocument; }
    void setDocument(int isDocument) { m_isDocument = isDocument; }
    // The view when it is a document view, else null.
    DocView* docView() const;
    // Pages of the PDF this scene imported last, else 0; the main window offers its PDF tool while
    // there are any.
    int pdfPageCount() const { return m_pdfPageCount; }
    void setPdfPageCount(int pages) { m_pdfPageCount = pages > 0 ? pages : 0; }
    // Converts every page of the PDF into an SVG file of the folder "temp" of the data folder
    // (emptied first, so it holds only this PDF's pages), then announces signal_pdf_open. True when
    // at least one page was converted. A PDF whose pages would take more than `maxBytes` of disk
    // is refused, with nothing left in the folder and the reason in `refusal` (for the user). Runs
    // on the import worker as well: nothing here touches the scene's items, and the re-read is
    // posted to the scene's thread.
    bool importPdf(const QString& path, QString* refusal = nullptr, long long maxBytes = kPdfPagesMaxBytes);
    // The folder of the converted pages.
    static QString pdfPageFolder();

    // Re-reads the document; the objects of `edited` (matched by entity) re-read their entities.
    // False only without a document.
    bool syncFromDoc(ObjectList edited);
    // The first object of the list shown for the entity; null for a null entity or none.
    static QSharedPointer<InteractiveObject> objectForShape(const ObjectList& objects, const ShapePtr& entity);
    // The object shown for the entity, found through the scene's entity map.
    QSharedPointer<InteractiveObject> objectOf(const ShapeEntity* entity) const;

    // One step back or forward in the document's history.
    void undo();
    void redo();
    // Turns the selection so that its first shape stands at the angle; the others turn with it.
    void rotateSelectionTo(float angle, std::optional<QPointF> centre = std::nullopt);

    // Every object whose content comes from variable data (texts and codes).
    ObjectList variableObjects() const;
    bool hasSelectedReadable() const;
    bool hasSelectedRealShape() const;
    bool hasSelectedText() const;
    // The document holds a material test array: a run of it goes cell group by cell group, and
    // the pens its cells were given stay after the run.
    bool isParameterTestArray() const { return m_parameterTestArray; }
    void setParameterTestArray(bool on) { m_parameterTestArray = on; }
    // After a history step: the material test lasts exactly as long as its cells are in the document.
    void followParameterTestArray();

    // ---- Marking values of the selection (kinds: 1 Speed, 2 Power, 3 Times, 4 LightId,
    // 5 SpeedPer, 6 mark point time of a picture, 7 Frequency) ------------------------------------
    // The value of the first selected object; 0 without document or selection, and for kinds of
    // the other type.
    int selectedMarkParam(int kind, int def) const;
    float selectedMarkParamF(int kind, float def) const;
    // The user-data key of a marking value kind; null for kinds that are not user data.
    static const char* markValueKey(int kind);
    void setSelectedMarkParam(int kind, int value);
    void setSelectedMarkParamF(int kind, float value);
    // The pen of the first selected shape, -1 when nothing is selected.
    int selectedPen() const;
    void setSelectedPen(int pen);
    // Selects exactly the shapes that use the pen.
    void selectByPen(int pen);
    // An integer marking value (kinds 2 to 5) of one object; 0 for other kinds.
    int objectMarkParam(const QSharedPointer<InteractiveObject>& object, int kind) const;
    // Writes "Speed" (kind 1) or "Frequency" (kind 7) of one object.
    void setObjectMarkParamF(const QSharedPointer<InteractiveObject>& object, int kind, float value);

    // ---- Document edits --------------------------------------------------------------------------
    void setSelection(ObjectList list, bool deselectAll) override;
    // Every object of the drawing becomes the selection (the select-all command).
    void selectAll();
    // Every object selected and none locked: the document's own list, without asking each object.
    ShapeList selectedShapes() const override;
    // Names the entity, gives it the default pen and its marking values and adds it to the
    // document; the re-read makes the object that is shown (sharing the entity).
    void addObject(QSharedPointer<InteractiveObject> object, bool select) override;
    void removeObjects(ObjectList list) override;
    void moveSelectionTo(const QPointF& point) override;
    void resizeSelectionTo(const QSizeF& size) override;
    // By 1.1 or 0.9 about the selection's centre, one undo step.
    void enlargeSelection() override;
    void shrinkSelection() override;
    bool commitOrder() override;

    // ---- Edits of the selection ------------------------------------------------------------------
    // The selected objects are those without a lock; every edit does nothing without a document
    // or a selection. The type is a ShapeAlignType (0 top ... 8 centre).
    void alignSelected(int type);
    // (false, true) mirrors left to right, (true, false) top to bottom.
    void mirrorSelected(bool flipY, bool flipX);
    // Every unlocked selected object moves by (dx, dy), one undo step.
    void moveSelectedBy(float dx, float dy);
    // Arrays the selected shapes; above "WarnArrayShapeNum" shapes (app.ini, 2000) it asks first.
    // The array and its new names are one undo step.
    void arraySelected(const ArrayParam& param, bool inner);
    void arrayShapes(ShapeList shapes, const ArrayParam& param, bool inner);
    // With two or more selected: the real shapes but pictures become one group carrying the
    // document's default marking values; the members keep their kind. The Group command.
    void combineSelected();
    // The same, for the Combine command.
    void groupSelected();
    // Groups give up their members and shapes of several paths split; the pieces take the marking
    // values of the first selected shape.
    void breakUpSelected();
    void breakUpShapes();
    // The boolean of the selected outlines in selection order (a ClipType: 1 intersect, 2 union,
    // 3 exclude top, 4 exclude intersection); one undo step.
    void stylingSelected(int clipType);
    // Contours at `distance` (> 0) outside (sides bit 0) and inside (bit 1) of the selected shapes
    // that can be filled; joint 1 round, 2 oblique, anything else straight. The second and third
    // arguments are the caller's and unused.
    void contourSelected(float distance, bool notText, int, int joint, int sides);
    // The fill of the first selected object that can be filled; false when none can.
    bool selectedFillParam(FillParam& out) const;
    // Fills the selected objects that can be filled (texts only in outline fonts); with
    // keepIndependent false, two or more are filled as one.
    void fillSelected(FillParam fill, bool keepIndependent);
    // The same fill for one object (the property pages of texts and codes).
    void fillObjects(const QSharedPointer<InteractiveObject>& object, FillParam fill, bool keepIndependent);
    // Fills one object whatever its font: its fill is renewed when it can be filled.
    void fillShapes(const QSharedPointer<InteractiveObject>& object, FillParam fill, bool keepIndependent);
    // A new open polyline through the points, drawn by the light source, added selected.
    void addPolylineFromPoints(const std::vector<PointF2d>& points, int lightId);

    // ---- Material test array ------------------------------------------------------------------------
    // Turns the first selected shape into a grid of copies, the speed stepping from row to row and
    // the power from column to column, labelled with the values and the titles "speed mm/s" and
    // "power %", and moves everything to the origin: one undo step. The shape kind is the
    // dialog's and not read. Spacing: width the gap between rows, height between columns (mm).
    void createParameterTestArray(const MaterialTestParam& param, int shapeKind, const QSize& spacing);
    // The values of a test range spread over `count` steps: the minimum first, the maximum last,
    // equal integer steps between (one step: the maximum).
    static std::vector<int> testSteps(int minimum, int maximum, int count);
    // A text label of the default font, added selected with pen 0, "WHLock" set and the light
    // source as "LightId"; with `fill` it takes the default fill.
    QSharedPointer<InteractiveObject> addTextLabel(const QString& text, const QPointF& position, const QString& name,
                                                   int light, bool fill, int fontSize);
    // A copy of the shape scaled to fit the cell, centred in it, named, size-locked.
    QSharedPointer<InteractiveObject> addCopyFitted(const ShapePtr& shape, const QString& name, const QRectF& cell,
                                                    int light, bool fill);
    // A new rectangle filling the cell, named, size-locked, selected.
    QSharedPointer<InteractiveObject> addTestRect(const QRectF& rect, const QString& name, int light, bool fill);
    // The fill stored as the default; when none is stored, a plain hatch stored as the default.
    static FillParam defaultTestFill();
    // Where "Move Shape to Origin" puts the selection's centre: the origin, or the middle of the
    // roller's width in roller marking.
    static QPointF moveToOriginTarget();

    // ---- Clipboard, one for the whole program --------------------------------------------------
    // The distance between successive pastes without a target point (the settings' paste offset).
    static void setPasteOffset(float dx, float dy);
    static QPointF pasteOffset();
    static bool canPaste();
    // Forgets what was copied (the clipboard keeps the shapes alive otherwise).
    static void clearClipboard();
    // The selected shapes become the clipboard (a selection of none empties it).
    void copySelection();
    // The copy, then the selected shapes leave the document.
    void cutSelection();
    // Copies of the clipboard shapes join this document and become its selection: centred on
    // the target point moved 20 up, or without one on the clipboard's centre moved on by the
    // paste offset at every paste. `count` is the caller's paste counter.
    void paste(const QPointF* target, int count);

    // ---- Flags of objects ("Lock", "Visible", "WHLock") -------------------------------------------
    void lockObjects(ObjectList list);
    void unlockObjects(ObjectList list);
    void unlockAll();
    void setSelectedVisible(bool visible);
    void lockSizeObjects(ObjectList list);
    void unlockSizeObjects(ObjectList list);
    void setSelectedSizeLocked(bool locked);

signals:
    // Pages converted by the last PDF import (0 on failure) and the folder that holds them.
    void signal_pdf_open(int count, QString sPdf);

public slots:
    // Files dropped on the view (one a line): each imported by its suffix at the drop point.
    void on_signal_dropFile(QString file, PointF2d p);
    // The list by reference: a move of everything names every shape, and a copy per receiver
    // would touch each of them once more.
    void on_doc_chagned(ZurDocPtr doc, const ShapeList& shapes);
    void on_selected_chagned(ZurDocPtr doc);
    void on_nodeEdit_changed(bool edit);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

    // An entity written through its object: the next re-read rebuilds the object.
    void objectStale(InteractiveObject* object) override;

protected:
    // The rectangle of all objects follows the listed objects (not a tool's preview).
    void objectGeometryChanged(const InteractiveObject* object, const QRectF& before) override;
    // A select-all takes the rectangle of all objects while nothing changed since the scene read
    // the document and no object is locked.
    bool knownListExtent(SelectionExtent& extent) const override;
    void listExtentFound(const SelectionExtent& extent) const override;

private:
    void selectListed(const ObjectList& list, bool deselectAll);
    // The list is read up to the document's latest change and holds an object for every shape.
    bool showsEveryShape() const;
    // Binds the entity to the object, which rebuilds.
    void attach(const QSharedPointer<InteractiveObject>& object, const ShapePtr& entity);
    // The object shown for a shape entering the scene (null for kinds without object class): made,
    // added to the scene and bound, not yet listed.
    // The object takes the z value `stackAt` when one is given, a new one before it comes.
    QSharedPointer<InteractiveObject> makeObject(const ShapePtr& shape,
                                                 qreal stackAt = std::numeric_limits<qreal>::quiet_NaN());
    // An object whose entity left the document leaves the scene (the list is not touched).
    void dropObject(const QSharedPointer<InteractiveObject>& object);
    // The two ways of a re-read: the whole shape list walked, or only the shapes the document's
    // journal named (with the edited objects), at the cost of the change.
    void readAll(const DocEntity::Changes& changes, const ObjectList& edited);
    // False when the list turned out to need the whole walk (the objects read so far stay).
    bool readNamed(const DocEntity::Changes& changes, const ObjectList& edited);
    // The rulers and the rotary preview follow the selection and the design.
    void showRanges(bool withPreview);
    // The union of all objects' scene rectangles (what the rotary preview spans), kept between
    // changes: a rectangle that came widens it, and one that went or moved away from an edge of
    // it has it made anew at its next use.
    QRectF allObjectsRect();
    void objectsRectGains(const QRectF& rect);
    void objectsRectLoses(const QRectF& rect);
    // One flag written on every listed object in one batch (lock and visibility, size lock).
    void setObjectFlag(const ObjectList& list, const char* key, bool value, int listUpdate);
    // Entities of the objects that take a fill or a contour (texts only in outline fonts), their
    // fill paths marked for renewal. The fill record carries its layers' own pens, so no pen of
    // an object is written into it.
    static ShapeList fillableEntities(const ObjectList& objects);
    void scaleSelection(float factor);
    // One step back or forward in the document's history, offered to the current tool first (a
    // tool may keep a history of its own: the pencil's strokes).
    void stepHistory(bool back);
    // Runs a change of the document and tells the object list what its re-reads did to the
    // objects, so that the list follows only the rows the change named.
    void changeFollowedByList(const std::function<void()>& change);
    // Invalidates the whole canvas and repaints the view.
    void repaintAll();
    // While a re-read collects them: where the objects it changed were and are.
    void noteRepaint(const QRectF& rect);

    ZurDocPtr m_doc;
    bool m_parameterTestArray = false;
    bool m_parameterTestBuilt = false; // an array was built here: undo and redo follow its cells
    int m_pdfPageCount = 0;
    // Entity -> shown object, kept in step with the object list by every re-read.
    std::unordered_map<const ShapeEntity*, QSharedPointer<InteractiveObject>> m_byEntity;
    // The mark of the latest re-read (see InteractiveObject::sceneMark).
    uint32_t m_syncMark = 0;
    // The change count of the document's journal the scene has read up to.
    uint64_t m_readUpTo = 0;
    bool m_hasRead = false;
    // Objects written through themselves since the latest re-read.
    std::vector<QPointer<InteractiveObject>> m_staleObjects;
    mutable QRectF m_allRect; // null: not known (or every object's rectangle is null)
    // ShapeEntity::lastStamp() when m_allRect was last the union of the entities' ranges as they
    // are (the document read, or a pass over the objects); a change of an entity the scene did
    // not read since moves the stamp on.
    mutable uint64_t m_allRectStamp = 0;
    mutable bool m_allRectRead = false;
    // InteractiveObject::flagTurns() when no listed object was locked; the objects made since
    // were asked as they came.
    mutable uint64_t m_unlockedTurns = ~uint64_t(0);
    // Every change of the document is read: the rectangle of all objects is its entities' union.
    void allRectRead();
    // What the re-reads of one change did to the list, for the object list (null outside).
    ObjectListLink::Changes* m_listChanges = nullptr;
    // The scene rectangles a re-read of named shapes repaints (null outside a re-read).
    std::vector<QRectF>* m_repaintRects = nullptr;
    int m_isDocument = 0;
};

// Width and height of the text in the default font at the size (mm); nothing reaches a document.
QSizeF measureTextSize(const QString& text, double fontSize);

using DocSceneHandle = QSharedPointer<DocScene>;
Q_DECLARE_METATYPE(DocSceneHandle)

// Defers the re-read of the scene to its end: the scene's signals stay blocked while it lives, so
// the document's announcements only refresh the rulers; at its end the scene re-reads the document
// once and the edited objects re-read their entities.
class DocSceneUpdateGuard {
public:
    DocSceneUpdateGuard(DocScene* scene, ObjectList edited);
    ~DocSceneUpdateGuard();
    DocSceneUpdateGuard(const DocSceneUpdateGuard&) = delete;
    DocSceneUpdateGuard& operator=(const DocSceneUpdateGuard&) = delete;

protected:
    DocScene* m_scene;
    ObjectList m_edited;
    bool m_wasBlocked = false;
};

// A batch of document edits as one undo step: the document's action group is open while it
// lives, and the scene re-reads the document once at its end.
class DocSceneActionGroup {
public:
    DocSceneActionGroup(DocScene* scene, ObjectList edited);
    // Keeps the handle, so that the scene outlives the guard.
    DocSceneActionGroup(DocSceneHandle scene, ObjectList edited);
    ~DocSceneActionGroup();
    DocSceneActionGroup(const DocSceneActionGroup&) = delete;
    DocSceneActionGroup& operator=(const DocSceneActionGroup&) = delete;

private:
    void begin();

    DocSceneHandle m_handle;
    DocScene* m_scene;
    ObjectList m_edited;
    bool m_wasBlocked = false;
};
