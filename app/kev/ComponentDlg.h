#pragma once

// The left-hand asset panel of component documents over the canvas; the document tabs slide it in and out.

#include "customUi/CWidget.h"

class ComponentDlg : public CWidget {
    Q_OBJECT

public:
    explicit ComponentDlg(QWidget* parent = nullptr);
    ~ComponentDlg() override;
};
