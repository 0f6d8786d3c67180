#pragma once

#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class ConvertDotlineDialog;
}

// Asks for the two lengths of a dashed line: each drawn piece ("edit_line", at least 0.01 mm)
// and the gap between pieces ("edit_space").
class ConvertDotlineDialog : public CDialog {
    Q_OBJECT

public:
    explicit ConvertDotlineDialog(QWidget* parent = nullptr);
    ~ConvertDotlineDialog() override;

    // Values outside the fields' ranges are brought into them.
    void setLengths(float lineLength, float space);
    void setValues(float lineLength, float space) { setLengths(lineLength, space); }
    float lineLength() const;
    float spaceLength() const;
    float space() const { return spaceLength(); }

public slots:
    int exec() override;

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();

private:
    std::unique_ptr<Ui::ConvertDotlineDialog> ui;
};
