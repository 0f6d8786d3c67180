#pragma once

#include <QCheckBox>

// The program's own QCheckBox, so that forms promote to one class the style sheets and later
// behaviour can hang on.
class CCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CCheckBox(QWidget* parent = nullptr);
};
