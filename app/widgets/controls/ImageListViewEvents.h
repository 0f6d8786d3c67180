#pragma once

// Event filter for widgets that pictures of an ImageListView may be dragged onto: accepts drags
// that carry the list's picture records.

#include "ImageListView.h"

#include <QObject>

class ImageListViewEvents : public QObject {
    Q_OBJECT
public:
    explicit ImageListViewEvents(QObject* parent = nullptr);

signals:
    void imageDropped(ImageListView::Image& img, QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
