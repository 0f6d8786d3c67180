#pragma once

#include <QGroupBox>

// The program's own QGroupBox, so that forms promote to one class.
class CGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit CGroupBox(QWidget* parent = nullptr);

    // The forms call this on each of their group boxes after building; the look comes entirely from
    // the application style sheet, so it changes nothing today and is the one place to add to it.
    static void initStyle(QWidget* box);
};
