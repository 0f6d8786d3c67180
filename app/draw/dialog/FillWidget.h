#pragma once

#include "customUi/CWidget.h"
#include "param/ShapeRecords.h"

#include <memory>

namespace Ui {
class FillWidget;
}

// One hatch layer of the fill dialog: whether the layer takes part, its pattern, whole-object
// calculation, angle and line spacing. The layer's other fields pass through unchanged.
class FillWidget : public CWidget {
    Q_OBJECT

public:
    explicit FillWidget(QWidget* parent = nullptr);
    ~FillWidget() override;

    void setParam(const FillLayerParam& param);
    // The layer as the controls show it.
    FillLayerParam getParam() const;

    void retranslate() override;

private:
    void fillPatterns();

    std::unique_ptr<Ui::FillWidget> ui;
    FillLayerParam m_param;
};
