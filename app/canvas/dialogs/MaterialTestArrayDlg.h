#pragma once

#include "widgets/controls/CDialog.h"

#include <QSize>

#include <cstdint>
#include <memory>

namespace Ui {
class MaterialTestArrayDlg;
}

// The settings of a material test grid, in the order the document scene reads them: the light
// source, whether the coordinate texts are filled, the column (speed) and row (power) ranges and
// the two counts.
struct MaterialTestParam {
    bool redLight = true;
    bool fillTexts = true;
    int32_t colMax = 5;
    int32_t colMin = 5;
    int32_t rowMax = 5;
    int32_t rowMin = 5;
    int32_t colCount = 5;
    int32_t rowCount = 5;
};

// Asks for the parameters of a material test grid: a speed range over the columns, a power range
// over the rows, their counts, the spacing of the copies and the light source. OK refuses a
// maximum below its minimum.
class MaterialTestArrayDlg : public CDialog {
    Q_OBJECT

public:
    explicit MaterialTestArrayDlg(QWidget* parent = nullptr);
    ~MaterialTestArrayDlg() override;

    MaterialTestParam settings() const { return m_param; }
    // Width: the row spacing, height: the column spacing, in mm.
    QSize spacing() const;
    // The index of "comboBox_ShapeType" (the selected shape, 2, unless changed).
    int shapeType() const;

public slots:
    int exec() override;
    void onNotifyLanguage();

private slots:
    void on_pushButton_Ok_clicked();
    void on_pushButton_Cancel_clicked();

private:
    std::unique_ptr<Ui::MaterialTestArrayDlg> ui;
    MaterialTestParam m_param;
};
