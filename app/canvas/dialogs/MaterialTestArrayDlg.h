#pragma once

#include "canvas/records/MaterialTestParam.h"
#include "widgets/controls/CDialog.h"

#include <QSize>

#include <memory>

namespace Ui {
class MaterialTestArrayDlg;
}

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
