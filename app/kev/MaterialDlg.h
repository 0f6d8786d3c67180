#pragma once

// The left-hand asset panel of material pictures over the canvas; the document tabs slide it in and out.

#include "customUi/CWidget.h"

class MaterialDlg : public CWidget {
    Q_OBJECT

public:
    explicit MaterialDlg(QWidget* parent = nullptr);
    ~MaterialDlg() override;
};
