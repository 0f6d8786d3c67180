#pragma once

// Places a component: the component panel hands the tool a document file; a left release adds a
// copy of that document's first shape to the current document, where it stands in its own
// document, then the pick tool takes over. Also the import of a component file dropped on the
// canvas.

#include "DrawTool.h"

#include <QPointF>
#include <QString>

#include <functional>

class DocScene;

class ComponentTool : public DrawTool {
public:
    ComponentTool();
    ~ComponentTool() override;

    // Hides the component panel.
    void quit() override;
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;

    void setFilePath(const QString& path) { m_filePath = path; }
    QString filePath() const { return m_filePath; }

    // How the tool shows or hides the component panel; the main window installs it.
    using PanelVisibility = std::function<void(bool)>;
    static void setPanelVisibilityHandler(PanelVisibility handler);

private:
    QString m_filePath;
};

// What adding the first shape of a document file gave.
enum class FirstShapeResult {
    Added, // a copy of the first shape joined the scene's document (one undo step)
    Empty, // the file is no document or holds no shape: nothing changed
    NoDocument, // the scene shows no document: nothing changed
    Failed, // the file could not be read as a document: the user was told, nothing changed
};

// Adds an independent copy of the first shape of the document file (the suffix "orzr" in any
// case) to the scene's document, where it stands in the file, and closes the file's document
// again; the scene and the object list follow. A file that cannot be read shows "Operation
// failed".
FirstShapeResult addFirstShapeOfFile(const QString& file, DocScene* scene);

// The left release of the seal and component tools with the path the tool keeps: without a path
// the tool ends; a missing file shows `missingText` and the tool stays current with its path;
// on a document scene the first shape of the file is added, the path cleared and the tool ends.
bool placeFirstShapeOnRelease(DrawTool* tool, QString& path, const QString& missingText,
                              QGraphicsSceneMouseEvent* event, Scene* scene);

// The import of a dropped component file: as addFirstShapeOfFile, the drop point and the flag not
// used. True when it did nothing because the scene has no document.
bool importComponentFile(const QString& file, DocScene* scene, const QPointF& point, int flag);
