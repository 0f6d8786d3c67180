#pragma once

#include "dataSource/DataSourceEntity.h"
#include "doc/DocEntity.h"
#include "param/Geometry.h"
#include "param/Seri.h"
#include "shape/ShapeList.h"
#include "utils/SdkError.h"

#include <QMetaType>

#include "param/DeviceRecords.h"

#include <memory>
#include <string>

class ZurDoc;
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

    // The marking geometry of any shape, in a document or not (empty for null).
    static MultiPathsConcept getShapeLogicPath(const ShapePtr& shape);

    // A deep copy of the shape added to this document; null for null.
    ShapePtr createShape(const ShapePtr& shape);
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

private:
    // Adds copies of `sources` to `target` (null: this document) with the data sources they use.
    ShapeList addCopies(const ShapeList& sources, const ShapeList& copies, const ZurDocPtr& target);

    friend class ZurDocMgr; // reads new documents before anyone sees them

    struct Props;
    std::unique_ptr<Props> p;
};

Q_DECLARE_METATYPE(ZurDocPtr)
