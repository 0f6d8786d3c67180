#pragma once

#include <QToolButton>

// The program's tool button.
class CToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit CToolButton(QWidget* parent = nullptr);
};
