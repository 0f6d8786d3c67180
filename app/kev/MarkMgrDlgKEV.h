#pragma once

// The marking panel of the main window's right-hand panel (mark, red-light preview, focus).

#include <QWidget>

class MarkMgrDlgKEV : public QWidget {
    Q_OBJECT

public:
    explicit MarkMgrDlgKEV(QWidget* parent = nullptr);
    ~MarkMgrDlgKEV() override;

    // Copies the marking control record of device parameter set 0 into the panel.
    void loadCtrlData();
    void setRedLightOutline(int value);
    // Re-applies the display-scaled stretch, spacing and margins.
    void adjustLayout();
    // Whether the controller last reported galvanometer field A.
    bool getIsFiledA() const { return m_isFieldA; }

private:
    bool m_isFieldA = true;
};
