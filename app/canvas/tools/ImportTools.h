#pragma once

// Bringing files into the current document: vector drawings (parsed on a worker behind the wait
// dialog, added on the GUI thread, scaled to the work-area width), PDF pages (converted to SVG
// files for the PDF panel), and the file, material and PDF tools that use them. The file drop of
// the document scene uses the same routines.

#include "DrawTool.h"
#include "param/Geometry.h"
#include "shape/ShapeMgr.h"
#include "utils/SdkError.h"

#include <QByteArray>
#include <QImage>
#include <QSharedPointer>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class DocScene;
class GroupEntity;
class InteractiveObject;
class ZurDoc;

// The suffixes of the vector importers, lower case ("dxf", "plt", "ai", "svg", "hpgl").
bool isVectorSuffix(const QString& suffix);

// What the worker hands back: the parsed drawing in no document, or why there is none.
struct VectorParse {
    std::shared_ptr<GroupEntity> group;
    SdkError error = kErrFailed;
    ShapeMgr::LeftOut leftOut; // what the drawing holds that is not drawn as the file draws it
    ShapeMgr::VectorWeight weight; // what it was weighed at, and allowed
};
// The message after an import that left something out: every kind, with how many.
QString leftOutText(const ShapeMgr::LeftOut& leftOut);
// The message for a file of which nothing could be drawn: what it held that was left out.
QString nothingDrawnText(const ShapeMgr::LeftOut& leftOut);
// Reads the file; touches no document, so it is safe on a worker. Setting `*cancel` stops it
// with kErrUserCancel.
VectorParse parseVectorFile(QString path, const std::atomic<bool>* cancel = nullptr);

// Adds the parsed drawing to the document centred on `point`, enlarged or reduced about its centre
// so that it just fits a square of the work-area width; one undo step. Null on failure. Memory
// running out on the way (std::bad_alloc) leaves the document's shapes as they were and passes
// the exception on.
std::shared_ptr<class ShapeEntity> addVectorDrawing(const std::shared_ptr<ZurDoc>& doc,
                                                    const std::shared_ptr<GroupEntity>& group, PointF2d point);

// The vector import at `point` with the wait dialog: a PDF is converted into pages for the PDF
// panel, anything else parsed and added, then the scene re-read. With `select` the new shape
// becomes the only selection and the object list is refreshed. A failure shows "Operation
// failed" with the reason; the wait box's Cancel stops a drawing's parse and adds nothing, without
// a message. Returns whether something was imported.
bool runVectorImport(const QString& path, DocScene* scene, PointF2d point, bool select = true,
                     std::shared_ptr<class ShapeEntity>* added = nullptr);

// The drop's vector import: true without a document (nothing done), else false.
bool importVectorFile(const QString& path, DocScene* scene, PointF2d point);
// At the origin; false for a PDF, true otherwise.
bool importVectorFileAtOrigin(class Scene* scene, const QString& path);

// The suffixes of pictures, lower case ("png", "bmp", "jpg", "jpeg").
bool isPictureSuffix(const QString& suffix);
// A picture at `point` with the starting parameters of a new picture (400 dpi, fixed resolution,
// power map on), selected, one undo step; the object list is refreshed unless `skipListSync`.
// False when the document could not read it (the reason in ZurDoc::lastImportError).
bool importPictureFile(const QString& path, DocScene* scene, PointF2d point, bool skipListSync, int segmentMethod);
// Tells the user why a picture was not imported: "Operation failed" with the reason, or for a
// picture past the bounds of a bitmap (kErrOutOfRange) those bounds, or for pictures past what
// `doc` may hold (kErrMemoryNotEnough) that allowance and what its pictures take.
void showPictureImportFailure(SdkError err, const std::shared_ptr<ZurDoc>& doc);

// Files dropped on the document's view (one a line): each imported by its suffix at the drop
// point and the imported objects selected; a current material tool finishes.
void importDroppedFiles(DocScene* scene, const QString& files, PointF2d point);
// Asked by the document when a picture is larger than the field: the remembered answer
// ("IsTips") when there is one, else the user's (1 shrink, 2 keep).
int imageTipsCallback(void* doc, int widthMm, int heightMm);

// The picture tool click's size limit: a picture wider or taller than 100 x its horizontal dots per
// metre is reduced to fit that square and saved as "temp.<suffix>" in the per-user data folder,
// and `path` becomes that copy. False when the copy could not be written (nothing to import then).
bool reduceOversizedPicture(QString& path);
QString reducedPicturePath(const QString& suffix);

// Tracing pictures into vector outlines.
//
// The picture's processed bitmap (drawn over white where it is transparent) as BMP bytes.
QByteArray pictureBitmapBytes(const QImage& image);
// Traces a picture's processed bitmap in memory into SVG text (grown as needed, up to 256 MiB).
// False when the tracer fails or the text does not fit; true with `out` empty for a null picture.
bool imageToSvgBytes(const QImage& image, QByteArray& out);
bool pictureToSvgBytes(class PictureObject* picture, QByteArray& out);
// The same through files in a private temporary folder of its own (mode 0700); the SVG file's
// path, or empty on failure. The caller removes the folder.
QString pictureToSvgFile(class PictureObject* picture);

// What the tracing worker hands back for one picture, in list order: the drawing in no document,
// or nothing for an object that is not a picture. The worker stops at the first failure.
struct TracedPicture {
    bool picture = false;
    bool ok = false;
    std::shared_ptr<GroupEntity> drawing;
};
// Traces the bitmaps (a null image for an object that is not a picture) and parses the SVG text;
// touches no document, so it is safe on a worker.
std::vector<TracedPicture> convertPicturesTask(std::vector<QImage> images);

// The picture tool: a file dialog (pictures and drawings) when it becomes current.
class PictureTool : public DrawTool {
public:
    PictureTool();
    bool importByDialog(Scene* scene);
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;

    // Replaces each picture of the list by the vector drawing traced from its bitmap, centred on
    // the picture and scaled to its width, one undo step per picture; the tracing runs on a
    // worker behind the wait dialog. Other objects stay. A picture that cannot be converted (the
    // tracer fails, the text is too large, nothing is traced) stays, the run stops there with
    // "Operation failed" and the pictures converted before it stay converted. True when every
    // picture was converted.
    bool convertToVectors(DocScene* scene, const std::vector<QSharedPointer<InteractiveObject>>& objects);
};

// The vector file tool: a file dialog when it becomes current, the drawing placed at the origin.
class FileTool : public DrawTool {
public:
    FileTool();
    ~FileTool() override;

    // Whether the file the tool took last was a PDF (its pages are then waiting in the PDF panel).
    static bool pdfImported();
    // Runs the dialog and the import; false when the file was a PDF (the PDF tool follows).
    bool importByDialog(Scene* scene);
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;
};

// Places the file handed over by a panel (a material picture or drawing, a PDF page) at the next
// left click, then returns to the pick tool.
class PlaceFileTool : public DrawTool {
public:
    using DrawTool::DrawTool;
    void setFilePath(const QString& path) { m_filePath = path; }
    QString filePath() const { return m_filePath; }
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene) override;

protected:
    virtual QString missingText() const = 0;

private:
    QString m_filePath;
};

class MaterialTool : public PlaceFileTool {
public:
    MaterialTool();
    void quit() override;

protected:
    QString missingText() const override;
};

class PdfTool : public PlaceFileTool {
public:
    PdfTool();
    void quit() override;

protected:
    QString missingText() const override;
};
