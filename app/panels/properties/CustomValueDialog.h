#pragma once

#include "widgets/controls/CDialog.h"

namespace Ui {
class CustomValueDialog;
}

// The small dialog in which one sign of a date or time element is edited: what the sign stands
// for on the left, the sign on the right. The caller sets the window title.
class CustomValueDialog : public CDialog {
    Q_OBJECT
public:
    explicit CustomValueDialog(QWidget* parent = nullptr);
    ~CustomValueDialog() override;

    void setTexts(const QString& key, const QString& sign);
    QString keyText() const;
    QString valueText() const;
    // which: bit 0 the key edit, bit 1 the sign edit.
    void setEditsReadOnly(int which, bool readOnly);

public slots:
    int exec() override;

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();

private:
    Ui::CustomValueDialog* ui;
};
