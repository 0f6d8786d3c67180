#pragma once

#include "param/ShapeRecords.h"
#include "widgets/controls/CDialog.h"

#include <array>
#include <memory>

class FillWidget;
class QRadioButton;

namespace Ui {
class FillDialog;
}

// The record the fill dialog edits: a fill followed by whether the objects are filled each on
// its own (true) or as one. A new record has both contour flags off.
struct FillDialogParam : FillParam {
    FillDialogParam();
    FillDialogParam(const FillParam& fill, bool keep = true);

    bool keepObj = true;
};

// The fill dialog: three hatch layers (pages switched by the buttons "1", "2", "3"), the two
// contour flags and "Keep objects independent". It only edits the record; its caller loads it
// (setParam), runs it and reads the record back after acceptance (getParam).
class FillDialog : public CDialog {
    Q_OBJECT

public:
    // The last "Keep objects independent" choice confirmed in any fill dialog of this run; the
    // dialog shows it and the top toolbar's quick fill reads it.
    static bool keepObj;
    static bool& keepObjectsIndependent() { return keepObj; }

    explicit FillDialog(QWidget* parent = nullptr);
    ~FillDialog() override;

    void setParam(const FillDialogParam& param);
    // The record as confirmed (the loaded one until the dialog was accepted).
    FillDialogParam getParam() const { return m_param; }

public slots:
    int exec() override;

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();

private:
    void showLayer(int layer);
    // Shows the layer named by the clicked button's "Layer" property.
    void on_layer_clicked();

    std::unique_ptr<Ui::FillDialog> ui;
    std::array<FillWidget*, 3> m_pages {};
    std::array<QRadioButton*, 3> m_layerButtons {};
    FillDialogParam m_param;
};
