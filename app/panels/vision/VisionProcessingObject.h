#pragma once

// The vision batch-fill panel shown at the right edge of the document tabs while the marking
// panel asks for it: trains the workpiece template ("框选样本") and fills the plate, one lasting copy
// of the design on every located workpiece but the design's own ("立即填充").

#include "widgets/controls/CDialog.h"

class QLabel;
class QPushButton;

class VisionProcessingObject : public CDialog {
    Q_OBJECT

public:
    explicit VisionProcessingObject(QWidget* parent = nullptr);
    ~VisionProcessingObject() override;

    // Shows or hides the fill button (hidden in batch vision marking).
    void setOptionVisible(bool visible);
    bool isOptionVisible() const { return m_optionVisible; }

    void retranslate() override;

public slots:
    void on_btn_SelectMarkItem_clicked();
    void on_btn_AutoFull_clicked();
    void onNotifyLanguage() { retranslate(); }

private:
    bool m_optionVisible = false;
    QLabel* m_caption = nullptr;
    QLabel* m_tip = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_train = nullptr;
    QPushButton* m_fill = nullptr;
};
