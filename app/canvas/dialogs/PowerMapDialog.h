#pragma once

// Edits the grey-level power map of a bitmap: the laser power, in percent, for each grey level
// 0..255, next to the bitmap itself, as a curve and as a table of one row per grey level, with two
// straight ramps (a new power at grey 0 or at grey 255). Confirm takes the table, Cancel leaves the
// map as it was given. Not the 11-point laser power map of the device pages (PowerMapDlg).

#include "param/ShapeRecords.h"
#include "widgets/controls/CDialog.h"

#include <QImage>

class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsView;
class QPushButton;
class QTableWidget;
class CLineChart;

class PowerMapDialog : public CDialog {
    Q_OBJECT

public:
    explicit PowerMapDialog(QWidget* parent = nullptr);
    ~PowerMapDialog() override;

    void setImage(const QImage& image);
    void setPowerMap(PointPowerMap map);
    PointPowerMap powerMap() const { return m_map; }

    QTableWidget* table() const { return m_table; }

public slots:
    int exec() override;
    void on_table_changed();
    void on_btn_min_clicked();
    void on_btn_max_clicked();
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();

private:
    void readTable();
    void refresh();
    void fitImage();
    // Asks for a power; false when the user cancels. Text that is no number counts as 0.
    bool askPower(const QString& prompt, double* value);

    PointPowerMap m_map;
    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
    QGraphicsPixmapItem* m_item = nullptr;
    QTableWidget* m_table = nullptr;
    CLineChart* m_chart = nullptr;
    QPushButton* m_min = nullptr;
    QPushButton* m_max = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
