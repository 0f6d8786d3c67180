#pragma once

// The object that stands for a selection of two or more objects: it has no entity and paints
// nothing; its frame handles sit on the united rectangle of its members. It passes scaling,
// rotation and moving on to the members, runs their drag previews at once and commits them as one
// undo step.

#include "InteractiveObject.h"

#include <memory>

class SelectionBoxObjcet : public InteractiveObject {
    Q_OBJECT

public:
    static constexpr int Type = QGraphicsItem::UserType + 100;

    explicit SelectionBoxObjcet(QGraphicsItem* parent = nullptr);
    ~SelectionBoxObjcet() override;

    // Stores the rectangle and the members and rebuilds (an empty rectangle hides the handles).
    // Members equal to the kept ones are not copied again (a move of a large selection).
    void setup(const QRectF& rect, const ObjectList& members);
    // The same with a members list shared with its maker, who changes it no more (a large
    // selection is not copied).
    void setup(const QRectF& rect, std::shared_ptr<const ObjectList> members);
    QRectF rect() const { return m_rect; }
    ObjectList members() const { return *m_members; }

    void scale(const QPointF& centre, float sx, float sy) override;
    void rotate(const QPointF& centre, float degrees) override;
    void translate(const QPointF& from, const QPointF& to) override;
    void rebuildPathCache() override;
    int beginPreview() override;
    int commitGroupPreview() override;
    int endPreview() override;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override { return Type; }

private:
    // The host when it edits a document, else null.
    ItemHost* documentHost() const;

    QRectF m_rect;
    std::shared_ptr<const ObjectList> m_members = std::make_shared<const ObjectList>();
};
