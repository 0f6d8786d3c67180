#pragma once

#include "canvas/records/DS_Text.h"
#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class TextPropertyDialog;
}

// The text properties dialog over a copy of a text's record. Apply sends the record at once
// (signal_apply); after an accepted run the caller takes getParam. In this form it carries the
// record through unchanged and says that its settings are not offered yet.
class TextPropertyDialog : public CDialog {
    Q_OBJECT

public:
    explicit TextPropertyDialog(QWidget* parent = nullptr);
    ~TextPropertyDialog() override;

    void setParam(DS_Text param);
    DS_Text getParam() const { return m_param; }

public slots:
    int exec() override;

signals:
    void signal_apply(DS_Text param);

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();
    void on_btn_apply_clicked();

private:
    std::unique_ptr<Ui::TextPropertyDialog> ui;
    DS_Text m_param;
};
