/*
 * Holds one code entity and carries the fields all codes share between it and a DS_Code record. An
 * edit never starts on the held code: editableShape() hands out a clone, applyCodeRecord() writes
 * a record into it, and commitCopy() asks the document to put it in place of the held code. After
 * that the object takes its element list from the document, marks itself dirty and rebuilds.
 */
#include "CodeObject.h"

#include "EntityPlacement.h"
#include "core/translations/Translate.h"
#include "shape/CodeEntities.h"
#include "zurDI/ZurDoc.h"

CodeObject::CodeObject(QGraphicsItem* parent, std::shared_ptr<CodeEntity> code)
    : ReadableObject(parent)
    , m_code(std::move(code))
{
    // `code` must not be null: it is dereferenced here without a check.
    setObjectName(QString::fromStdString(m_code->getName()));
}

CodeObject::~CodeObject() = default;

std::string CodeObject::newCodeName(ShapeType kind)
{
    return Translate::shapeTypeName(kind).toStdString();
}

void CodeObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    // A null shape or one of another kind leaves the object as it was. The static cast below
    // relies on this check.
    if (!shape || !isOwnKind(*shape))
        return;
    m_code = std::static_pointer_cast<CodeEntity>(std::move(shape));
    // Outside a document the element list stays as it was.
    if (const std::shared_ptr<ZurDoc> doc = document())
        setDsEntityList(doc->getDsEntityList(m_code));
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> CodeObject::sdk_shape() const
{
    return m_code;
}

QString CodeObject::content() const
{
    return m_code ? QString::fromStdWString(m_code->getContent(0)) : QString();
}

// Needs a held code. The element list comes from this object, because the code itself only names
// its elements by key.
void CodeObject::readCodeRecord(DS_Code& d) const
{
    const CodeEntity& code = *m_code;
    d.codeType = code.getCodeType();
    d.height = code.getHeight();
    d.moduleWidth = code.getModuleWidth();
    d.reverse = code.getReverse();
    d.content = code.getContent(0);
    d.dataRecordParam = code.getDataRecordParam();
    d.enableDataSource = code.getEnableDataSource();
    d.dataSourceList = dsEntityList();
    d.textParam = code.getTextParam(0);
    d.pathTextParam = code.getPathTextParam();
    d.textFillParam = code.getTextFillParam();
    d.textPenNo = code.getTextPenNo();
    d.textOffset = code.getTextOffset();
    d.textMask = code.getTextMask();
}

// The record's element list is not written here; commitCopy() passes it on.
void CodeObject::applyCodeRecord(CodeEntity& code, const DS_Code& d, std::optional<QPointF> point)
{
    // Copied because the record is const and the character space type is set to 1 whatever the
    // record holds.
    TextParam text = d.textParam;
    text.changeCharSpaceType(1);
    code.changeCodeType(d.codeType);
    code.changeHeight(d.height);
    code.changeModuleWidth(d.moduleWidth);
    code.changeReverse(d.reverse);
    code.changeTextParam(text, 0);
    code.changePathTextParam(d.pathTextParam);
    code.changeTextFillParam(d.textFillParam);
    code.changeTextPenNo(d.textPenNo);
    code.changeTextOffset(d.textOffset);
    code.changeTextMask(d.textMask);
    code.changeContent(d.content, 0);
    code.changeEnableDataSource(d.enableDataSource);
    code.changeDataRecordParam(d.dataRecordParam);
    if (point)
        moveEntityTo(&code, point->x(), point->y());
}

std::shared_ptr<ShapeEntity> CodeObject::editableShape() const
{
    // The null passes through the cast in editableCopy(), so callers must test the copy they get.
    if (!document() || !m_code)
        return nullptr;
    return m_code->clone(false);
}

SdkError CodeObject::commitCopy(const std::shared_ptr<CodeEntity>& copy, const DS_Code& record)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc || !m_code || !copy)
        return kErrNotLoaded;
    // The code names its elements by key; the document keeps them only under the keys the code
    // names, so variable data switched on must name the record's elements.
    DataSourceEntityList sources;
    // With variable data off, `sources` stays empty and the keys in the copy are not touched.
    if (record.enableDataSource) {
        sources = record.dataSourceList;
        copy->changeDataSources(sources.getDsIdList());
    }
    const SdkError err = doc->editShape(ShapeList {m_code}, copy, sources);
    // Runs whatever `err` says, so the object follows the document's state after a failed edit
    // too; the caller learns of the failure only from the returned code.
    setDsEntityList(doc->getDsEntityList(m_code));
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
    notifyObjectList(nullptr);
    return err;
}
