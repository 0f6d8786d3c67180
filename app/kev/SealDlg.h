#pragma once

// The left-hand asset panel of seals over the canvas; the document tabs slide it in and out.

#include "customUi/CWidget.h"

class SealDlg : public CWidget {
    Q_OBJECT

public:
    explicit SealDlg(QWidget* parent = nullptr);
    ~SealDlg() override;
};
