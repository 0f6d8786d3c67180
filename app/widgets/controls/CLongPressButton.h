#pragma once

#include "CPushButton.h"

#include <QTimer>

// A push button that tells a short left click from a long press (300 ms unless set otherwise).
// QAbstractButton's own clicked() still follows every release on the button.
class CLongPressButton : public CPushButton {
    Q_OBJECT
public:
    explicit CLongPressButton(QWidget* parent = nullptr);
    ~CLongPressButton() override;

    void setPressTime(int milliseconds);

signals:
    void signal_leftLongPressed(); // the button has been held for the press time
    void signal_leftLongRelease(); // released after a long press
    void signal_leftClicked(); // released before the press time

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private slots:
    void timer_triggered();

private:
    bool m_pressed = false;
    bool m_longPressed = false;
    int m_pressTime = 300;
    QTimer m_timer;
};
