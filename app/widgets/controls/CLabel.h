#pragma once

#include <QLabel>

// A label whose text the user copies to the clipboard by double-clicking it.
class CLabel : public QLabel {
    Q_OBJECT

public:
    explicit CLabel(QWidget* parent = nullptr);
};
