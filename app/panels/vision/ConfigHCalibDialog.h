#pragma once

// The camera height calibration: from the lowest Z position the Z axis steps upward every 2 mm
// over the whole Z range and at each height the camera takes a still of the preview light's spot
// that the vision module measures; once all heights are taken the module fits how the spot
// follows the height. A failed height is taken again, automatically (up to three times, after a
// five-second countdown) once the sequence runs, else when the user asks. Nothing in the program
// opens this window yet.

#include <QDialog>
#include <QImage>

namespace Ui {
class ConfigHCalibDialog;
}

class ConfigHCalibDialog : public QDialog {
    Q_OBJECT

public:
    explicit ConfigHCalibDialog(QWidget* parent = nullptr);
    ~ConfigHCalibDialog() override;

    // The index of the height being taken and the number of heights.
    int position() const { return m_position; }
    int positions() const { return m_positions; }

public slots:
    void on_pushButton_calib_start_clicked();
    void on_pushButton_calib_continue_clicked();
    void on_pushButton_calib_retry_clicked();
    // A live picture, shown while no still is.
    void updateImage(const QImage& preview);

private:
    // Takes the still of the current height once the axis has settled, then evaluates.
    void capture();
    // The module's verdict on the height's still.
    bool takeStill();
    void evaluate(bool result);
    void retryWithMode(bool autoContinue);
    // "%1 秒后将自动重试" counted down from 5; its OK button works only at 0, when it closes itself.
    void countdown();
    void box(const QString& text);

    Ui::ConfigHCalibDialog* ui = nullptr;
    QWidget* m_viewfinder = nullptr;
    bool m_previewing = true;
    bool m_autoRetry = false;
    bool m_autoContinue = false;
    int m_retryCount = 0;
    int m_position = 0;
    int m_positions = 0;
    float m_step = 2.0f; // mm between heights
};
