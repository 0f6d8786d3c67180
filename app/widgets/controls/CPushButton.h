#pragma once

#include <QPushButton>

// The program's own QPushButton, so that forms promote to one class the style sheets and later
// behaviour can hang on.
class CPushButton : public QPushButton {
    Q_OBJECT
public:
    explicit CPushButton(QWidget* parent = nullptr);
};
