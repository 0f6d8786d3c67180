#pragma once

// The base of the bar code and 2-D code objects. It holds the code entity, exchanges the record
// fields all codes share with it, and commits an edited copy of the code as one undo step; each
// kind adds the fields of its own record.

#include "ReadableObject.h"
#include "canvas/records/DS_Code.h"
#include "shape/ShapeEntity.h"
#include "utils/SdkError.h"

#include <QPointF>

#include <memory>
#include <optional>
#include <string>

class CodeEntity;

class CodeObject : public ReadableObject {
    Q_OBJECT

public:
    ~CodeObject() override;

    // Only codes of the object's kind are taken; inside a document scene the variable-data list is
    // read again.
    void sdk_setShape(std::shared_ptr<ShapeEntity> shape) override;
    std::shared_ptr<ShapeEntity> sdk_shape() const override;
    QString content() const override;

protected:
    // Holds `code` and takes its name.
    CodeObject(QGraphicsItem* parent, std::shared_ptr<CodeEntity> code);
    // The name of a new code of the kind.
    static std::string newCodeName(ShapeType kind);

    // Whether the shape is a code of this object's kind.
    virtual bool isOwnKind(const ShapeEntity& shape) const = 0;

    const std::shared_ptr<CodeEntity>& code() const { return m_code; }

    // The shared fields of the code into the record.
    void readCodeRecord(DS_Code& record) const;
    // The shared fields of the record into a code; with a point the code's anchor lands there.
    static void applyCodeRecord(CodeEntity& code, const DS_Code& record, std::optional<QPointF> point);

    // A copy of the code to edit and commit; null outside a document.
    template <class Entity> std::shared_ptr<Entity> editableCopy() const
    {
        return std::dynamic_pointer_cast<Entity>(editableShape());
    }
    // Lets the document replace the code with the edited copy, which holds `record`: one undo
    // step, whose result is returned. The record's elements go with it only when the record enables
    // variable data; the object's element list is then the document's.
    SdkError commitCopy(const std::shared_ptr<CodeEntity>& copy, const DS_Code& record);

    // The generation result of a scratch code with the record (its content replaced by `content`
    // when given, variable data off) written by `apply`; 0 when it can be made.
    template <class Entity, class Record, class Apply>
    static SdkError checkOnScratch(Record record, const std::optional<std::wstring>& content, Apply apply)
    {
        auto scratch = std::make_shared<Entity>(std::string());
        record.enableDataSource = false;
        if (content)
            record.content = *content;
        apply(scratch, record);
        return scratch->generateLogicPath();
    }

private:
    std::shared_ptr<ShapeEntity> editableShape() const;

    std::shared_ptr<CodeEntity> m_code;
};
