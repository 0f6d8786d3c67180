#pragma once

// The vision batch-fill panel shown at the right edge of the document tabs while the marking
// panel asks for it.

#include "widgets/controls/CDialog.h"

class VisionProcessingObject : public CDialog {
    Q_OBJECT

public:
    explicit VisionProcessingObject(QWidget* parent = nullptr);
    ~VisionProcessingObject() override;

    // Shows or hides the panel's option row.
    void setOptionVisible(bool visible);
    bool isOptionVisible() const { return m_optionVisible; }

private:
    bool m_optionVisible = false;
};
