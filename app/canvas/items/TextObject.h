#pragma once

// The canvas object of a text. It exchanges the whole text record with the text property page,
// the font box and the text tool; every change reaches the document as one undo step.

#include "ReadableObject.h"
#include "canvas/records/DS_Text.h"

#include <QPointF>

#include <memory>
#include <optional>

class TextEntity;

class TextObject : public ReadableObject {
    Q_OBJECT

public:
    static constexpr int Type = QGraphicsItem::UserType + 7;

    // Holds a new text "TEXT" named after its kind until a tool or the document gives it one.
    explicit TextObject(QGraphicsItem* parent = nullptr);
    ~TextObject() override;

    // Only texts are taken; inside a document scene the variable-data list is read again.
    void sdk_setShape(std::shared_ptr<ShapeEntity> shape) override;
    std::shared_ptr<ShapeEntity> sdk_shape() const override;
    void setContent(const QString& content) override;
    QString content() const override;
    int type() const override { return Type; }

    DS_Text textParam() const;
    // Writes the record into a copy of the text and lets the document replace the text with it,
    // the record's variable data with it: one undo step; the object's element list is then the
    // document's. With a point the text's anchor lands there. With fillOff the copy's three fill
    // layers are switched off in the same step (a single-line font cannot be filled), so one Undo
    // brings fill and font back together. Nothing happens outside a document.
    void setTextParam(const DS_Text& param, std::optional<QPointF> point = std::nullopt, bool fillOff = false);

    // Writes a record into a text outside the document; with a point its anchor lands there.
    static void applyTextRecord(const std::shared_ptr<TextEntity>& entity, const DS_Text& param,
                                std::optional<QPointF> point = std::nullopt);

private:
    std::shared_ptr<TextEntity> m_entity;
};
