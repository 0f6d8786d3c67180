#pragma once

#include "dataSource/DataSourceEntity.h"
#include "doc/DocEntity.h"
#include "param/Geometry.h"
#include "param/Seri.h"
#include "shape/ShapeList.h"
#include "utils/Image.h"
#include "utils/SdkError.h"

#include <QMetaType>

#include "param/DeviceRecords.h"
#include "param/Enums.h"
#include "param/ShapeRecords.h"

#include <memory>
#include <string>

class ZurDoc;
class GroupEntity;
using ZurDocPtr = std::shared_ptr<ZurDoc>;

// A marking document: the undoable document with its pens, default pen and rotary axis
// settings, and the operations the program calls on it. Every edit is one undo step (or part of
// the open action group); the selection, pens and axis settings are not steps.
class ZurDoc : public DocEntity {
public:
    // An empty document with 32 default pens; pen 0 is the default pen.
    ZurDoc();
    ~ZurDoc() override;

    // Replaces the content with the file's and clears the history; on failure the document is
    // unchanged (codes: see the document file).
    SdkError open(const std::wstring& path);
    // Writes to the document's own path (kErrIllegalPath when it has none).
    SdkError save(SeriOption option = SeriOption());
    // Writes to `path` (as given: no extension is added) and makes it the document's path.
    SdkError saveAs(const std::wstring& path, SeriOption option = SeriOption());

    // The selection becomes exactly the document shapes of the list (empty clears it).
    SdkError selectShape(const ShapeList& shapes);
    // Adds the listed shapes to the selection or takes them out.
    SdkError setShapeSelected(const ShapeList& shapes, bool selected);
    // Every document shape becomes selected (kErrNotFound for an empty document).
    SdkError selectAllShapes();

    // The marking geometry of any shape, in a document or not (empty for null).
    static MultiPathsConcept getShapeLogicPath(const ShapePtr& shape);

    // A deep copy of the shape added to this document; null for null.
    ShapePtr createShape(const ShapePtr& shape);
    // A bitmap of the picture (at the picture's own resolution) centred on `pos`, added on top as
    // one undo step; null for a null picture.
    ShapePtr createShapeFromImage(const utils::Image& image, const PointF2d& pos);
    // A vector drawing (see ShapeMgr::importVectorFile) added as one group whose range is centred
    // on *pos (the origin when null). A non-empty `target` group of this document is refilled with
    // the drawing instead, keeping its name and centre. `second` is not used. Null on failure, the
    // reason in lastImportError(); the document is then unchanged. The file is parsed before the
    // document is locked, so a long parse does not hold readers of the document up.
    ShapePtr createVectorGraph(const wchar_t* path, ShapePtr target, const wchar_t* second, PointF2d* pos);
    // The same from data in memory; `suffix` names the format ("svg", "dxf", ...).
    ShapePtr createVectorGraphData(const char* data, size_t size, const char* suffix, ShapePtr target,
                                   const wchar_t* second, PointF2d* pos);
    // Adds an imported group (ShapeMgr::importVectorFile) as createVectorGraph does.
    ShapePtr addImportedGroup(const std::shared_ptr<GroupEntity>& group, ShapePtr target, const PointF2d* pos);
    // A picture (PNG, JPEG, BMP, TIFF, GIF; resolution from the file, else 254 dpi) added centred
    // on `pos`, one undo step. When it is larger than the field of the lens of parameter set 0 the
    // image-tips callback is asked (its width and height in mm): 1 shrinks it to fit the field,
    // anything else keeps its size. `parent` is not used. Null on failure (lastImportError).
    ShapePtr createImage(const wchar_t* path, ShapePtr parent, PointF2d pos);
    // Process-wide; called only on the thread that calls createImage, with this document.
    static void setImageTipsCB(int (*cb)(void* doc, int widthMm, int heightMm));
    // Fills a fresh document with an imported group as its content (no undo step).
    SdkError adoptImportedGroup(const std::shared_ptr<GroupEntity>& group);
    // The error of the last failed createVectorGraph or createVectorGraphData on this thread.
    static SdkError lastImportError();

    // Groups at least two document shapes; the group takes the place of the topmost one and holds
    // the very member objects (kErrTooLessItems for fewer than two).
    SdkError createShapeGroup(const ShapeList& shapes, ShapePtr& group);
    // Deep copies (new uuids, names kept) added to `target` (null: this document), moved so that
    // the copies' range centre is at `pos`. `count` is the caller's paste counter and moves
    // nothing. Returns the copies; empty on failure.
    ShapeList copyShape(const ShapeList& shapes, ZurDocPtr target, const PointF2d& pos, int count);
    // The same, the copies staying where the sources are.
    ShapeList copyShape(const ShapeList& shapes, ZurDocPtr target, int count);
    using DocEntity::delShape;
    // Deletes every shape of that name (kErrNotFound when none).
    SdkError delShape(const std::string& name);

