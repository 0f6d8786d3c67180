#pragma once

// The canvas object of a two-dimensional code (QR, Data Matrix and the other matrix codes). It
// exchanges the 2-D code record with the property page, its dialog and the 2-D code tool, checks a
// record on a scratch code before they apply it, and commits a record as one undo step.

#include "CodeObject.h"
#include "canvas/records/DS_QrCode.h"

class QRcodeEntity;

class QrCodeObject : public CodeObject {
    Q_OBJECT

public:
    static constexpr int Type = QGraphicsItem::UserType + 9;

    // Holds a new QR code "TEXT" named after its kind until a tool or the document gives it one.
    explicit QrCodeObject(QGraphicsItem* parent = nullptr);
    ~QrCodeObject() override;

    void setContent(const QString& content) override;
    int type() const override { return Type; }

    DS_QrCode qrCodeParam() const;
    // Writes the (normalised) record into a copy of the code and lets the document replace the
    // code with it: one undo step, whose result is returned. The record's elements go with it only
    // when the record enables variable data; the object's element list is then the document's.
    // With a point the code's anchor lands there. Outside a document nothing happens and the result
    // is kErrNotLoaded.
    SdkError setQrCodeParam(const DS_QrCode& param, std::optional<QPointF> point = std::nullopt);

    // Whether the record (with `content` in place of its own, when given) makes a code: the
    // generation result of a scratch code, 0 when it can be made. Touches no object or document.
    static SdkError checkParam(const DS_QrCode& param, std::optional<std::wstring> content = std::nullopt);
    // Writes a record into a code outside the document; with a point its anchor lands there.
    static void applyQrCodeRecord(const std::shared_ptr<QRcodeEntity>& entity, const DS_QrCode& param,
                                  std::optional<QPointF> point = std::nullopt);

protected:
    bool isOwnKind(const ShapeEntity& shape) const override;

private:
    std::shared_ptr<QRcodeEntity> entity() const;
};
