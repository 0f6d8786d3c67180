#pragma once

// The canvas object of a one-dimensional bar code. It exchanges the bar code record with the
// property page and the bar code tool, checks a record on a scratch code before a page applies it,
// and commits a record as one undo step.

#include "CodeObject.h"
#include "canvas/records/DS_BarCode.h"

class BarCodeEntity;

class BarCodeObject : public CodeObject {
    Q_OBJECT

public:
    static constexpr int Type = QGraphicsItem::UserType + 8;

    // Holds a new bar code "TEXT" named after its kind until a tool or the document gives it one.
    explicit BarCodeObject(QGraphicsItem* parent = nullptr);
    ~BarCodeObject() override;

    void setContent(const QString& content) override;
    int type() const override { return Type; }

    DS_BarCode barCodeParam() const;
    // Writes the record into a copy of the code and lets the document replace the code with it:
    // one undo step, whose result is returned. The record's elements go with it only when the
    // record enables variable data; the object's element list is then the document's. With a point
    // the code's anchor lands there. Outside a document nothing happens and the result is
    // kErrNotLoaded.
    SdkError setBarCodeParam(const DS_BarCode& param, std::optional<QPointF> point = std::nullopt);

    // Whether the record (with `content` in place of its own, when given) makes a code: the
    // generation result of a scratch code, 0 when it can be made. Touches no object or document.
    static SdkError checkParam(const DS_BarCode& param, std::optional<std::wstring> content = std::nullopt);
    // Writes a record into a code outside the document; with a point its anchor lands there.
    static void applyBarCodeRecord(const std::shared_ptr<BarCodeEntity>& entity, const DS_BarCode& param,
                                   std::optional<QPointF> point = std::nullopt);

protected:
    bool isOwnKind(const ShapeEntity& shape) const override;

private:
    std::shared_ptr<BarCodeEntity> entity() const;
};
