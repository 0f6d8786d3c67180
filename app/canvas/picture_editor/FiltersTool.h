#pragma once

// The filter page: eight versions of the picture as thumbnails in a list; picking a row makes
// that version the picture.

#include "IDrawTool.h"

#include <QImage>
#include <QMetaObject>
#include <QVector>

#include <memory>

class QListWidget;
class QString;

class FiltersTool : public IDrawTool {
public:
    ~FiltersTool() override;

    void activate(QGraphicsScene* scene, MyQGraphicsView* view, const QImage& picture) override;
    void resetImage(const QImage& picture) override;
    void mousePress(QPoint, QPoint, Qt::MouseButtons) override { }
    void mouseMove(QPoint, QPoint, Qt::MouseButtons) override { }
    void mouseRelease(QPoint, QPoint, Qt::MouseButtons) override { }
    QImage resultImage() override { return m_picture; }
    void apply() override { }

    // Computes the versions of the picture given to activate and lists them, letting events run
    // between two versions (the work stops when the tool, the list or a newer fill goes first).
    void fillList(QListWidget* list);
    const QVector<QImage>& previews() const { return m_previews; }

private:
    QGraphicsScene* m_scene = nullptr;
    MyQGraphicsView* m_view = nullptr;
    QImage m_picture;
    QImage m_source; // the picture the versions are made of
    QVector<QImage> m_previews;
    QMetaObject::Connection m_pick;
    int m_fillGeneration = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Appends one row: the preview as an 80 x 60 thumbnail over the row's text.
void addPreviewItem(QListWidget* list, const QImage& preview, const QString& text);
