#pragma once

#include "CNumberEdit.h"

// A decimal-number field, three decimals until setRange says otherwise.
class CNumberDoubleEdit : public CNumberEdit<double> {
    Q_OBJECT
public:
    explicit CNumberDoubleEdit(QWidget* parent = nullptr);
};
