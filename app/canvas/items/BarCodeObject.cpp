/*
 * Carries bar code settings between an entity and a record. barCodeParam() reads the held code,
 * and applyBarCodeRecord() is the one writer, shared by the real edit and the trial on a scratch
 * code, so both treat a record alike.
 */
#include "BarCodeObject.h"

#include "shape/CodeEntities.h"

BarCodeObject::BarCodeObject(QGraphicsItem* parent)
    : CodeObject(parent, std::make_shared<BarCodeEntity>(newCodeName(kShapeBarcode), L"TEXT"))
{
}

BarCodeObject::~BarCodeObject() = default;

bool BarCodeObject::isOwnKind(const ShapeEntity& shape) const
{
    return dynamic_cast<const BarCodeEntity*>(&shape) != nullptr;
}

std::shared_ptr<BarCodeEntity> BarCodeObject::entity() const
{
    // The unchecked cast depends on isOwnKind() accepting bar codes only.
    return std::static_pointer_cast<BarCodeEntity>(code());
}

void BarCodeObject::setContent(const QString& content)
{
    // Reads the whole record and changes only its text, so the other settings go back as they
    // were.
    DS_BarCode param = barCodeParam();
    param.content = content.toStdWString();
    setBarCodeParam(param);
}

DS_BarCode BarCodeObject::barCodeParam() const
{
    DS_BarCode d;
    const std::shared_ptr<BarCodeEntity> code = entity();
    if (!code)
        return d;
    code->generateLogicPath();
    readCodeRecord(d);
    d.flags = code->getFlags();
    d.margin = code->getMargin();
    return d;
}

SdkError BarCodeObject::setBarCodeParam(const DS_BarCode& param, std::optional<QPointF> point)
{
    const std::shared_ptr<BarCodeEntity> copy = editableCopy<BarCodeEntity>();
    // The held code is left alone until commitCopy(); without a copy nothing is written.
    if (!copy)
        return kErrNotLoaded;
    applyBarCodeRecord(copy, param, point);
    return commitCopy(copy, param);
}

SdkError BarCodeObject::checkParam(const DS_BarCode& param, std::optional<std::wstring> content)
{
    return checkOnScratch<BarCodeEntity>(
        param, content, [](const auto& scratch, const DS_BarCode& record) { applyBarCodeRecord(scratch, record); });
}

void BarCodeObject::applyBarCodeRecord(const std::shared_ptr<BarCodeEntity>& entity, const DS_BarCode& param,
                                       std::optional<QPointF> point)
{
    if (!entity)
        return;
    entity->changeMargin(param.margin);
    // The record packs its switches into one flags value, while the entity takes them one by one:
    // a new switch needs its own line here to be written.
    entity->changeCheckDigit(param.flags.bit(BarCodeFlag::CheckDigit));
    entity->changeEnableText(param.flags.bit(BarCodeFlag::TextShown));
    entity->changeEnableTextMask(param.flags.bit(BarCodeFlag::TextMask));
    entity->changeEnableTextStandaloneFill(param.flags.bit(BarCodeFlag::TextStandaloneFill));
    applyCodeRecord(*entity, param, point);
}