    // Fill, booleans, arrays and path conversions: each one undo step, announced as a change of
    // the listed shapes or of the structure. Groups are worked on member by member where the
    // members keep their own kind.
    //
    // The fill record goes to every listed shape that can be filled; with `combine` and at least
    // two of them they are grouped first and the group takes the record (one hatch over their
    // union; the members' own layers are switched off). kErrIllegalShapeType when none can be
    // filled.
    SdkError fillShape(const ShapeList& shapes, const FillParam& fill, bool combine);
    // The boolean of the closed outlines of a and b: one closed polyline with a's name, pen, marking
    // values and fill, at a's place; a and b are removed unless kept. kErrIllegalShape when either
    // has no closed outline, kErrNoValidShape when the result is empty (nothing changes then).
    SdkError styling(ShapePtr a, ShapePtr b, ClipType type, bool keepA, bool keepB, ShapeList& out);
    // inner: the record becomes each shape's own array (enable 0 takes it off) and the list stays.
    // Otherwise real copies of the listed shapes, arrayed together as one block, are added on top
    // and the list becomes the shapes followed by the copies. kErrOutOfRange beyond a million copies,
    // kErrMemoryNotEnough when their pictures would pass what the document may hold (picturesFit).
    SdkError arrayShape(ShapeList& shapes, const ArrayParam& param, bool inner);
    // Shapes replaced by Bézier equivalents (see ShapeConvert::toBezier).
    SdkError toBezier(const ShapeList& shapes);
    // Each listed text replaced, at its place in the order, by one text per character standing
    // where the character stood (TextEntity::splitCharacters). kErrIllegalShapeType when no listed
    // shape is a text that has characters.
    SdkError splitText(const ShapeList& shapes);
    // Outlines replaced by open dashes: `line` drawn, `gap` left, from each path's start.
    // kErrIllegalParam unless line > 0 and gap >= 0.
    SdkError toDotted(const ShapeList& shapes, float line, float gap);
    // Where outlines cross, the one higher in the drawing is cut, `gap` mm free on each side;
    // cut shapes become polylines. kErrIllegalParam unless gap > 0.
    SdkError removeCross(const ShapeList& shapes, float gap);
    // Open ends closer than `gap` are joined (the nearest first); the joined path goes to the
    // lowest shape it came from, shapes left without paths are removed. kErrIllegalParam unless
    // gap > 0.
    SdkError autoConnect(const ShapeList& shapes, float gap);
    // The listed shapes, in the places they hold, ordered by a * x + b * y of their range centres
    // (ties keep their order).
    SdkError sortShape(const ShapeList& shapes, float a, float b);

    // Pens of shapes (0-255), one step.
    SdkError setPenId(const ShapeList& shapes, int pen);
    int getDefaultPenId() const;
    SdkError setDefaultPenId(int pen); // 0..255
    ZurPenArray getZurPenArray() const;
    SdkError setZurPenArray(const ZurPenArray& pens); // not a step; marks the document modified

    // A new variable-data source of the type (a KeyboardDataEntity for 11); null and
    // kErrIllegalParam for 9, 10 and unknown types.
    static std::shared_ptr<DataSourceEntity> createDataSource(DataSourceType type, SdkError& err);

    // The rotary axis the document is made for: its type and circumference (mm).
    SdkError setAxisType(int type, float circumference);
    SdkError getAxisType(int& type, float& circumference) const;

protected:
    void writeProperties(utils::JsonObject& file) const override;
    SdkError readProperties(const utils::JsonObject& file) override;
    bool isPropertyKey(const std::string& key) const override;
    // A shape's own marking values ("Power", "Speed", ...) outside the ranges of the pen values they
    // replace refuse the file (kErrOutOfRange), as the pen values do.
    SdkError checkReadShapes(const std::vector<ShapePtr>& shapes) const override;
    SdkError checkProperties(const utils::JsonObject& file) const override;

private:
    // Adds copies of `sources` to `target` (null: this document) with the data sources they use.
    ShapeList addCopies(const ShapeList& sources, const ShapeList& copies, const ZurDocPtr& target);

    friend class ZurDocMgr; // reads new documents before anyone sees them

    struct Props;
    std::unique_ptr<Props> p;
    static SdkError parseProperties(const utils::JsonObject& file, Props& read);
    struct Ops; // the operations' shared steps (zurdoc_ops.cpp)
};

Q_DECLARE_METATYPE(ZurDocPtr)
