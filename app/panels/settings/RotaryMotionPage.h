#pragma once

// The motion pages of the rotary attachments: the roller, the clamp (chuck) and the carriage
// expansion mode each edit one rotary-move record. The owner hands a record in (setParam), lets
// the page show it (updateUI), later lets it read its controls back (updateParam) and takes the
// record out (getParam); the page never touches the parameter manager. The three differ only in
// that the expansion page also edits the mode's width and shows any non-zero placement as upright.

#include "param/DeviceRecords.h"
#include "widgets/controls/CWidget.h"

#include <memory>
#include <vector>

class QLineEdit;

namespace Ui {
class RotaryMotionPage;
}

class RotaryMotionPage : public CWidget {
    Q_OBJECT

public:
    ~RotaryMotionPage() override;

    void setParam(const ZurRotMoveCtrlData& param) { m_param = param; }
    ZurRotMoveCtrlData getParam() const { return m_param; }
    void updateUI();
    void updateParam();

protected:
    RotaryMotionPage(QWidget* parent, bool expansion);

private:
    // The plain line edits: their field, and fixed notation without decimals or six digits.
    struct PlainField {
        QLineEdit* edit;
        float ZurRotMoveCtrlData::*field;
        bool fixed;
    };
    std::vector<PlainField> plainFields() const;

    std::unique_ptr<Ui::RotaryMotionPage> ui;
    ZurRotMoveCtrlData m_param;
    bool m_expansion;
};

class RollerWidget : public RotaryMotionPage {
    Q_OBJECT
public:
    explicit RollerWidget(QWidget* parent = nullptr);
};

class ClampWidget : public RotaryMotionPage {
    Q_OBJECT
public:
    explicit ClampWidget(QWidget* parent = nullptr);
};

class WhirlHitWidget : public RotaryMotionPage {
    Q_OBJECT
public:
    explicit WhirlHitWidget(QWidget* parent = nullptr);
};
