#pragma once

// Edits the grey-level power map of a bitmap: the laser power, in percent, for each grey level
// 0..255, next to the bitmap itself. The table holds one row per grey level; Confirm takes the
// table, Cancel leaves the map as it was given.

#include "param/ShapeRecords.h"
#include "widgets/controls/CDialog.h"

#include <QImage>

class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsView;
class QPushButton;
class QTableWidget;

class PowerMapDialog : public CDialog {
    Q_OBJECT

public:
    explicit PowerMapDialog(QWidget* parent = nullptr);
    ~PowerMapDialog() override;

    void setImage(const QImage& image);
    void setPowerMap(PointPowerMap map);
    PointPowerMap powerMap() const { return m_map; }

    QTableWidget* table() const { return m_table; }

private:
    void readTable();
    void refresh();
    void fitImage();

    PointPowerMap m_map;
    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
    QGraphicsPixmapItem* m_item = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
