#pragma once

// Template training: shows a camera still through the vision module, lets the
// user draw the workpiece's outline box and an optional direction box on it,
// and has the module learn the template from both boxes (in picture pixels).

#include "widgets/controls/CDialog.h"

#include <QRect>

#include <memory>

namespace Ui {
class DialogTemplateMarkingWindow;
}

class DialogTemplateMarkingWindow : public CDialog {
    Q_OBJECT

public:
    explicit DialogTemplateMarkingWindow(QWidget* parent = nullptr);
    ~DialogTemplateMarkingWindow() override;

    // A box drawn on a label of labelSize over a picture of imageSize, in picture
    // pixels: each corner scaled and truncated, from the start corner to the end
    // corner as drawn (a box drawn backwards keeps its negative size).
    static QRect toPicture(const QPoint& start, const QPoint& end, const QSize& labelSize, const QSize& imageSize);

private slots:
    void on_pushButton_refresh_clicked();
    void on_pushButton_outline_clicked();
    void on_pushButton_direction_clicked();
    void on_pushButton_learn_clicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::DialogTemplateMarkingWindow> ui;
};
