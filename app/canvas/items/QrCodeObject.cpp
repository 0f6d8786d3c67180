/*
 * Exchanges the settings of a two-dimensional code entity with a record. Reading fills the fields
 * shared by the code objects first and then those of this kind. Writing goes through
 * applyQrCodeRecord both for a real change, made on an editable copy that is then committed, and
 * for a check, made on a scratch entity. A new setting therefore has to be added to the reader and
 * to that one writer.
 */
#include "QrCodeObject.h"

#include "shape/CodeEntities.h"

QrCodeObject::QrCodeObject(QGraphicsItem* parent)
    : CodeObject(parent, std::make_shared<QRcodeEntity>(newCodeName(kShapeQRcode), L"TEXT"))
{
}

QrCodeObject::~QrCodeObject() = default;

bool QrCodeObject::isOwnKind(const ShapeEntity& shape) const
{
    return dynamic_cast<const QRcodeEntity*>(&shape) != nullptr;
}

std::shared_ptr<QRcodeEntity> QrCodeObject::entity() const
{
    // The cast is not checked at run time, so code() must hold a QRcodeEntity, as the constructor
    // provides; isOwnKind is the test for that type.
    return std::static_pointer_cast<QRcodeEntity>(code());
}

void QrCodeObject::setContent(const QString& content)
{
    // Starts from the full current record, so that changing the content leaves the other settings
    // as they were.
    DS_QrCode param = qrCodeParam();
    param.content = content.toStdWString();
    setQrCodeParam(param);
}

DS_QrCode QrCodeObject::qrCodeParam() const
{
    DS_QrCode d;
    const std::shared_ptr<QRcodeEntity> code = entity();
    if (!code)
        return d;
    readCodeRecord(d);
    d.mode = code->getMode();
    d.ratio = code->getRatio();
    d.deleteInnerBlock = code->getDeleteInnerBlock();
    d.accelerateDistance = code->getAccelerateDistence();
    d.moduleFixDirection = code->getModuleFixDirection();
    d.dualDirection = code->getDualDirection();
    d.multiplierX = code->getMultiplierX();
    d.multiplierY = code->getMultiplierY();
    d.flags = code->getFlags();
    d.gs1 = code->isGS1();
    d.gsSeparator = code->isGSSepar();
    d.gsBrackets = code->isGSBrackets();
    d.codePage = code->getCodePage();
    d.matrixSize = code->getMatrixSize();
    d.eccLevel = code->getEccLevel();
    d.rows = code->getRows();
    d.dataMask = code->getDataMask();
    return d;
}

SdkError QrCodeObject::setQrCodeParam(const DS_QrCode& param, std::optional<QPointF> point)
{
    const std::shared_ptr<QRcodeEntity> copy = editableCopy<QRcodeEntity>();
    if (!copy)
        return kErrNotLoaded;
    applyQrCodeRecord(copy, param, point);
    return commitCopy(copy, param);
}

SdkError QrCodeObject::checkParam(const DS_QrCode& param, std::optional<std::wstring> content)
{
    // The lambda passes no point, since the check is about the settings and not the place.
    return checkOnScratch<QRcodeEntity>(
        param, content, [](const auto& scratch, const DS_QrCode& record) { applyQrCodeRecord(scratch, record); });
}

void QrCodeObject::applyQrCodeRecord(const std::shared_ptr<QRcodeEntity>& entity, const DS_QrCode& param,
                                     std::optional<QPointF> point)
{
    if (!entity)
        return;
    // The caller's record is const, so normalising works on a local copy, and the entity is
    // written from that copy throughout.
    DS_QrCode d = param;
    d.normalizeGs1();
    entity->changeMode(d.mode);
    entity->changeAccelerateDistence(d.accelerateDistance);
    entity->changeRatio(d.ratio);
    entity->changeDeleteInnerBlock(d.deleteInnerBlock);
    entity->changeMultiplierX(d.multiplierX);
    entity->changeMultiplierY(d.multiplierY);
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
    // The reader takes the flags as a whole, but they are written one by one through these three
    // setters.
    entity->changeEnableText(d.flags.bit(QRcodeFlag::TextShown));
    entity->changeEnableTextMask(d.flags.bit(QRcodeFlag::TextMask));
    entity->changeEnableTextStandaloneFill(d.flags.bit(QRcodeFlag::TextStandaloneFill));
    applyCodeRecord(*entity, d, point);
}
