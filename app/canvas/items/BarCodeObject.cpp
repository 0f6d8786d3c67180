#include "BarCodeObject.h"

#include "EntityPlacement.h"
#include "core/translations/Translate.h"
#include "shape/CodeEntities.h"
#include "shape/Entities.h"
#include "zurDI/ZurDoc.h"

BarCodeObject::BarCodeObject(QGraphicsItem* parent)
    : ReadableObject(parent)
{
    const QString name = Translate::shapeTypeName(kShapeBarcode);
    m_entity = std::make_shared<BarCodeEntity>(name.toStdString(), L"TEXT");
    setObjectName(name);
}

BarCodeObject::~BarCodeObject() = default;

void BarCodeObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    auto code = std::dynamic_pointer_cast<BarCodeEntity>(shape);
    if (!code)
        return;
    m_entity = std::move(code);
    if (const std::shared_ptr<ZurDoc> doc = document())
        setDsEntityList(doc->getDsEntityList(m_entity));
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> BarCodeObject::sdk_shape() const
{
    return m_entity;
}

QString BarCodeObject::content() const
{
    return m_entity ? QString::fromStdWString(m_entity->getContent(0)) : QString();
}

void BarCodeObject::setContent(const QString& content)
{
    DS_BarCode param = barCodeParam();
    param.content = content.toStdWString();
    setBarCodeParam(param);
}

DS_BarCode BarCodeObject::barCodeParam() const
{
    DS_BarCode d;
    if (!m_entity)
        return d;
    m_entity->generateLogicPath();
    d.codeType = m_entity->getCodeType();
    d.flags = m_entity->getFlags();
    d.height = m_entity->getHeight();
    d.moduleWidth = m_entity->getModuleWidth();
    d.margin = m_entity->getMargin();
    d.reverse = m_entity->getReverse();
    d.content = m_entity->getContent(0);
    d.dataRecordParam = m_entity->getDataRecordParam();
    d.enableDataSource = m_entity->getEnableDataSource();
    d.dataSourceList = dsEntityList();
    d.textParam = m_entity->getTextParam(0);
    d.pathTextParam = m_entity->getPathTextParam();
    d.textFillParam = m_entity->getTextFillParam();
    d.textPenNo = m_entity->getTextPenNo();
    d.textOffset = m_entity->getTextOffset();
    d.textMask = m_entity->getTextMask();
    return d;
}

SdkError BarCodeObject::setBarCodeParam(const DS_BarCode& param, std::optional<QPointF> point)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc || !m_entity)
        return kErrNotLoaded;
    auto copy = std::dynamic_pointer_cast<BarCodeEntity>(m_entity->clone(false));
    if (!copy)
        return kErrNotLoaded;
    applyBarCodeRecord(copy, param, point);
    // The code names its elements by key; the document keeps them only under the keys the code
    // names, so variable data switched on must name the record's elements.
    DataSourceEntityList sources;
    if (param.enableDataSource) {
        sources = param.dataSourceList;
        copy->changeDataSources(sources.getDsIdList());
    }
    const SdkError err = doc->editShape(ShapeList {m_entity}, copy, sources);
    setDsEntityList(doc->getDsEntityList(m_entity));
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
    notifyObjectList(nullptr);
    return err;
}

SdkError BarCodeObject::checkParam(const DS_BarCode& param, std::optional<std::wstring> content)
{
    auto scratch = std::make_shared<BarCodeEntity>(std::string());
    DS_BarCode record = param;
    record.enableDataSource = false;
    if (content)
        record.content = *content;
    applyBarCodeRecord(scratch, record);
    return scratch->generateLogicPath();
}

void BarCodeObject::applyBarCodeRecord(const std::shared_ptr<BarCodeEntity>& entity, const DS_BarCode& param,
                                       std::optional<QPointF> point)
{
    if (!entity)
        return;
    TextParam text = param.textParam;
    text.changeCharSpaceType(1);
    entity->changeCodeType(param.codeType);
    entity->changeHeight(param.height);
    entity->changeModuleWidth(param.moduleWidth);
    entity->changeReverse(param.reverse);
    entity->changeMargin(param.margin);
    entity->changeCheckDigit(param.flags.bit(BarCodeFlag::CheckDigit));
    entity->changeEnableText(param.flags.bit(BarCodeFlag::TextShown));
    entity->changeEnableTextMask(param.flags.bit(BarCodeFlag::TextMask));
    entity->changeEnableTextStandaloneFill(param.flags.bit(BarCodeFlag::TextStandaloneFill));
    entity->changeTextParam(text, 0);
    entity->changePathTextParam(param.pathTextParam);
    entity->changeTextFillParam(param.textFillParam);
    entity->changeTextPenNo(param.textPenNo);
    entity->changeTextOffset(param.textOffset);
    entity->changeTextMask(param.textMask);
    entity->changeContent(param.content, 0);
    entity->changeEnableDataSource(param.enableDataSource);
    entity->changeDataRecordParam(param.dataRecordParam);
    if (point)
        moveEntityTo(entity.get(), point->x(), point->y());
}
