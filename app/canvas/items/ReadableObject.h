#pragma once

// The base of the objects whose content can come from variable data: texts, bar codes and 2-D
// codes. It keeps the variable-data elements the object edits, and a double click on a content
// that comes from no variable data opens the text content dialog on it.

#include "DrawObject.h"
#include "dataSource/DataSourceEntityList.h"

#include <QString>

class ReadableObject : public DrawObject {
    Q_OBJECT

public:
    explicit ReadableObject(QGraphicsItem* parent = nullptr);
    ~ReadableObject() override;

    // The content string of the entity.
    virtual void setContent(const QString& content) = 0;
    virtual QString content() const = 0;
    void setContentText(const QString& text) { setContent(text); }
    QString contentText() const { return content(); }

    const DataSourceEntityList& dsEntityList() const { return m_dsEntityList; }
    void setDsEntityList(const DataSourceEntityList& list) { m_dsEntityList = list; }

protected:
    // Ignored entirely while the entity takes its content from variable data; otherwise the text
    // content dialog edits the content (one undo step on OK), then the item's default handling.
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    DataSourceEntityList m_dsEntityList;
};
