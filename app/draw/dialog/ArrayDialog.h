#pragma once

#include "customUi/CDialog.h"
#include "param/ShapeRecords.h"

#include <memory>

namespace Ui {
class ArrayDialog;
}

// The array dialog: whether the array is on ("group_enable"), the serial-number lock and the
// internal-array flag of one array record; the record's other fields pass through unchanged.
class ArrayDialog : public CDialog {
    Q_OBJECT

public:
    explicit ArrayDialog(QWidget* parent = nullptr);
    ~ArrayDialog() override;

    // Hides the box "check_disableSerialModify" (callers whose copies have no serial numbers).
    void setSerialLockHidden(bool hidden);
    void setParam(const ArrayParam& param);
    // The record as confirmed (the loaded one until the dialog was accepted).
    ArrayParam getParam() const { return m_param; }
    // The state of "check_InnerArray" when the dialog was accepted.
    bool isInnerArray() const { return m_inner; }

public slots:
    int exec() override;

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();

private:
    std::unique_ptr<Ui::ArrayDialog> ui;
    ArrayParam m_param;
    bool m_inner = false;
};
