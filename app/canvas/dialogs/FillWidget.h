#pragma once

#include "param/ShapeRecords.h"
#include "widgets/controls/CWidget.h"

#include <memory>

namespace Ui {
class FillWidget;
}

// One hatch layer of the fill dialog: whether the layer takes part, its pattern, the whole-object,
// cross, border and even-spread options, angle, line spacing, margin and offsets. The layer's
// other fields, and the pen (its control is hidden), pass through unchanged.
class FillWidget : public CWidget {
    Q_OBJECT

public:
    explicit FillWidget(QWidget* parent = nullptr);
    ~FillWidget() override;

    // setParam keeps the record; load shows it. commit takes the controls into the record, and
    // getParam returns the record.
    void setParam(FillLayerParam param);
    void load();
    void commit();
    FillLayerParam getParam() const { return m_param; }

    void retranslate() override;

public slots:
    void on_btn_angle0_clicked();
    void on_btn_angle45_clicked();
    void on_btn_angle90_clicked();
    void on_btn_angle135_clicked();
    void on_tool_type_currentIndexChanged(int index);
    void onNotifyLanguage();
    void on_check_average_stateChanged(int state);

protected:
    void changeEvent(QEvent* event) override;

private:
    void fillPatterns();
    // "Circular" has no angle and no offsets; even spreading has no offsets.
    void updateEnabling();

    std::unique_ptr<Ui::FillWidget> ui;
    FillLayerParam m_param;
};
