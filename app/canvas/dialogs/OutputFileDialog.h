#pragma once

#include "param/ShapeRecords.h"
#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class OutputFileDialog;
}

// Edits where and how a text, bar code or 2-D code writes what it marks to a text file. It only
// edits the record; the property page stores it into the shape. The file itself is never opened
// here.
class OutputFileDialog : public CDialog {
    Q_OBJECT

public:
    explicit OutputFileDialog(QWidget* parent = nullptr);
    ~OutputFileDialog() override;

    void setParam(DataRecordParam param);
    DataRecordParam getParam() const { return m_param; }
    DataRecordParam param() const { return getParam(); }

public slots:
    int exec() override;

private slots:
    void on_btn_filePath_clicked();
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();

private:
    void load();

    std::unique_ptr<Ui::OutputFileDialog> ui;
    DataRecordParam m_param;
};
