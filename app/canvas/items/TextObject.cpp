/*
 * Moves text settings between a text entity and the record the editing pages use. Reading gathers
 * the record from the entity and the object's element list. Writing fills a clone and hands it to
 * the document in exchange for the held entity, then reads the element list back and redraws.
 * Without a document nothing is written.
 */
#include "TextObject.h"

#include "EntityPlacement.h"
#include "core/translations/Translate.h"
#include "shape/Entities.h"
#include "shape/TextEntity.h"
#include "zurDI/ZurDoc.h"

TextObject::TextObject(QGraphicsItem* parent)
    : ReadableObject(parent)
{
    const QString name = Translate::shapeTypeName(kShapeText);
    m_entity = std::make_shared<TextEntity>(name.toStdString(), L"TEXT");
    setObjectName(name);
}

TextObject::~TextObject() = default;

void TextObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    auto text = std::dynamic_pointer_cast<TextEntity>(shape);
    if (!text)
        return;
    m_entity = std::move(text);
    if (const std::shared_ptr<ZurDoc> doc = document())
        setDsEntityList(doc->getDsEntityList(m_entity));
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> TextObject::sdk_shape() const
{
    return m_entity;
}

QString TextObject::content() const
{
    return m_entity ? QString::fromStdWString(m_entity->getContent(0)) : QString();
}

void TextObject::setContent(const QString& content)
{
    // The whole record is read first, so writing it back alters the content alone.
    DS_Text param = textParam();
    param.content = content.toStdWString();
    setTextParam(param);
}

DS_Text TextObject::textParam() const
{
    DS_Text d;
    if (!m_entity)
        return d;
    d.textParam = m_entity->getTextParam(0);
    d.textContentParam = m_entity->getTextContentParam();
    d.pathTextParam = m_entity->getPathTextParam();
    d.content = m_entity->getContent(0);
    d.enableDataSource = m_entity->getEnableDataSource();
    d.dataRecordParam = m_entity->getDataRecordParam();
    d.dataSourceList = dsEntityList();
    return d;
}

void TextObject::setTextParam(const DS_Text& param, std::optional<QPointF> point, bool fillOff)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc || !m_entity)
        return;
    // The held entity is left untouched, since the document needs it as the shape to be replaced.
    auto copy = std::dynamic_pointer_cast<TextEntity>(m_entity->clone(false));
    if (!copy)
        return;
    applyTextRecord(copy, param, point);
    if (fillOff && copy->getFillParam().isFillEnabled()) {
        // The fill parameters are changed in a local copy and written back whole; a text with no
        // fill enabled skips this.
        FillParam fill = copy->getFillParam();
        for (FillLayerParam& layer : fill.layers)
            layer.enable = false;
        copy->changeFillParam(fill);
    }
    // The clone carries the ids of the record's elements, while the elements themselves go to the
    // document in the next call.
    copy->changeDataSources(param.dataSourceList.getDsIdList());
    doc->editShape(ShapeList {m_entity}, copy, param.dataSourceList);
    // The element list is what the document now keeps for the text, so the next edit compares
    // against the stored elements rather than against the ones it is about to write.
    setDsEntityList(doc->getDsEntityList(m_entity));
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
    notifyObjectList(nullptr);
}

// Static and without a document, so it serves new texts as well as the clone made in setTextParam.
// A null entity is ignored.
void TextObject::applyTextRecord(const std::shared_ptr<TextEntity>& entity, const DS_Text& param,
                                 std::optional<QPointF> point)
{
    if (!entity)
        return;
    entity->changeTextContentParam(param.textContentParam);
    entity->changeTextParam(param.textParam, 0);
    entity->changePathTextParam(param.pathTextParam);
    entity->changeDataRecordParam(param.dataRecordParam);
    entity->changeEnableDataSource(param.enableDataSource);
    entity->changeContent(param.content, 0);
    // The move comes last, when the entity already has its new content and text settings.
    if (point)
        moveEntityTo(entity.get(), point->x(), point->y());
}
