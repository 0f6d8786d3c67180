#pragma once

#include <QRadioButton>

// The program's own QRadioButton, so that forms promote to one class the style sheets and later
// behaviour can hang on.
class CRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit CRadioButton(QWidget* parent = nullptr);
};
