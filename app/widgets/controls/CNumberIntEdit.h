#pragma once

#include "CNumberEdit.h"

// A whole-number field: the range and the shown value never carry decimals.
class CNumberIntEdit : public CNumberEdit<int> {
    Q_OBJECT
public:
    explicit CNumberIntEdit(QWidget* parent = nullptr);

    // The decimals given are ignored: always 0.
    void setRange(int min, int max, int decimals = 0) override;
};
