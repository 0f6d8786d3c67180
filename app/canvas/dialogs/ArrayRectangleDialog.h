#pragma once

#include "param/ShapeRecords.h"
#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class ArrayRectangleDialog;
}

// The quick rectangular array: columns and rows with their distances and whether the distance
// runs between centres or between the copies. Each opening starts from a default record; after
// acceptance the record is on only when both counts are non-zero.
class ArrayRectangleDialog : public CDialog {
    Q_OBJECT

public:
    explicit ArrayRectangleDialog(QWidget* parent = nullptr);
    ~ArrayRectangleDialog() override;

    ArrayParam getParam() const { return m_param; }

public slots:
    int exec() override;

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();
    void onNotifyLanguage();

private:
    std::unique_ptr<Ui::ArrayRectangleDialog> ui;
    ArrayParam m_param;
};
