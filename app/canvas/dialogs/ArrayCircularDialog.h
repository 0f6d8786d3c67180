#pragma once

#include "param/ShapeRecords.h"
#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class ArrayCircularDialog;
}

// The quick circular array: copies on a circle from a start angle, a fixed angle apart, in either
// direction. Each opening starts from a default record and clockwise; after acceptance the record
// is on only when the count is non-zero.
class ArrayCircularDialog : public CDialog {
    Q_OBJECT

public:
    explicit ArrayCircularDialog(QWidget* parent = nullptr);
    ~ArrayCircularDialog() override;

    ArrayParam getParam() const { return m_param; }

public slots:
    int exec() override;

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();
    void onNotifyLanguage();

private:
    std::unique_ptr<Ui::ArrayCircularDialog> ui;
    ArrayParam m_param;
};
