#pragma once

// The vision accessories: which camera the camera manager opens, the camera light's level and the
// fan. The settings live in device parameter set 0; the light level also goes to the device at
// once, and stays there when the dialog is cancelled.

#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class DialogVisionParam;
}

class DialogVisionParam : public CDialog {
    Q_OBJECT

public:
    explicit DialogVisionParam(QWidget* parent = nullptr);
    ~DialogVisionParam() override;

    // Switches the light on, stores the level (0..100) in device set 0 and, with a usable device,
    // sends the executor its light value (lightValue).
    static void applyLightLevel(int level);
    // The executor's light value of a level: 1 at 0, 676 at 100.
    static float lightValue(int level);

    // The device outputs of the light and the fan.
    static constexpr int kLightOutput = 3;
    static constexpr int kFanOutput = 11;

private slots:
    void on_btn_yes_clicked();
    void on_btn_no_clicked();
    void on_lighting_edit_editingFinished();

protected:
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Ui::DialogVisionParam> ui;
    int m_openingCamera = 0;
    bool m_noCamera = false; // the list holds only the note that none is found
};
