#include "QrCodeObject.h"

#include "EntityPlacement.h"
#include "core/translations/Translate.h"
#include "shape/CodeEntities.h"
#include "shape/Entities.h"
#include "zurDI/ZurDoc.h"

QrCodeObject::QrCodeObject(QGraphicsItem* parent)
    : ReadableObject(parent)
{
    const QString name = Translate::shapeTypeName(kShapeQRcode);
    m_entity = std::make_shared<QRcodeEntity>(name.toStdString(), L"TEXT");
    setObjectName(name);
}

QrCodeObject::~QrCodeObject() = default;

void QrCodeObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    auto code = std::dynamic_pointer_cast<QRcodeEntity>(shape);
    if (!code)
        return;
    m_entity = std::move(code);
    if (const std::shared_ptr<ZurDoc> doc = document())
        setDsEntityList(doc->getDsEntityList(m_entity));
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> QrCodeObject::sdk_shape() const
{
    return m_entity;
}

QString QrCodeObject::content() const
{
    return m_entity ? QString::fromStdWString(m_entity->getContent(0)) : QString();
}

void QrCodeObject::setContent(const QString& content)
{
    DS_QrCode param = qrCodeParam();
    param.content = content.toStdWString();
    setQrCodeParam(param);
}

DS_QrCode QrCodeObject::qrCodeParam() const
{
    DS_QrCode d;
    if (!m_entity)
        return d;
    d.codeType = m_entity->getCodeType();
    d.mode = m_entity->getMode();
    d.height = m_entity->getHeight();
    d.moduleWidth = m_entity->getModuleWidth();
    d.ratio = m_entity->getRatio();
    d.deleteInnerBlock = m_entity->getDeleteInnerBlock();
    d.accelerateDistance = m_entity->getAccelerateDistence();
    d.reverse = m_entity->getReverse();
    d.moduleFixDirection = m_entity->getModuleFixDirection();
    d.dualDirection = m_entity->getDualDirection();
    d.multiplierX = m_entity->getMultiplierX();
    d.multiplierY = m_entity->getMultiplierY();
    d.flags = m_entity->getFlags();
    d.gs1 = m_entity->isGS1();
    d.gsSeparator = m_entity->isGSSepar();
    d.gsBrackets = m_entity->isGSBrackets();
    d.codePage = m_entity->getCodePage();
    d.matrixSize = m_entity->getMatrixSize();
    d.eccLevel = m_entity->getEccLevel();
    d.rows = m_entity->getRows();
    d.dataMask = m_entity->getDataMask();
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

void QrCodeObject::setQrCodeParam(const DS_QrCode& param, std::optional<QPointF> point)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc || !m_entity)
        return;
    auto copy = std::dynamic_pointer_cast<QRcodeEntity>(m_entity->clone(false));
    if (!copy)
        return;
    applyQrCodeRecord(copy, param, point);
    // The code names its elements by key; the document keeps them only under the keys the code
    // names, so variable data switched on must name the record's elements.
    DataSourceEntityList sources;
    if (param.enableDataSource) {
        sources = param.dataSourceList;
        copy->changeDataSources(sources.getDsIdList());
    }
    doc->editShape(ShapeList {m_entity}, copy, sources);
    setDsEntityList(doc->getDsEntityList(m_entity));
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
    notifyObjectList(nullptr);
}

SdkError QrCodeObject::checkParam(const DS_QrCode& param, std::optional<std::wstring> content)
{
    auto scratch = std::make_shared<QRcodeEntity>(std::string());
    DS_QrCode record = param;
    record.enableDataSource = false;
    if (content)
        record.content = *content;
    applyQrCodeRecord(scratch, record);
    return scratch->generateLogicPath();
}

void QrCodeObject::applyQrCodeRecord(const std::shared_ptr<QRcodeEntity>& entity, const DS_QrCode& param,
                                     std::optional<QPointF> point)
{
    if (!entity)
        return;
    DS_QrCode d = param;
    d.normalizeGs1();
    d.textParam.changeCharSpaceType(1);
    entity->changeModuleWidth(d.moduleWidth);
    entity->changeCodeType(d.codeType);
    entity->changeMode(d.mode);
    entity->changeHeight(d.height);
    entity->changeAccelerateDistence(d.accelerateDistance);
    entity->changeRatio(d.ratio);
    entity->changeDeleteInnerBlock(d.deleteInnerBlock);
    entity->changeMultiplierX(d.multiplierX);
    entity->changeMultiplierY(d.multiplierY);
    entity->changeReverse(d.reverse);
    entity->changeModuleFixDirection(d.moduleFixDirection);
    entity->changeDualDirection(d.dualDirection);
    entity->setGS1(d.gs1);
    entity->setGSSepar(d.gsSeparator);
    entity->setGSBrackets(d.gsBrackets);
    entity->changeCodePage(d.codePage);
    entity->changeMatrixSize(d.matrixSize);
    entity->changeRows(d.rows);
    entity->changeEccLevel(d.eccLevel);
    entity->changeDataMask(d.dataMask);
    entity->changeEnableText(d.flags.bit(QRcodeFlag::TextShown));
    entity->changeEnableTextMask(d.flags.bit(QRcodeFlag::TextMask));
    entity->changeEnableTextStandaloneFill(d.flags.bit(QRcodeFlag::TextStandaloneFill));
    entity->changeTextParam(d.textParam, 0);
    entity->changePathTextParam(d.pathTextParam);
    entity->changeTextFillParam(d.textFillParam);
    entity->changeTextPenNo(d.textPenNo);
    entity->changeTextOffset(d.textOffset);
    entity->changeTextMask(d.textMask);
    entity->changeContent(d.content, 0);
    entity->changeEnableDataSource(d.enableDataSource);
    entity->changeDataRecordParam(d.dataRecordParam);
    if (point)
        moveEntityTo(entity.get(), point->x(), point->y());
}
